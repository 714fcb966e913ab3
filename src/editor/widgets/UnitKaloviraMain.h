// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// TForm1: the main window. It binds the Qt controls to the editor logic and shows its state.
#include "editor/editor.h"
#include "editor/widgets/qt_user_interface.h"

#include <QMainWindow>

#include <array>
#include <map>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTableView;
class QToolButton;

namespace kal {

class FrozenColumnTable;
class GridTableModel;
class HelpWindow;
class IndexListModel;
class NetworkSketchWindow;
class ResultsBox;
class TForm2;

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    // `dialogs` replaces the Qt dialogs and messages (tests script them).
    explicit TForm1(std::string iniPath, UserInterface* dialogs = nullptr,
                    QWidget* parent = nullptr);
    ~TForm1() override;

    Editor& editor() { return *editor_; }
    QAction* action(ToolButton b) const { return actions_.at(b); }
    QTableView* grid() const;
    // The view over the grid's name column, which stays in place when scrolling sideways.
    QTableView* gridNames() const;
    QComboBox* stationCombo() const { return ComboBoxPS; }
    QComboBox* targetCombo() const { return ComboBoxZP; }
    QLineEdit* stationField(StationField f) const { return fieldEdits_[f]; }
    ResultsBox* resultsBox() const { return GroupBox3; }
    QMenu* popupMenu() const { return PopupMenu1; }
    TForm2* parametersWindow() const { return Form2; }
    // "Netzskizze": created on its first opening.
    QAction* networkSketchAction() const { return networkSketchAction_; }
    NetworkSketchWindow* networkSketchWindow() const { return networkSketch_; }
    // Shows the editor state in every control.
    void refresh();
    // Opens a measurement file as the open button does after its dialog (the path as bytes).
    void openFile(const std::string& path);
    // The program's arguments without the program itself, as the bytes given (a file name need
    // not be UTF-8): the first one that is no option names the file to open.
    void openFromArguments(const std::vector<std::string>& arguments);
    QMenu* recentMenu() const { return recentMenu_; }
    HelpWindow* helpWindow() const { return help_; }
    void showHelp();
    // The undo button's menu and its entry for the last change of the file.
    QMenu* undoMenu() const { return undoMenu_; }
    QAction* fileUndoAction() const { return fileUndo_; }
    // Puts a window opened from this one beside it, or over its centre below the toolbar.
    void placeBesideMe(QWidget* window) const;

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void buildToolbar();
    void addShortcutsAndHelpTexts();
    void fillRecentMenu();
    void buildStationRow(QWidget* central);
    void buildTargetGroup(QWidget* central);
    void run(void (Editor::*handler)());
    void refreshPanel();
    void markTarget(int entry);
    void refreshTitle();
    // While the user types: the title, the marks of the station fields, the status line, the
    // other cells of the grid and undo; what is typed stays as it is.
    void refreshWhileTyping();
    void refreshFieldMarks();
    void refreshUndo();
    bool gridEditing() const;
    // An open cell editor is closed before undo or redo: what it holds is stored already.
    void endCellEditing();

    std::unique_ptr<QtUserInterface> ui_;
    UserInterface* dialogs_ = nullptr; // the Qt one or the tests' script
    std::unique_ptr<Editor> editor_;
    std::map<ToolButton, QAction*> actions_;
    QComboBox* ComboBoxPS = nullptr;
    QComboBox* ComboBoxZP = nullptr;
    std::array<QLineEdit*, StationFieldCount> fieldEdits_{};
    FrozenColumnTable* StringGrid1 = nullptr;
    GridTableModel* gridModel_ = nullptr;
    IndexListModel* stationModel_ = nullptr;
    IndexListModel* targetModel_ = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    ResultsBox* GroupBox3 = nullptr;
    TForm2* Form2 = nullptr;
    QMenu* recentMenu_ = nullptr;
    HelpWindow* help_ = nullptr;
    QAction* networkSketchAction_ = nullptr;
    QMenu* undoMenu_ = nullptr;
    QAction* undoStep_ = nullptr;
    QAction* redoStep_ = nullptr;
    QAction* fileUndo_ = nullptr;
    QAction* closePanel_ = nullptr;
    NetworkSketchWindow* networkSketch_ = nullptr;
    bool activated_ = false;
    bool refreshing_ = false;
    std::vector<std::string> shownPanelLines_;
    // The display whose column widths the grid got; the user's widths last until the next.
    std::uint64_t widthsRevision_ = ~0ull;
};

} // namespace kal
