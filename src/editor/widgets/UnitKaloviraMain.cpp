// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/widgets/UnitKaloviraMain.h"

#include "editor/widgets/local_path.h"

#include "editor/display_data.h"
#include "editor/station_fields.h"
#include "editor/widgets/UnitKaloviraPar.h"
#include "editor/widgets/cp1252_validator.h"
#include "editor/widgets/decimal_point_validator.h"
#include "editor/widgets/frozen_column_table.h"
#include "editor/widgets/grid_table_model.h"
#include "editor/widgets/help_window.h"
#include "editor/widgets/icons.h"
#include "editor/widgets/index_list_model.h"
#include "editor/widgets/network_sketch_window.h"
#include "editor/widgets/occupation.h"
#include "editor/widgets/results_panel.h"
#include "editor/widgets/window_placement.h"
#include "io/error.h"
#include "services/grid_columns.h"
#include "text/cp1252.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

namespace kal {

namespace {

// Builds the editor's main window and keeps it in step with the Editor. User input goes to the
// Editor first, through run() or the field and cell handlers; refresh() then copies the editor's
// state into the controls. While the user types, refreshWhileTyping() does a smaller part of this
// and leaves the typed text alone. The flag refreshing_ stops selection changes made by refresh()
// from going back as user input. The Editor is created before the controls, whose models read its
// state, and is destroyed after them.
QFont boldFont(QFont f) {
    f.setBold(true);
    return f;
}

// A name of 16 characters, each the widest of the letters and digits in this font.
QString longestName(const QFont& font) {
    const QFontMetrics fm(font);
    // Measured in the given font, so the answer changes with it; callers have to pass the bold
    // font where the text is shown bold.
    QChar widest('0');
    for (QChar c : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_"))
        if (fm.horizontalAdvance(c) > fm.horizontalAdvance(widest)) widest = c;
    return QString(16, widest);
}

// The width a line edit needs to show the text whole, frame and margins included.
int lineEditWidthFor(QLineEdit* edit, const QString& text) {
    const QFontMetrics fm(edit->font());
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    // initFrom() does not fill in the frame width, so it is set by hand; the style adds it on both
    // sides.
    opt.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit);
    const QMargins m = edit->textMargins();
    // A text 100 pixels wide in an edit without text margins gives 100 + 4 + 2 = 106; the style
    // then adds the frame.
    const int inner = fm.horizontalAdvance(text) + 2 * 2 + m.left() + m.right() + 2;
    return edit->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(inner, fm.height()), edit)
        .width();
}

int comboWidthFor(QComboBox* combo, const QString& text) {
    const QFontMetrics fm(combo->font());
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    // A style may size an editable box differently from a plain one, so the option has to say
    // which it is.
    opt.editable = combo->isEditable();
    return combo->style()
        ->sizeFromContents(QStyle::CT_ComboBox, &opt,
                           QSize(fm.horizontalAdvance(text) + 2 * 2 + 2, fm.height()), combo)
        .width();
}

// A field or cell editor shows whether its text is a value: marked, with the reason as tool tip.
void markEdit(QLineEdit* edit, const std::string& problem) {
    // Starts from the edit's own palette, so its other colours stay. An empty problem brings back
    // the application's base colour and clears the tool tip.
    QPalette p = edit->palette();
    p.setColor(QPalette::Base,
               problem.empty() ? QApplication::palette().color(QPalette::Base) : kMarkedBackground);
    edit->setPalette(p);
    edit->setToolTip(QString::fromStdString(problem));
}

// Every keystroke in a grid cell goes to the editor at once, not only when the cell is left,
// and the cell editor shows at once whether its text is a value.
class ImmediateDelegate : public QStyledItemDelegate {
  public:
    // The callback runs after the editor has taken a change, so that the window can follow it.
    // Both the Editor and whatever the callback uses must outlive the delegate.
    ImmediateDelegate(Editor& editor, std::function<void()> edited, QObject* parent)
        : QStyledItemDelegate(parent), editor_(editor), edited_(std::move(edited)) {
        // Escape in the editor gives the cell back what it held: what was typed is stored
        // already, keystroke by keystroke.
        QObject::connect(
            this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget* w, EndEditHint hint) {
                // Qt closes a cell editor with RevertModelCache on Escape; Enter and Tab give
                // other hints. An editor nobody typed into has stored nothing, so there is nothing
                // to take back.
                if (hint != RevertModelCache || !w->property(kTyped).toBool()) return;
                editor_.typingCancelled(w->property(kRow).toInt(), w->property(kCol).toInt());
                edited_();
            });
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            // Row and column are copied as numbers, because a QModelIndex is not meant to be kept
            // beyond the call.
            const int row = index.row(), col = index.column();
            const GridColumn& column = gridColumn(col);
            if (column.isText()) { // the file's code page and field width
                line->setValidator(new Cp1252Validator(line));
                line->setMaxLength(column.maxLength);
            } else if (column.kind == GridColumnKind::Real) {
                line->setValidator(new DecimalPointValidator(line));
            }
            // The closeEditor handler receives only the widget, so the widget has to carry its own
            // cell position.
            line->setProperty(kRow, row);
            line->setProperty(kCol, col);
            // textEdited comes from the user's typing alone. With textChanged, the text filled in
            // by setEditorData() would be stored as if it had been typed.
            QObject::connect(line, &QLineEdit::textEdited, line,
                             [this, line, row, col](const QString& t) {
                                 // Marked before edited_() runs: that callback syncs the model,
                                 // and a change reported for this cell makes the view call
                                 // setEditorData(), which would replace the typed text.
                                 line->setProperty(kTyped, true);
                                 editor_.StringGrid1SetEditText(col, row, t.toStdString());
                                 // The problem is asked for after the text was stored, so the mark
                                 // belongs to the latest keystroke.
                                 markEdit(line, gridCellProblem(editor_.state(), row, col));
                                 edited_();
                             });
            QObject::connect(line, &QLineEdit::editingFinished, line,
                             [this] { editor_.typingEnded(); });
        }
        return w;
    }
    // What the user types stays in the editor while the window follows the records.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // Typed text may be one the editor refused, for which the record still holds the old
        // value; reloading would wipe it out under the cursor.
        if (editor->property(kTyped).toBool()) return;
        QStyledItemDelegate::setEditorData(editor, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            markEdit(line, gridCellProblem(editor_.state(), index.row(), index.column()));
    }

  private:
    static constexpr const char* kTyped = "typedInto";
    static constexpr const char* kRow = "gridRow";
    static constexpr const char* kCol = "gridColumn";
    Editor& editor_;
    std::function<void()> edited_;
};

} // namespace

TForm1::TForm1(std::string iniPath, UserInterface* dialogs, QWidget* parent) : QMainWindow(parent) {
    setObjectName("Form1");
    // Created without a parent, because the front end below needs the pointer; the status bar
    // takes ownership when the bar is added to it.
    progress_ = new QProgressBar;
    progress_->setMaximumWidth(220);
    progress_->setTextVisible(false);
    progress_->hide();
    // Both callbacks use controls that are built further down, so no dialog or progress may run
    // before the constructor has made them.
    ui_ = std::make_unique<QtUserInterface>(
        this, progress_, [this] { refresh(); }, [this] { refreshPanel(); });
    // A front end passed in stays with the caller and must outlive the window; otherwise the
    // window's own is used.
    dialogs_ = dialogs ? dialogs : ui_.get();
    editor_ = std::make_unique<Editor>(*dialogs_, std::move(iniPath));

    setWindowTitle(QString::fromUtf8(editor_->caption()));
    setAcceptDrops(true);
    // The order counts: addShortcutsAndHelpTexts() looks the buttons up with actions_.at(), which
    // throws for one that buildToolbar() has not registered.
    buildToolbar();
    addShortcutsAndHelpTexts();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 4, 8, 4);
    // Both build functions add their group to the central widget's layout, so that layout must
    // exist already, and the station row comes first to stand on top.
    buildStationRow(central);
    buildTargetGroup(central);
    setCentralWidget(central);
    const QFontMetrics metrics(StringGrid1->font());
    // Taken after buildTargetGroup() has made the grid's font bold, so the editor measures texts
    // in the font that shows them. The lambda holds its own copy of the metrics and does not
    // follow a later change of font.
    editor_->state().measure = [metrics](std::string_view s) {
        return metrics.horizontalAdvance(
            QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
    };

    status_ = new QLabel;
    statusBar()->addWidget(status_, 1);
    statusBar()->addPermanentWidget(progress_);

    GroupBox3 = new ResultsBox(central, [this] {
        editor_->hideResultsPanel();
        refresh();
    });
    GroupBox3->setSaveAllHandler([this](const std::string& file) {
        editor_->saveCheckList(file);
        refresh();
    });
    GroupBox3->setSaveHandler([this](const std::string& file, const QString& text) {
        // Writing the memo's text bypasses the Editor, so a failure is caught and reported here.
        try {
            writeTextFile(file, text);
        } catch (const KaloviraError& e) {
            dialogs_->error(messageNamingFile(e));
        }
    });
    // The box is in no layout: it lies over the other controls at a fixed place, and
    // refreshPanel() raises it when it shows.
    GroupBox3->setGeometry(96, 192, 633, 169);
    GroupBox3->hide();

    Form2 = new TForm2(*editor_, this);
    // Never smaller than 774 by 437, but larger when the fonts make the fields need more room.
    resize(sizeHint().expandedTo(QSize(774, 437)));
    refresh();
}

// The controls and models read the editor's state while they go: they go before it.
TForm1::~TForm1() {
    // Left to Qt, these children would be deleted by the base class destructor, which runs after
    // the members, editor_ among them, are gone. The views go before the models they show.
    delete Form2;
    delete centralWidget();
    delete gridModel_;
    delete stationModel_;
    delete targetModel_;
}

QTableView* TForm1::grid() const {
    return StringGrid1;
}

QTableView* TForm1::gridNames() const {
    return StringGrid1->frozenView();
}

void TForm1::buildToolbar() {
    QToolBar* bar = addToolBar(QStringLiteral("ToolBar1"));
    bar->setObjectName("ToolBar1");
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    QStyle* s = style();
    // Creates one button and registers its action in actions_, from where refresh() takes it to
    // enable or disable it. The slot is a template parameter, so a lambda with or without the
    // checked state fits.
    auto add = [&](ToolButton b, const QIcon& icon, const char* hint, auto slot) {
        QAction* a = bar->addAction(icon, QString::fromUtf8(hint));
        a->setToolTip(QString::fromUtf8(hint));
        connect(a, &QAction::triggered, this, slot);
        actions_[b] = a;
        return a;
    };
    add(ToolButton::Open, themeIcon("document-open", s->standardIcon(QStyle::SP_DialogOpenButton)),
        "Kalovira Datei  öffnen", [this] { run(&Editor::ToolButton1Click); });
    bar->addSeparator();
    // The hint is empty here because the name comes later from kActionKeys; the same holds for the
    // other three navigation buttons.
    add(ToolButton::FirstStation,
        themeIcon("go-first", s->standardIcon(QStyle::SP_MediaSkipBackward)), "",
        [this] { run(&Editor::ToolButton8Click); });
    add(ToolButton::NextStation, themeIcon("go-next", s->standardIcon(QStyle::SP_MediaSeekForward)),
        "", [this] { run(&Editor::ToolButton9Click); });
    add(ToolButton::PreviousStation,
        themeIcon("go-previous", s->standardIcon(QStyle::SP_MediaSeekBackward)), "",
        [this] { run(&Editor::ToolButton10Click); });
    add(ToolButton::LastStation, themeIcon("go-last", s->standardIcon(QStyle::SP_MediaSkipForward)),
        "", [this] { run(&Editor::ToolButton11Click); });
    bar->addSeparator();
    add(ToolButton::SaveStation,
        themeIcon("document-save", s->standardIcon(QStyle::SP_DialogSaveButton)),
        "Standpunkt speichern", [this] { run(&Editor::ToolButton6Click); });
    add(ToolButton::DeleteStation, themeIcon("edit-delete", s->standardIcon(QStyle::SP_TrashIcon)),
        "Standpunkt löschen", [this] { run(&Editor::ToolButton7Click); });
    QAction* lock =
        add(ToolButton::Lock, padlockIcon(false), "Daten sperren/entsperren", [this](bool pressed) {
            // For a checkable action, triggered carries the new state: pressed means unlocked, as
            // refresh() checks the button when DataLocked is false.
            editor_->ToolButton5Click(pressed);
            refresh();
        });
    lock->setCheckable(true);
    add(ToolButton::Undo, themeIcon("edit-undo", s->standardIcon(QStyle::SP_ArrowBack)),
        "Rückgängig", [this] {
            // An open cell editor keeps its typed text through a refresh, so it would go on
            // showing the value that the undo has just taken back.
            endCellEditing();
            run(&Editor::undo);
        });
    add(ToolButton::Redo, themeIcon("edit-redo", s->standardIcon(QStyle::SP_ArrowForward)),
        "Wiederholen", [this] {
            endCellEditing();
            run(&Editor::redo);
        });
    add(ToolButton::KnobCorrection, knobIcon(), "Tafelhöhenkorrektur wegen Knopfdurchmesser",
        [this] { run(&Editor::ToolButton12Click); });
    add(ToolButton::ExportBeb, bebIcon(), "BEB Datei erzeugen",
        [this] { run(&Editor::ToolButton2Click); });
    add(ToolButton::ExportGama, gamaIcon(), "Gama-Datei erzeugen",
        [this] { run(&Editor::exportGamaFile); });
    add(ToolButton::DataCheck, checkIcon(), "Messdatencheck",
        [this] { run(&Editor::ToolButton19Click); });
    // This action is not in actions_, so the loops that set the enabled state pass it by.
    networkSketchAction_ = bar->addAction(networkSketchIcon(), QStringLiteral("Netzskizze"));
    networkSketchAction_->setToolTip(
        QStringLiteral("Netzskizze: Punkte und Beobachtungen der Datei in Näherungskoordinaten"));
    networkSketchAction_->setWhatsThis(QString::fromUtf8(
        "zeigt das Netz in Näherungskoordinaten: Punkte, Beobachtungen, die Strahlen des "
        "gezeigten Standpunkts; ein Klick auf einen Standpunkt zeigt ihn im Editor"));
    connect(networkSketchAction_, &QAction::triggered, this, [this] {
        // Made on first use and kept, so later clicks bring the same window to the front with its
        // size and place.
        if (!networkSketch_) {
            networkSketch_ = new NetworkSketchWindow(
                *editor_, [this] { refresh(); }, this);
            placeBesideMe(networkSketch_);
        }
        networkSketch_->show();
        networkSketch_->raise();
        networkSketch_->activateWindow();
    });
    bar->addSeparator();
    add(ToolButton::AppendFile, themeIcon("document-import", importIcon()),
        "Binärdatei importieren", [this] { run(&Editor::ToolButton20Click); });
    // Hidden in the bar but still registered, so code that looks the action up in actions_ finds
    // it.
    add(ToolButton::ConvertVersion1, s->standardIcon(QStyle::SP_BrowserReload),
        "Messdaten von Ver.1 in Ver.2 umwandeln", [this] { run(&Editor::ToolButton3Click); })
        ->setVisible(false);
    bar->addSeparator();
    add(ToolButton::Parameters, themeIcon("preferences-system", settingsIcon()),
        "Programmparameter", [this] {
            editor_->ToolButton21Click();
            Form2->show();
            Form2->raise();
            Form2->activateWindow();
            Form2->FormActivate();
        });
    add(ToolButton::Help, themeIcon("help-contents", helpIcon()), "Hilfe", [this] { showHelp(); });
    bar->addSeparator();
    add(ToolButton::Quit,
        themeIcon("application-exit", s->standardIcon(QStyle::SP_DialogCloseButton)),
        "Programmende", [this] {
            // close() leads to closeEvent(), where the user can still keep the window open because
            // of unsaved edits.
            editor_->ToolButton4Click();
            close();
        });
}

namespace {

// The first dropped file that is a measurement file.
QString droppedMeasurementFile(const QMimeData* data) {
    // An empty result means that nothing suitable was dropped. The ending is compared without
    // regard to case, so "a.bin" counts as well as "A.BIN"; only local files are looked at.
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() &&
            url.toLocalFile().endsWith(QStringLiteral(".BIN"), Qt::CaseInsensitive))
            return url.toLocalFile();
    return {};
}

// A measurement file dropped anywhere on the window opens it; a text field it lands on does not
// take its path as text.
class MeasurementFileDrops : public QObject {
  public:
    // The window becomes the parent and so deletes the filter; a deleted filter is dropped by Qt.
    MeasurementFileDrops(QWidget* window, std::function<void(const QString&)> open)
        : QObject(window), window_(window), open_(std::move(open)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const auto type = e->type();
        // Enter and move have to be accepted too: Qt delivers the drop only to a place that took
        // the drag before it.
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // Installed on the application, the filter sees the events of other windows as well and
        // must leave those alone.
        if (!w || w->window() != window_) return false;
        // Drag enter and drag move events derive from QDropEvent, so one cast serves the three
        // types let through above.
        auto* drop = static_cast<QDropEvent*>(e);
        const QString path = droppedMeasurementFile(drop->mimeData());
        // Any other drag, such as selected text, goes on to the widget beneath it as usual.
        if (path.isEmpty()) return false;
        drop->acceptProposedAction();
        if (type == QEvent::Drop) open_(path);
        return true;
    }

  private:
    QWidget* window_;
    std::function<void(const QString&)> open_;
};

// A text field would keep Ctrl+Home, Ctrl+End, Ctrl+Z and the like for itself: the window's
// shortcuts go first, so that a key does the same wherever the focus is.
class ShortcutsFirst : public QObject {
  public:
    ShortcutsFirst(QWidget* window, QObject* parent) : QObject(parent), window_(window) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Before a key is used as a shortcut, Qt offers it to the focused widget as
        // ShortcutOverride; a widget that accepts it gets the key as ordinary input.
        if (e->type() != QEvent::ShortcutOverride) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != window_) return false;
        const QKeyCombination key = static_cast<QKeyEvent*>(e)->keyCombination();
        // Escape stays with a cell editor or a list that is open.
        if (key.key() == Qt::Key_Escape) return false;
        const QKeySequence keys(key);
        for (QAction* a : window_->findChildren<QAction*>())
            if (a->shortcuts().contains(keys) && !keys.isEmpty()) {
                // Ignoring the event while returning true does both halves: the widget never sees
                // the offer, and Qt goes on to treat the key as a shortcut.
                e->ignore();
                return true;
            }
        return false;
    }

  private:
    QWidget* window_;
};

// One row of keys and texts for a button. Empty keys mean no shortcut; alsoKeys is a second one
// and is looked at only when keys is set.
struct ActionKeys {
    ToolButton button;
    QKeySequence keys;
    const char* name;       // the tool tip of a button without a hint of its own
    const char* whatItDoes; // for the help window
    QKeySequence alsoKeys{};
};

// A button listed here must have been registered by buildToolbar(). A row with a null name keeps
// the text the button was made with.
const ActionKeys kActionKeys[] = {
    {ToolButton::Open, QKeySequence(Qt::CTRL | Qt::Key_O), nullptr,
     "öffnet eine Messdatei (*.BIN); das Menü am Knopf bietet die zuletzt geöffneten an"},
    {ToolButton::FirstStation, QKeySequence(Qt::CTRL | Qt::Key_Home), "Erster Standpunkt",
     "zeigt den ersten Standpunkt"},
    {ToolButton::NextStation, QKeySequence(Qt::Key_PageDown), "Nächster Standpunkt",
     "zeigt den nächsten Standpunkt"},
    {ToolButton::PreviousStation, QKeySequence(Qt::Key_PageUp), "Vorheriger Standpunkt",
     "zeigt den vorherigen Standpunkt"},
    {ToolButton::LastStation, QKeySequence(Qt::CTRL | Qt::Key_End), "Letzter Standpunkt",
     "zeigt den letzten Standpunkt"},
    {ToolButton::SaveStation, QKeySequence(Qt::CTRL | Qt::Key_S), nullptr,
     "schreibt die Änderungen am gezeigten Standpunkt in die Datei"},
    {ToolButton::DeleteStation, {}, nullptr, "löscht den gezeigten Standpunkt aus der Datei"},
    {ToolButton::Lock, {}, nullptr, "sperrt oder entsperrt das Bearbeiten"},
    {ToolButton::Undo, QKeySequence(Qt::CTRL | Qt::Key_Z), nullptr,
     "nimmt die Eingaben am gezeigten Standpunkt Schritt für Schritt zurück, auch Einfügen; "
     "danach, nach einer Rückfrage, die letzte Änderung der Datei durch den Editor (Speichern, "
     "Löschen, Tafelhöhenkorrektur, Anhängen), solange niemand sonst die Datei geändert hat "
     "(das Menü am Knopf sagt, was geht)"},
    {ToolButton::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y), nullptr,
     "wiederholt eine zurückgenommene Eingabe", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
    {ToolButton::KnobCorrection,
     {},
     nullptr,
     "berechnet die Tafelhöhe des Zielpunkts der Rasterzeile neu (Knopfdurchmesser)"},
    {ToolButton::ExportBeb, {}, nullptr, "schreibt die ganze Messdatei als BEB-Datei daneben"},
    {ToolButton::ExportGama,
     {},
     nullptr,
     "schreibt die Gama-Datei (NAME.xml) zur freien Ausgleichung des Netzes mit gama-local "
     "daneben"},
    {ToolButton::DataCheck,
     {},
     nullptr,
     "vergleicht wiederholte Messungen mit den Grenzwerten der Programmparameter"},
    {ToolButton::AppendFile, {}, nullptr, "hängt eine andere Messdatei an die geöffnete an"},
    {ToolButton::Parameters, {}, nullptr, "zeigt die Grenzwerte des Messdatenchecks"},
    {ToolButton::Help, QKeySequence(Qt::Key_F1), nullptr, "zeigt diese Hilfe"},
    {ToolButton::Quit, {}, nullptr, "beendet das Programm"},
};

} // namespace

void TForm1::addShortcutsAndHelpTexts() {
    for (const ActionKeys& k : kActionKeys) {
        QAction* a = actions_.at(k.button);
        if (k.name) a->setText(QString::fromUtf8(k.name));
        a->setWhatsThis(QString::fromUtf8(k.whatItDoes));
        // Without a key the tool tip stays the plain hint.
        if (k.keys.isEmpty()) continue;
        // Where there are two, keys goes first: shortcut() returns the first one, and
        // refreshUndo() writes that one into the tool tip. Redo thus shows Ctrl+Y, though
        // Ctrl+Shift+Z works as well.
        if (k.alsoKeys.isEmpty())
            a->setShortcut(k.keys);
        else
            a->setShortcuts({k.keys, k.alsoKeys});
        // The hint stays as it is; the key follows it.
        a->setToolTip(a->text() + QStringLiteral(" (") + germanKeys(k.keys) + QStringLiteral(")"));
    }
    // The files opened last, on the open button's menu.
    recentMenu_ = new QMenu(QStringLiteral("Zuletzt geöffnet"), this);
    recentMenu_->setObjectName("RecentFiles");
    // Filled anew at each opening, because the list changes as files are opened.
    connect(recentMenu_, &QMenu::aboutToShow, this, &TForm1::fillRecentMenu);
    QAction* open = actions_.at(ToolButton::Open);
    open->setMenu(recentMenu_);
    // With MenuButtonPopup a click on the button still triggers the action, and only the small
    // arrow beside it opens the menu.
    if (auto* bar = findChild<QToolBar*>("ToolBar1"))
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(open)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
    fillRecentMenu();

    // The undo button's menu: the next step back and forth, and the last change of the file,
    // or why it can no longer be taken back.
    undoMenu_ = new QMenu(QStringLiteral("Rückgängig"), this);
    undoMenu_->setObjectName("UndoMenu");
    undoStep_ = undoMenu_->addAction(QString(), this, [this] { run(&Editor::undo); });
    redoStep_ = undoMenu_->addAction(QString(), this, [this] { run(&Editor::redo); });
    undoMenu_->addSeparator();
    fileUndo_ = undoMenu_->addAction(QString(), this, [this] { run(&Editor::undoFileChange); });
    fileUndo_->setObjectName("FileUndo");
    // The check comes before the refresh, so that the entry for the file change is up to date when
    // the menu appears.
    connect(undoMenu_, &QMenu::aboutToShow, this, [this] {
        editor_->checkFileUndo();
        refreshUndo();
    });
    QAction* undo = actions_.at(ToolButton::Undo);
    undo->setMenu(undoMenu_);
    if (auto* bar = findChild<QToolBar*>("ToolBar1"))
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(undo)))
            button->setPopupMode(QToolButton::MenuButtonPopup);

    // Escape closes the results panel wherever the focus is in the window; an open cell
    // editor or list takes it first.
    closePanel_ = new QAction(QStringLiteral("Ergebnisse schließen"), this);
    closePanel_->setObjectName("ClosePanel");
    closePanel_->setShortcut(QKeySequence(Qt::Key_Escape));
    closePanel_->setShortcutContext(Qt::WindowShortcut);
    // While disabled, the action does not claim Escape; refreshPanel() enables it as long as the
    // panel is visible.
    closePanel_->setEnabled(false);
    // A shortcut works only when its action belongs to a widget, and this one sits in no menu or
    // toolbar.
    addAction(closePanel_);
    connect(closePanel_, &QAction::triggered, this, [this] {
        editor_->hideResultsPanel();
        refresh();
    });

    // Both filters go on the application, because keys and drops arrive at the child widgets and
    // not at the window itself.
    qApp->installEventFilter(new ShortcutsFirst(this, this));
    qApp->installEventFilter(new MeasurementFileDrops(this, [this](const QString& dropped) {
        // Opened once the drop is over: its questions must not run inside the drag.
        QMetaObject::invokeMethod(
            this, [this, path = localPath(dropped)] { openFile(path); }, Qt::QueuedConnection);
    }));
}

void TForm1::fillRecentMenu() {
    // The old entries are removed first, otherwise they would pile up with each opening of the
    // menu.
    recentMenu_->clear();
    const auto& files = editor_->recentFiles();
    // The placeholder is disabled, so choosing it cannot start an opening without a path.
    if (files.empty()) recentMenu_->addAction(QStringLiteral("(keine)"))->setEnabled(false);
    for (const std::string& f : files) {
        // The name as stored: shown decoded, opened by its bytes.
        QAction* a = recentMenu_->addAction(QString::fromUtf8(f));
        // The path is captured by value: the editor's list may change while the file is being
        // opened.
        connect(a, &QAction::triggered, this, [this, f] { openFile(f); });
    }
}

void TForm1::openFile(const std::string& path) {
    editor_->openFile(path);
    refresh();
}

// Opens the first argument that is a file and ignores the rest. From "-x a.BIN b.BIN" it takes
// a.BIN; from "-- -x.BIN" it takes -x.BIN. With no file among them it does nothing.
void TForm1::openFromArguments(const std::vector<std::string>& arguments) {
    bool onlyNames = false; // after "--" even a name beginning with '-' is a file
    for (const std::string& a : arguments) {
        if (!onlyNames && a == "--") {
            onlyNames = true;
            continue;
        }
        if (a.empty() || (!onlyNames && a[0] == '-')) continue;
        // The caption shows the full path.
        std::error_code ec;
        const std::filesystem::path full = std::filesystem::absolute(a, ec);
        // Normalising works on the text alone: "/data/old/../a.BIN" becomes "/data/a.BIN", and
        // links are not followed. If the absolute path cannot be formed, the argument is used as
        // given.
        openFile(ec ? a : full.lexically_normal().string());
        return;
    }
}

void TForm1::showHelp() {
    if (!help_) {
        // The help window gets the actions in toolbar order, separators included. They are
        // collected once, when the window is first made.
        std::vector<QAction*> order;
        if (auto* bar = findChild<QToolBar*>("ToolBar1"))
            for (QAction* a : bar->actions())
                order.push_back(a);
        help_ = new HelpWindow(order, this);
        placeBesideMe(help_);
    }
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void TForm1::buildStationRow(QWidget* central) {
    auto* group = new QGroupBox(QStringLiteral("Standpunkt"), central);
    group->setObjectName("GroupBox1");
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("Standpunktwahl")));
    auto* sortButton = new QPushButton(QStringLiteral("S"));
    sortButton->setObjectName("Button1");
    sortButton->setToolTip(QStringLiteral("Standpunkte sortieren"));
    sortButton->setFixedSize(19, 19);
    connect(sortButton, &QPushButton::clicked, this, [this] { run(&Editor::Button1Click); });
    titleRow->addWidget(sortButton);
    titleRow->addStretch();
    grid->addLayout(titleRow, 0, 0);

    ComboBoxPS = new QComboBox(group);
    ComboBoxPS->setObjectName("ComboBoxPS");
    ComboBoxPS->setEditable(true);
    // Enter in the edit text must not add an entry: the list mirrors the editor's station index,
    // which only the editor changes.
    ComboBoxPS->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxPS->lineEdit()->setMaxLength(16);
    ComboBoxPS->setFont(boldFont(ComboBoxPS->font()));
    // The model reads the index inside the editor's state directly, so sync() has to be called
    // after that index changes.
    stationModel_ = new IndexListModel(editor_->state().stationIndex, this);
    ComboBoxPS->setModel(stationModel_);
    ComboBoxPS->setMinimumWidth(
        std::max(129, comboWidthFor(ComboBoxPS, longestName(ComboBoxPS->font()))));
    // The open list may be wider than the box, since its rows show date and time behind the name.
    ComboBoxPS->view()->setMinimumWidth(comboWidthFor(
        ComboBoxPS, longestName(ComboBoxPS->font()) + QStringLiteral("    000000  00.00")));
    // The list shows each occupation's date and time beside the name; the name alone is what
    // is typed and shown in the edit text.
    stationModel_->setDetail([this](std::uint32_t offset) {
        return occupationText(editor_->state().AktFileName, offset);
    });
    ComboBoxPS->setItemDelegate(new OccupationDelegate(ComboBoxPS));
    // Equal row sizes let the view measure a single row instead of the whole list.
    if (auto* view = qobject_cast<QListView*>(ComboBoxPS->view())) view->setUniformItemSizes(true);
    // activated comes only from a choice by the user, and also when the entry chosen is the
    // current one; setCurrentIndex() in refresh() does not cause it.
    connect(ComboBoxPS, &QComboBox::activated, this, [this](int i) {
        editor_->chooseStation(i);
        refresh();
    });
    grid->addWidget(ComboBoxPS, 1, 0);

    // These four arrays run in parallel, in the order of the StationField values from FieldEditPS
    // on. Index 2, for example, gives "Druck", EditPSDruck, 49 pixels and the sample "-9999.99". A
    // new field needs an entry in each of them, and in the count of the loop.
    const char* titles[] = {"Standpunkt", "Code", "Druck", "t°C",      "F",
                            "EDM",        "Tag",  "Zeit",  "Bemerkung"};
    const char* names[] = {"EditPS",  "EditPSCode", "EditPSDruck", "EditPSTemp", "EditFernrohr",
                           "EditEDM", "EditTag",    "EditZeit",    "EditPSBem"};
    const int widths[] = {105, 41, 49, 33, 49, 45, 49, 41, 169};
    // The widths above are those of the original layout; a field is widened to hold the
    // longest text it can show: a name of 16 of the widest letters, every digit of a number.
    const QString samples[] = {longestName(boldFont(font())),
                               "4294967295",
                               "-9999.99",
                               "-99.9",
                               "-99.999",
                               "-99.999",
                               "000000",
                               "-99.99",
                               QString(20, '0')};
    for (int i = 0; i < 9; ++i) {
        auto field = static_cast<StationField>(FieldEditPS + i);
        grid->addWidget(new QLabel(QString::fromUtf8(titles[i])), 0, i + 1);
        auto* edit = new QLineEdit(group);
        edit->setObjectName(names[i]);
        edit->setFont(boldFont(edit->font()));
        // The longer need wins. The code field starts at 41 pixels but must hold 4294967295, the
        // largest 32-bit number, so it grows wherever the font makes that text wider.
        const int width = std::max(widths[i], lineEditWidthFor(edit, samples[i]));
        if (field == FieldEditPSBem)
            edit->setMinimumWidth(width); // stretches with the window
        else
            edit->setFixedWidth(width);
        // Read-only until refreshFieldMarks() finds a station shown and the data unlocked.
        edit->setReadOnly(true);
        // The field table decides by the member's type, so a further field stored as double gets
        // the validator without a change here.
        if (std::holds_alternative<double TStandpunkt::*>(stationFieldSpec(field).member))
            edit->setValidator(new DecimalPointValidator(edit));
        // Only the user's typing is reported; the setText() calls of refresh() do not come back
        // here as edits.
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            editor_->stationFieldEdited(field, text.toStdString());
            refreshWhileTyping();
        });
        connect(edit, &QLineEdit::editingFinished, this, [this] { editor_->typingEnded(); });
        grid->addWidget(edit, 1, i + 1);
        fieldEdits_[field] = edit;
    }
    for (StationField f : {FieldEditPS, FieldEditPSBem}) {
        // The limits count characters, which equal bytes here, since code page 1252 uses one byte
        // for each character.
        fieldEdits_[f]->setMaxLength(f == FieldEditPS ? 16 : 20);
        fieldEdits_[f]->setValidator(new Cp1252Validator(fieldEdits_[f]));
    }
    // Column 9 holds the remark, the one field without a fixed width, so it takes the space gained
    // when the window grows.
    grid->setColumnStretch(9, 1);
    central->layout()->addWidget(group);
}

void TForm1::buildTargetGroup(QWidget* central) {
    auto* group = new QGroupBox(QStringLiteral("Zielpunkte"), central);
    group->setObjectName("GroupBox2");
    auto* layout = new QGridLayout(group);
    layout->addWidget(new QLabel(QStringLiteral("Zielpunktwahl")), 0, 0);
    ComboBoxZP = new QComboBox(group);
    ComboBoxZP->setObjectName("ComboBoxZP");
    ComboBoxZP->setFont(boldFont(ComboBoxZP->font()));
    ComboBoxZP->setMinimumWidth(
        std::max(145, comboWidthFor(ComboBoxZP, longestName(ComboBoxZP->font()))));
    targetModel_ = new IndexListModel(editor_->state().targetIndex, this);
    ComboBoxZP->setModel(targetModel_);
    if (auto* view = qobject_cast<QListView*>(ComboBoxZP->view())) view->setUniformItemSizes(true);
    connect(ComboBoxZP, &QComboBox::activated, this, [this](int i) {
        editor_->ComboBoxZPSelect(i);
        refresh();
        // Marked only after the refresh, because the target may belong to another station whose
        // rows have to be in the grid first.
        markTarget(i);
    });
    layout->addWidget(ComboBoxZP, 1, 0);
    layout->setColumnStretch(1, 1);

    StringGrid1 = new FrozenColumnTable(group);
    StringGrid1->setObjectName("StringGrid1");
    gridModel_ = new GridTableModel(*editor_, this);
    StringGrid1->setModel(gridModel_);
    StringGrid1->verticalHeader()->hide();
    // The frozen column is a view of its own, so fonts, triggers, filter and menu have to be set
    // on both views.
    for (QTableView* view : {static_cast<QTableView*>(StringGrid1), StringGrid1->frozenView()}) {
        // One delegate per view: a view refuses the editors of another.
        view->setItemDelegate(new ImmediateDelegate(
            *editor_, [this] { refreshWhileTyping(); }, view));
        view->setFont(boldFont(view->font()));
        view->verticalHeader()->setDefaultSectionSize(20);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        // AnyKeyPressed lets typing start the editor on the current cell at once.
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        view->installEventFilter(this);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& p) {
            // For a scrolling view the position is given in viewport coordinates, so the viewport
            // must translate it. The menu is created further down, before the first click can
            // arrive.
            PopupMenu1->popup(view->viewport()->mapToGlobal(p));
        });
        QHeaderView* titles = view->horizontalHeader();
        titles->setFont(boldFont(titles->font()));
        titles->setSectionResizeMode(QHeaderView::Interactive);
        titles->setMinimumSectionSize(4);
    }
    StringGrid1->setMinimumHeight(193);
    // Connected after setModel(), which gives the view a new selection model; a connection made
    // earlier would stay with the old one.
    connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur) {
                // During a refresh the editor's own position is being shown and must not be sent
                // back. Row 0 is no target row.
                if (refreshing_ || !cur.isValid() || cur.row() < 1) return;
                editor_->StringGrid1SelectCell(cur.column(), cur.row());
            });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    QAction* insert = PopupMenu1->addAction(QStringLiteral("Zielpunkt &einfügen"));
    QAction* remove = PopupMenu1->addAction(QStringLiteral("Zielpunkt &löschen"));
    insert->setObjectName("Einfuegen");
    remove->setObjectName("Loeschen");
    connect(insert, &QAction::triggered, this, [this] { run(&Editor::EinfuegenClick); });
    connect(remove, &QAction::triggered, this, [this] { run(&Editor::LoeschenClick); });
    layout->addWidget(StringGrid1, 2, 0, 1, 2);
    central->layout()->addWidget(group);
    // The target group takes the extra height, while the station row keeps its own.
    static_cast<QVBoxLayout*>(central->layout())->setStretchFactor(group, 1);
}

// The target chosen in Zielpunktwahl becomes the grid's current row: the targets of one
// station stand one after another in the index, in the order of the grid's rows.
void TForm1::markTarget(int entry) {
    const EditorState& st = editor_->state();
    const IndexList& targets = st.targetIndex;
    const int station = st.stationIndex.selected();
    // Besides a bad entry, this covers a station that could not be read: its rows in the grid
    // cannot be relied on.
    if (entry < 0 || entry >= targets.count() || station < 0 || !st.stationShown) return;
    const std::uint32_t offset = targets.at(entry).offset;
    if (st.stationIndex.at(station).offset != offset) return; // the jump did not happen
    // Walks back to the first target of the same station. If entries 5, 6 and 7 share an offset
    // and 7 is chosen, first becomes 5 and the row is 7 - 5 + 1 = 3.
    int first = entry;
    while (first > 0 && targets.at(first - 1).offset == offset)
        --first;
    const int row = entry - first + 1;
    // Index and grid can differ, for instance after edits not yet saved, so the row is marked only
    // when it exists and shows the name chosen.
    if (row >= st.grid.rowCount() ||
        gridCellText(st, row, 0) != cp1252ToUtf8(targets.at(entry).text))
        return;
    const QModelIndex cell = gridModel_->index(row, 0);
    StringGrid1->setCurrentIndex(cell);
    StringGrid1->scrollTo(cell);
}

void TForm1::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // A window is shown again after it was hidden; centring and the start of the editor must
    // happen only once.
    if (activated_) return;
    activated_ = true;
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    editor_->FormActivate();
    refresh();
}

// Closing by the frame, by the end button or by quitting: unsaved edits are settled first.
void TForm1::closeEvent(QCloseEvent* e) {
    const bool mayClose = editor_->FormCloseQuery();
    // The question may have led to a save, so the controls are brought up to date whether or not
    // the window closes.
    refresh();
    if (!mayClose) {
        e->ignore();
        // The window lives on, so closing the parameters window counts as the user's own act
        // again.
        Form2->setProgramEnding(false);
        return;
    }
    Form2->setProgramEnding(true); // the parameters window closing now is no save of the user
    QMainWindow::closeEvent(e);
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    if ((watched == StringGrid1 || watched == StringGrid1->frozenView()) &&
        e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Keys other than Insert and Delete are passed on too, as Other together with the
        // modifiers, and the editor decides what they mean.
        GridKey key = k->key() == Qt::Key_Insert   ? GridKey::Insert
                      : k->key() == Qt::Key_Delete ? GridKey::Delete
                                                   : GridKey::Other;
        Qt::KeyboardModifiers m = k->modifiers();
        editor_->StringGrid1KeyUp(key, m & Qt::ControlModifier, m & Qt::ShiftModifier,
                                  m & Qt::AltModifier);
        refresh();
        // Taken here: a release in the name column would otherwise go on to the table around
        // it and act a second time.
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

// The common path for commands without arguments: the editor acts, the window follows, and then a
// wish to close is carried out. close() comes last and still goes through closeEvent(), so it can
// be refused.
void TForm1::run(void (Editor::*handler)()) {
    ((*editor_).*handler)();
    refresh();
    if (editor_->closeRequested()) close();
}

// Every keystroke in a cell has reached the editor already; an open cell editor is only left
// alone so that the user's typing is not interrupted.
bool TForm1::gridEditing() const {
    // Cell editors are children of the viewport. Focus on the table itself therefore does not
    // count as editing, since neither view lies inside a viewport.
    QWidget* focus = QApplication::focusWidget();
    return focus && (StringGrid1->viewport()->isAncestorOf(focus) ||
                     StringGrid1->frozenView()->viewport()->isAncestorOf(focus));
}

void TForm1::endCellEditing() {
    QWidget* focus = QApplication::focusWidget();
    for (QTableView* view : {static_cast<QTableView*>(StringGrid1), StringGrid1->frozenView()})
        if (focus && view->viewport()->isAncestorOf(focus)) {
            // Goes the way a cell editor normally ends: the view first takes the data, then closes
            // the widget. NoHint matters, because ImmediateDelegate takes RevertModelCache for
            // Escape and would cancel the typing.
            emit view->itemDelegate()->commitData(focus);
            emit view->itemDelegate()->closeEditor(focus, QAbstractItemDelegate::NoHint);
            // The closed editor had the focus; giving it to the table keeps the keyboard in the
            // same view.
            view->setFocus();
            return;
        }
}

void TForm1::refreshPanel() {
    const ResultsPanel& panel = editor_->panel();
    GroupBox3->setTitle(QString::fromUtf8(panel.caption));
    // The user may have typed into the memo; an emptied panel is emptied on screen too.
    if (panel.lines != shownPanelLines_ ||
        (panel.lines.empty() && !GroupBox3->memo()->document()->isEmpty())) {
        // The lines last shown are remembered, because setPlainText() discards what the user typed
        // into the memo and its scroll position. It therefore runs only when the panel's own lines
        // change, or when they are empty and the memo is not.
        shownPanelLines_ = panel.lines;
        QStringList lines;
        for (const auto& l : panel.lines)
            lines << QString::fromUtf8(l);
        GroupBox3->memo()->setPlainText(lines.join('\n'));
    }
    GroupBox3->setNote(QString::fromUtf8(panel.note), panel.canSaveAll);
    GroupBox3->setVisible(panel.visible);
    // Escape belongs to the panel just as long as the panel can be seen.
    closePanel_->setEnabled(panel.visible);
    if (panel.visible) GroupBox3->raise();
}

void TForm1::refreshTitle() {
    QString title = QString::fromUtf8(editor_->caption());
    if (editor_->hasUnsavedEdits()) title += QStringLiteral(" *");
    // This runs on each keystroke, so an unchanged title is not set again.
    if (windowTitle() != title) setWindowTitle(title);
}

void TForm1::refreshFieldMarks() {
    const EditorState& st = editor_->state();
    const QPalette normal = QApplication::palette();
    for (int f = FieldEditPS; f < StationFieldCount; ++f) {
        QLineEdit* edit = fieldEdits_[static_cast<std::size_t>(f)];
        // Date and time take no typing even when the data is unlocked, matching their empty
        // members in the field table.
        const bool editable =
            !st.DataLocked && st.stationShown && f != FieldEditTag && f != FieldEditZeit;
        edit->setReadOnly(!editable);
        const std::string problem = stationFieldProblem(st, static_cast<StationField>(f));
        QPalette p = edit->palette();
        // Red text tells that a field can be edited. For the background a problem goes first, then
        // editability: a locked field without a problem gets the window's colour.
        p.setColor(QPalette::Text, editable ? QColor(Qt::red) : normal.color(QPalette::Text));
        // A field that takes no typing has the window's colour, not that of an input field; a
        // text that is no value is marked.
        p.setColor(QPalette::Base, !problem.empty() ? kMarkedBackground
                                   : editable       ? normal.color(QPalette::Base)
                                                    : normal.color(QPalette::Window));
        edit->setPalette(p);
        edit->setToolTip(QString::fromStdString(problem));
    }
}

void TForm1::refreshUndo() {
    auto withKeys = [](QAction* a, const std::string& text) {
        // shortcut() is empty for an action without a key, and then the brackets are left out.
        const QString keys = a->shortcut().isEmpty() ? QString() : germanKeys(a->shortcut());
        a->setToolTip(QString::fromStdString(text) +
                      (keys.isEmpty() ? QString() : QStringLiteral(" (") + keys + ")"));
    };
    QAction* undo = actions_.at(ToolButton::Undo);
    QAction* redo = actions_.at(ToolButton::Redo);
    withKeys(undo, editor_->undoText());
    withKeys(redo, editor_->redoText());
    // The toolbar buttons keep their short names and change only their tool tips; the menu entries
    // carry the full text, so they need setText().
    undoStep_->setText(QString::fromStdString(editor_->undoText()));
    undoStep_->setEnabled(editor_->canUndo());
    redoStep_->setText(QString::fromStdString(editor_->redoText()));
    redoStep_->setEnabled(editor_->canRedo());
    fileUndo_->setText(QString::fromStdString(editor_->fileUndoText()));
    fileUndo_->setEnabled(editor_->canUndoFileChange());
}

// The part of refresh() that is fit for each keystroke. It leaves out the lists, the field texts,
// the column widths and the current cell, because setting those could move the cursor or replace
// what is being typed.
void TForm1::refreshWhileTyping() {
    refreshTitle();
    refreshFieldMarks();
    refreshUndo();
    for (auto& [b, a] : actions_)
        a->setEnabled(editor_->enabled(b));
    status_->setText(QString::fromUtf8(editor_->statusText()));
    gridModel_->sync(); // the cells that derive from the one typed into follow
}

void TForm1::placeBesideMe(QWidget* window) const {
    // The window may have no screen to report; the primary one then stands in, and without that
    // one too the placement is skipped.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect inner = geometry();
    const QRect outer = frameGeometry();
    // The frame's thickness on each side comes from comparing the window with and without it: an
    // inner left edge of 108 and an outer one of 100 give 8. setGeometry() places a window without
    // its frame, so the calculation needs these margins.
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    // The window's top edge serves in case the toolbar is not found.
    int toolbarBottom = outer.top();
    if (auto* bar = findChild<QToolBar*>("ToolBar1"))
        toolbarBottom = bar->mapToGlobal(QPoint(0, bar->height())).y();
    window->setGeometry(placeBesideMainWindow(outer, toolbarBottom, screen->availableGeometry(),
                                              frame, window->size()));
}

void TForm1::refresh() {
    // Set for the whole run, because setting the grid's current cell below fires currentChanged,
    // whose handler would report it to the editor as a click.
    refreshing_ = true;
    const EditorState& st = editor_->state();
    refreshTitle();
    status_->setText(QString::fromUtf8(editor_->statusText()));
    for (auto& [b, a] : actions_)
        a->setEnabled(editor_->enabled(b));
    QAction* lock = actions_.at(ToolButton::Lock);
    // setChecked() does not emit triggered, so showing the lock state does not switch it.
    lock->setChecked(!st.DataLocked);
    lock->setIcon(padlockIcon(!st.DataLocked));

    // The model follows the index first: an entry can be selected only once the model knows of it.
    stationModel_->sync();
    {
        // Blocked while the entry is set, so nothing connected to the box takes this for a change
        // by the user.
        QSignalBlocker block(ComboBoxPS);
        ComboBoxPS->setCurrentIndex(st.stationIndex.selected());
        QString name = QString::fromUtf8(st.fields[FieldComboPS]);
        // Comes after setCurrentIndex(), which puts the entry's own name into the edit text. An
        // equal text is left alone, since setting it would move the cursor.
        if (ComboBoxPS->currentText() != name) ComboBoxPS->setEditText(name);
    }
    targetModel_->sync();
    {
        QSignalBlocker block(ComboBoxZP);
        ComboBoxZP->setCurrentIndex(st.targetIndex.selected());
    }

    for (int f = FieldEditPS; f < StationFieldCount; ++f) {
        const auto index = static_cast<std::size_t>(f);
        QLineEdit* edit = fieldEdits_[index];
        QString text = QString::fromUtf8(st.fields[index]);
        // Setting an equal text would still move the cursor and drop a selection, so only a
        // different one is set.
        if (edit->text() != text) edit->setText(text);
    }
    refreshFieldMarks();
    refreshUndo();

    gridModel_->sync();
    // Widths come with a new display only: the user's dragged borders stay until then.
    if (widthsRevision_ != st.displayRevision) {
        // Remembered at once, so that further refreshes of the same display leave the widths
        // alone. Each column gets 8 pixels more than the width in the grid: 60 becomes 68.
        widthsRevision_ = st.displayRevision;
        const auto& widths = st.grid.columnWidths();
        for (int c = 0; c < GridModel::kColumns; ++c)
            StringGrid1->setColumnWidth(c, widths[static_cast<std::size_t>(c)] + 8);
    }
    QModelIndex want = gridModel_->index(st.grid.currentRow(), st.grid.currentCol());
    // While a cell editor has the focus the current cell stays, because moving it would take the
    // user out of the typing.
    if (want.isValid() && want.row() >= 1 && StringGrid1->currentIndex() != want && !gridEditing())
        StringGrid1->setCurrentIndex(want);

    refreshPanel();
    // Asked after refreshPanel(), which has made the box visible by then. panelFocusTaken()
    // reports that the request was met, so the focus is not claimed from the user again at the
    // next refresh.
    if (editor_->panel().wantsFocus && editor_->panel().visible) {
        GroupBox3->memo()->setFocus();
        editor_->panelFocusTaken();
    }
    // Null until the sketch is opened for the first time.
    if (networkSketch_) networkSketch_->follow(); // after a save, delete, append or open
    refreshing_ = false;
}

} // namespace kal
