// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// "Netzskizze": a tool window beside the main window with the sketch of the open file and,
// beside it, the observations the adjustment found suspect and the points it cannot draw. It
// follows the editor: a change of the file (save, delete, append, another file), of the
// distance limit or of the origin chosen computes the sketch anew off the GUI thread, the
// station shown is highlighted, and a click on a station or on a suspect observation shows
// its block in the editor.
#include "io/file_stamp.h"
#include "network/network_computation.h"
#include "network/network_sketch.h"

#include <QFutureWatcher>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace kal {

class Editor;
class NetworkSketchView;

// What one computation of the sketch gives: the sketch, or the message why there is none.
struct ComputedSketch {
    std::string path;
    FileStamp stamp;
    NetworkOptions options; // as computed
    NetworkSketch sketch;
    std::vector<std::string> stations; // UTF-8, sorted, for the choice of the origin
    std::string error;                 // UTF-8, empty on success
};

class NetworkSketchWindow : public QWidget {
    Q_OBJECT
  public:
    // `editorChanged` is called after the window changed what the editor shows.
    NetworkSketchWindow(Editor& editor, std::function<void()> editorChanged,
                        QWidget* parent = nullptr);
    ~NetworkSketchWindow() override;

    // Catches up with the editor: computes anew when its file or the distance limit changed,
    // highlights the station shown. Cheap when nothing changed; a hidden window waits until
    // it is shown.
    void follow();

    NetworkSketchView* view() const { return view_; }
    QString statusText() const;
    // The rows of the list of points not drawn (unreachable, parts of their own).
    QStringList undrawnRows() const;
    // The table of suspect observations: station, target, kind, residual, normalised residual.
    QTableWidget* suspectTable() const { return suspects_; }
    // Chooses the origin station (UTF-8; empty: the program's choice), as the box does.
    void chooseOrigin(const QString& station);
    bool computing() const { return running_.has_value(); }

    // The whole sketch as a file; false (and the message in the window) on failure.
    bool savePng(const QString& path);
    bool saveSvg(const QString& path);
    // Replaces the save dialog (tests): gets the title and the filter, returns a path or "".
    void setSaveFileChooser(std::function<QString(const QString&, const QString&)> chooser) {
        chooseSaveFile_ = std::move(chooser);
    }

  signals:
    void sketchShown(); // a computation ended (with a sketch or a message)

  protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

  private:
    void start(const std::string& path, const FileStamp& stamp, const NetworkOptions& options);
    NetworkOptions wantedOptions() const;
    void fillPanel();
    void showBlock(std::size_t block);
    void computed();
    void showStationOf(std::size_t point);
    void followShownStation();
    void showStatus();
    void showMessage(const QString& text, bool failure);
    bool sketchIsCurrent() const;
    void saveAs(const QString& title, const QString& filter, const QString& suffix,
                bool (NetworkSketchWindow::*save)(const QString&));

    Editor& editor_;
    std::function<void()> editorChanged_;
    std::function<QString(const QString&, const QString&)> chooseSaveFile_;
    NetworkSketchView* view_ = nullptr;
    QLabel* status_ = nullptr;
    QComboBox* originBox_ = nullptr;
    QTableWidget* suspects_ = nullptr;
    QListWidget* undrawn_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* saveSvgButton_ = nullptr;
    QPushButton* savePngButton_ = nullptr;

    QFutureWatcher<std::shared_ptr<ComputedSketch>> watcher_;
    // The file of the sketch shown, and of the computation running.
    std::optional<std::pair<std::string, FileStamp>> shown_, running_;
    NetworkOptions shownOptions_, runningOptions_;
    std::string chosenOrigin_; // Windows-1252; empty: the program's choice
    std::string error_;
    bool messageIsFailure_ = false;
    std::unordered_map<std::uint64_t, std::size_t> blockAtOffset_;
};

} // namespace kal
