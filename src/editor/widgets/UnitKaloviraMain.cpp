#include "editor/widgets/UnitKaloviraMain.h"

#include "editor/grid_columns.h"
#include "editor/widgets/UnitKaloviraPar.h"
#include "editor/widgets/cp1252_validator.h"
#include "editor/widgets/grid_table_model.h"
#include "editor/widgets/icons.h"
#include "editor/widgets/index_list_model.h"
#include "editor/widgets/network_sketch_window.h"
#include "editor/widgets/results_panel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace kal {

namespace {

QFont boldFont(QFont f) {
    f.setBold(true);
    return f;
}

// Every keystroke in a grid cell goes to the editor at once, not only when the cell is left.
class ImmediateDelegate : public QStyledItemDelegate {
  public:
    ImmediateDelegate(Editor& editor, std::function<void()> edited, QObject* parent)
        : QStyledItemDelegate(parent), editor_(editor), edited_(std::move(edited)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            const int row = index.row(), col = index.column();
            const GridColumn& column = gridColumn(col);
            if (column.isText()) { // the file's code page and field width
                line->setValidator(new Cp1252Validator(line));
                line->setMaxLength(column.maxLength);
            }
            QObject::connect(line, &QLineEdit::textEdited, line,
                             [this, row, col](const QString& t) {
                                 editor_.StringGrid1SetEditText(col, row, t.toStdString());
                                 edited_();
                             });
        }
        return w;
    }

  private:
    Editor& editor_;
    std::function<void()> edited_;
};

} // namespace

TForm1::TForm1(std::string iniPath, UserInterface* dialogs, QWidget* parent) : QMainWindow(parent) {
    setObjectName("Form1");
    progress_ = new QProgressBar;
    progress_->setMaximumWidth(220);
    progress_->setTextVisible(false);
    progress_->hide();
    ui_ = std::make_unique<QtUserInterface>(
        this, progress_, [this] { refresh(); }, [this] { refreshPanel(); });
    editor_ = std::make_unique<Editor>(dialogs ? *dialogs : *ui_, std::move(iniPath));

    setWindowTitle(QString::fromUtf8(editor_->caption()));
    buildToolbar();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 4, 8, 4);
    buildStationRow(central);
    buildTargetGroup(central);
    setCentralWidget(central);
    const QFontMetrics metrics(StringGrid1->font());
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
    GroupBox3->setSaveHandler([this](const std::string& file) {
        editor_->saveCheckList(file);
        refresh();
    });
    GroupBox3->setGeometry(96, 192, 633, 169);
    GroupBox3->hide();

    Form2 = new TForm2(*editor_, this);
    resize(sizeHint().expandedTo(QSize(774, 437)));
    refresh();
}

TForm1::~TForm1() = default;

void TForm1::buildToolbar() {
    QToolBar* bar = addToolBar(QStringLiteral("ToolBar1"));
    bar->setObjectName("ToolBar1");
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    QStyle* s = style();
    auto add = [&](ToolButton b, const QIcon& icon, const char* hint, auto slot) {
        QAction* a = bar->addAction(icon, QString::fromUtf8(hint));
        a->setToolTip(QString::fromUtf8(hint));
        connect(a, &QAction::triggered, this, slot);
        actions_[b] = a;
        return a;
    };
    add(ToolButton::Open, s->standardIcon(QStyle::SP_DialogOpenButton), "Kalovira Datei  öffnen",
        [this] { run(&Editor::ToolButton1Click); });
    bar->addSeparator();
    add(ToolButton::FirstStation, s->standardIcon(QStyle::SP_MediaSkipBackward), "",
        [this] { run(&Editor::ToolButton8Click); });
    add(ToolButton::NextStation, s->standardIcon(QStyle::SP_MediaSeekForward), "",
        [this] { run(&Editor::ToolButton9Click); });
    add(ToolButton::PreviousStation, s->standardIcon(QStyle::SP_MediaSeekBackward), "",
        [this] { run(&Editor::ToolButton10Click); });
    add(ToolButton::LastStation, s->standardIcon(QStyle::SP_MediaSkipForward), "",
        [this] { run(&Editor::ToolButton11Click); });
    bar->addSeparator();
    add(ToolButton::SaveStation, s->standardIcon(QStyle::SP_DialogSaveButton),
        "Standpunkt speichern", [this] { run(&Editor::ToolButton6Click); });
    add(ToolButton::DeleteStation, s->standardIcon(QStyle::SP_TrashIcon), "Standpunkt löschen",
        [this] { run(&Editor::ToolButton7Click); });
    QAction* lock =
        add(ToolButton::Lock, padlockIcon(false), "Daten sperren/entsperren", [this](bool pressed) {
            editor_->ToolButton5Click(pressed);
            refresh();
        });
    lock->setCheckable(true);
    add(ToolButton::KnobCorrection, knobIcon(), "Tafelhöhenkorrektur wegen Knopfdurchmesser",
        [this] { run(&Editor::ToolButton12Click); });
    add(ToolButton::ExportBeb, bebIcon(), "BEB Datei erzeugen",
        [this] { run(&Editor::ToolButton2Click); });
    add(ToolButton::DataCheck, s->standardIcon(QStyle::SP_DialogApplyButton), "Messdatencheck",
        [this] { run(&Editor::ToolButton19Click); });
    networkSketchAction_ = bar->addAction(networkSketchIcon(), QStringLiteral("Netzskizze"));
    networkSketchAction_->setToolTip(
        QStringLiteral("Netzskizze: Punkte und Beobachtungen der Datei in Näherungskoordinaten"));
    connect(networkSketchAction_, &QAction::triggered, this, [this] {
        if (!networkSketch_)
            networkSketch_ = new NetworkSketchWindow(
                *editor_, [this] { refresh(); }, this);
        networkSketch_->show();
        networkSketch_->raise();
        networkSketch_->activateWindow();
    });
    bar->addSeparator();
    add(ToolButton::AppendFile, s->standardIcon(QStyle::SP_FileDialogNewFolder),
        "Binärdatei importieren", [this] { run(&Editor::ToolButton20Click); });
    add(ToolButton::ConvertVersion1, s->standardIcon(QStyle::SP_BrowserReload),
        "Messdaten von Ver.1 in Ver.2 umwandeln", [this] { run(&Editor::ToolButton3Click); })
        ->setVisible(false);
    bar->addSeparator();
    add(ToolButton::Parameters, s->standardIcon(QStyle::SP_FileDialogDetailedView),
        "Programmparameter", [this] {
            editor_->ToolButton21Click();
            Form2->show();
            Form2->raise();
            Form2->activateWindow();
            Form2->FormActivate();
        });
    add(ToolButton::Help, s->standardIcon(QStyle::SP_DialogHelpButton), "Hilfe", [] {});
    bar->addSeparator();
    add(ToolButton::Quit, s->standardIcon(QStyle::SP_DialogCloseButton), "Programmende", [this] {
        editor_->ToolButton4Click();
        close();
    });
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
    ComboBoxPS->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxPS->lineEdit()->setMaxLength(16);
    ComboBoxPS->setFont(boldFont(ComboBoxPS->font()));
    ComboBoxPS->setMinimumWidth(129);
    stationModel_ = new IndexListModel(editor_->state().stationIndex, this);
    ComboBoxPS->setModel(stationModel_);
    if (auto* view = qobject_cast<QListView*>(ComboBoxPS->view())) view->setUniformItemSizes(true);
    connect(ComboBoxPS, &QComboBox::activated, this, [this](int i) {
        editor_->chooseStation(i);
        refresh();
    });
    grid->addWidget(ComboBoxPS, 1, 0);

    const char* titles[] = {"Standpunkt", "Code", "Druck", "t°C",      "F",
                            "EDM",        "Tag",  "Zeit",  "Bemerkung"};
    const char* names[] = {"EditPS",  "EditPSCode", "EditPSDruck", "EditPSTemp", "EditFernrohr",
                           "EditEDM", "EditTag",    "EditZeit",    "EditPSBem"};
    const int widths[] = {105, 41, 49, 33, 49, 45, 49, 41, 169};
    // The widths above are those of the original layout; on other fonts a field is widened
    // to hold a typical value of its own.
    const char* samples[] = {"00000000000000", "4294967295", "1013.25",
                             "-12.5",          "10.000",     "10.000",
                             "000000",         "23.59",      "00000000000000000000"};
    for (int i = 0; i < 9; ++i) {
        auto field = static_cast<StationField>(FieldEditPS + i);
        grid->addWidget(new QLabel(QString::fromUtf8(titles[i])), 0, i + 1);
        auto* edit = new QLineEdit(group);
        edit->setObjectName(names[i]);
        edit->setFont(boldFont(edit->font()));
        const int width = std::max(
            widths[i],
            QFontMetrics(edit->font()).horizontalAdvance(QString::fromLatin1(samples[i])) + 14);
        if (field == FieldEditPSBem)
            edit->setMinimumWidth(width); // stretches with the window
        else
            edit->setFixedWidth(width);
        edit->setReadOnly(true);
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            editor_->stationFieldEdited(field, text.toStdString());
            refreshTitle();
        });
        grid->addWidget(edit, 1, i + 1);
        fieldEdits_[field] = edit;
    }
    for (StationField f : {FieldEditPS, FieldEditPSBem}) {
        fieldEdits_[f]->setMaxLength(f == FieldEditPS ? 16 : 20);
        fieldEdits_[f]->setValidator(new Cp1252Validator(fieldEdits_[f]));
    }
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
    ComboBoxZP->setMinimumWidth(145);
    targetModel_ = new IndexListModel(editor_->state().targetIndex, this);
    ComboBoxZP->setModel(targetModel_);
    if (auto* view = qobject_cast<QListView*>(ComboBoxZP->view())) view->setUniformItemSizes(true);
    connect(ComboBoxZP, &QComboBox::activated, this, [this](int i) {
        editor_->ComboBoxZPSelect(i);
        refresh();
    });
    layout->addWidget(ComboBoxZP, 1, 0);
    layout->setColumnStretch(1, 1);

    StringGrid1 = new QTableView(group);
    StringGrid1->setObjectName("StringGrid1");
    gridModel_ = new GridTableModel(*editor_, this);
    StringGrid1->setModel(gridModel_);
    StringGrid1->setItemDelegate(new ImmediateDelegate(
        *editor_, [this] { refreshTitle(); }, this));
    StringGrid1->setFont(boldFont(StringGrid1->font()));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(20);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    StringGrid1->setMinimumHeight(193);
    StringGrid1->installEventFilter(this);
    connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur) {
                if (refreshing_ || !cur.isValid()) return;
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
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu1->popup(StringGrid1->viewport()->mapToGlobal(p));
    });
    layout->addWidget(StringGrid1, 2, 0, 1, 2);
    central->layout()->addWidget(group);
    static_cast<QVBoxLayout*>(central->layout())->setStretchFactor(group, 1);
}

void TForm1::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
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
    refresh();
    if (!mayClose) {
        e->ignore();
        Form2->setProgramEnding(false);
        return;
    }
    Form2->setProgramEnding(true); // the parameters window closing now is no save of the user
    QMainWindow::closeEvent(e);
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    if (watched == StringGrid1 && e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        GridKey key = k->key() == Qt::Key_Insert   ? GridKey::Insert
                      : k->key() == Qt::Key_Delete ? GridKey::Delete
                                                   : GridKey::Other;
        Qt::KeyboardModifiers m = k->modifiers();
        editor_->StringGrid1KeyUp(key, m & Qt::ControlModifier, m & Qt::ShiftModifier,
                                  m & Qt::AltModifier);
        refresh();
    }
    return QMainWindow::eventFilter(watched, e);
}

void TForm1::run(void (Editor::*handler)()) {
    ((*editor_).*handler)();
    refresh();
    if (editor_->closeRequested()) close();
}

// Every keystroke in a cell has reached the editor already; an open cell editor is only left
// alone so that the user's typing is not interrupted.
bool TForm1::gridEditing() const {
    QWidget* focus = QApplication::focusWidget();
    return focus && StringGrid1->viewport()->isAncestorOf(focus);
}

void TForm1::refreshPanel() {
    const ResultsPanel& panel = editor_->panel();
    GroupBox3->setTitle(QString::fromUtf8(panel.caption));
    // The user may have typed into the memo; an emptied panel is emptied on screen too.
    if (panel.lines != shownPanelLines_ ||
        (panel.lines.empty() && !GroupBox3->memo()->document()->isEmpty())) {
        shownPanelLines_ = panel.lines;
        QStringList lines;
        for (const auto& l : panel.lines)
            lines << QString::fromUtf8(l);
        GroupBox3->memo()->setPlainText(lines.join('\n'));
    }
    GroupBox3->setNote(QString::fromUtf8(panel.note), panel.canSaveAll);
    GroupBox3->setVisible(panel.visible);
    if (panel.visible) GroupBox3->raise();
}

void TForm1::refreshTitle() {
    QString title = QString::fromUtf8(editor_->caption());
    if (editor_->hasUnsavedEdits()) title += QStringLiteral(" *");
    if (windowTitle() != title) setWindowTitle(title);
}

void TForm1::refresh() {
    refreshing_ = true;
    const EditorState& st = editor_->state();
    refreshTitle();
    status_->setText(QString::fromUtf8(editor_->statusText()));
    for (auto& [b, a] : actions_)
        a->setEnabled(editor_->enabled(b));
    QAction* lock = actions_.at(ToolButton::Lock);
    lock->setChecked(!st.DataLocked);
    lock->setIcon(padlockIcon(!st.DataLocked));

    stationModel_->sync();
    {
        QSignalBlocker block(ComboBoxPS);
        ComboBoxPS->setCurrentIndex(st.stationIndex.selected());
        QString name = QString::fromUtf8(st.fields[FieldComboPS]);
        if (ComboBoxPS->currentText() != name) ComboBoxPS->setEditText(name);
    }
    targetModel_->sync();
    {
        QSignalBlocker block(ComboBoxZP);
        ComboBoxZP->setCurrentIndex(st.targetIndex.selected());
    }

    const QPalette normal = QApplication::palette();
    for (int f = FieldEditPS; f < StationFieldCount; ++f) {
        const auto index = static_cast<std::size_t>(f);
        QLineEdit* edit = fieldEdits_[index];
        QString text = QString::fromUtf8(st.fields[index]);
        if (edit->text() != text) edit->setText(text);
        const bool editable =
            !st.DataLocked && st.stationShown && f != FieldEditTag && f != FieldEditZeit;
        edit->setReadOnly(!editable);
        QPalette p = edit->palette();
        p.setColor(QPalette::Text, editable ? QColor(Qt::red) : normal.color(QPalette::Text));
        edit->setPalette(p);
    }

    gridModel_->sync();
    const auto& widths = st.grid.columnWidths();
    for (int c = 0; c < GridModel::kColumns; ++c)
        if (StringGrid1->columnWidth(c) != widths[static_cast<std::size_t>(c)] + 8)
            StringGrid1->setColumnWidth(c, widths[static_cast<std::size_t>(c)] + 8);
    QModelIndex want = gridModel_->index(st.grid.currentRow(), st.grid.currentCol());
    if (want.isValid() && StringGrid1->currentIndex() != want && !gridEditing())
        StringGrid1->setCurrentIndex(want);

    refreshPanel();
    if (editor_->panel().wantsFocus && editor_->panel().visible) {
        GroupBox3->memo()->setFocus();
        editor_->panelFocusTaken();
    }
    if (networkSketch_) networkSketch_->follow(); // after a save, delete, append or open
    refreshing_ = false;
}

} // namespace kal
