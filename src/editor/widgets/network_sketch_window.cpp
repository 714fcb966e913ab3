// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/widgets/network_sketch_window.h"

#include "editor/editor.h"
#include "editor/widgets/local_path.h"
#include "editor/widgets/network_sketch_view.h"
#include "io/document_file.h"
#include "network/sketch_svg.h"
#include "services/settings.h"
#include "text/cp1252.h"

#include <QBuffer>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <new>
#include <set>

namespace kal {

namespace {

// Shows the network sketch of the editor's open file and keeps both in step. follow() is the
// centre: it compares file, stamp and options with what is shown, starts one computation on a
// worker thread if they differ, and highlights the block the editor has open. computed() takes the
// result into the view and panel, then calls follow() again for changes made meanwhile. Clicks go
// the other way, through showBlock() to the editor. They work only while the sketch belongs to the
// file as the editor has it, since blocks are found by their offset in it.
constexpr QSize kPictureSize(1000, 800);  // as the SVG file, at twice the pixels
constexpr std::size_t kUndrawnWidth = 60; // characters a row of the list of points not drawn

// Runs on a worker thread: reads the file and builds the sketch.
std::shared_ptr<ComputedSketch> computeSketch(std::string path, FileStamp stamp,
                                              const NetworkOptions& options) {
    // Touches no widget, as it does not run on the window's thread; all it finds goes into the
    // result. Exceptions end here as text, and a filled error tells computed() that there is no
    // sketch to show.
    auto result = std::make_shared<ComputedSketch>();
    ComputedSketch& c = *result;
    c.path = std::move(path);
    c.stamp = stamp;
    c.options = options;
    try {
        const Network network = computeNetwork(c.path, options);
        c.sketch = sketchOf(network);
        // A station occupied several times has several blocks; the set leaves its name once and
        // sorts the names for the origin box.
        std::set<std::string> stations;
        for (const NetworkBlock& b : network.blocks)
            stations.insert(cp1252ToUtf8(network.points[b.station].name));
        c.stations.assign(stations.begin(), stations.end());
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, whose handler would otherwise take it
        // and show the library's text instead of this one.
        c.error = "Zu wenig Arbeitsspeicher";
    } catch (const std::exception& e) { // KaloviraError carries the German message
        c.error = e.what();
    }
    return result;
}

// Writes the bytes and returns whether that worked; `failure` is set only when it returns false.
// close() is called inside the try block so that an error thrown there is reported too and not
// taken for success.
bool writeWhole(const QString& path, const QByteArray& bytes, QString& failure) {
    try {
        DocumentFile file(localPath(path)); // nothing half-written stays behind
        file.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        file.close();
    } catch (const KaloviraError& e) {
        failure = QString::fromStdString(messageNamingFile(e));
        return false;
    }
    return true;
}

// Decides whether follow() computes again. An option added to NetworkOptions has to be compared
// here as well, or changing it would leave the old sketch on show.
bool sameOptions(const NetworkOptions& a, const NetworkOptions& b) {
    return a.origin == b.origin && a.spreadLimit == b.spreadLimit &&
           a.stdevs.directionMgon == b.stdevs.directionMgon &&
           a.stdevs.distanceMm == b.stdevs.distanceMm &&
           a.stdevs.distancePpm == b.stdevs.distancePpm &&
           a.stdevs.zenithMgon == b.stdevs.zenithMgon;
}

// A residual as the command line lists it: mgon for directions, mm for lengths.
QString residualText(const SketchSuspect& s) {
    const QString unit =
        s.kind == ObservationKind::Direction ? QStringLiteral(" mgon") : QStringLiteral(" mm");
    // Residuals are held in gon and metres, so the factor suits both units: 0.0034 becomes 3.4 mm
    // for a length and 3.4 mgon for a direction.
    return QString::number(s.residual * 1000, 'f', 1) + unit;
}

} // namespace

NetworkSketchWindow::NetworkSketchWindow(Editor& editor, std::function<void()> editorChanged,
                                         QWidget* parent)
    : QWidget(parent, Qt::Tool), editor_(editor), editorChanged_(std::move(editorChanged)) {
    setObjectName("NetworkSketchWindow");
    setWindowTitle(QStringLiteral("Netzskizze"));

    // The widgets are made without a parent; the layouts and the splitter below hand them to this
    // window, which then deletes them.
    auto* fitButton = new QPushButton(QStringLiteral("&Einpassen"));
    fitButton->setObjectName("Einpassen");
    fitButton->setToolTip(QStringLiteral("Die ganze Skizze ins Fenster einpassen (Pos1)"));
    saveSvgButton_ = new QPushButton(QStringLiteral("Als SVG speichern…"));
    saveSvgButton_->setObjectName("AlsSvgSpeichern");
    savePngButton_ = new QPushButton(QStringLiteral("Als PNG speichern…"));
    savePngButton_->setObjectName("AlsPngSpeichern");
    originBox_ = new QComboBox;
    originBox_->setObjectName("Ursprung");
    originBox_->setToolTip(QStringLiteral("Der Standpunkt bei (0, 0), dessen Teilkreis-Null "
                                          "nach Norden zeigt"));
    originBox_->addItem(QStringLiteral("(automatisch)"));
    originBox_->setMinimumContentsLength(12);
    auto* originLabel = new QLabel(QStringLiteral("&Ursprung:"));
    originLabel->setBuddy(originBox_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fitButton);
    buttons->addWidget(saveSvgButton_);
    buttons->addWidget(savePngButton_);
    buttons->addStretch();
    buttons->addWidget(originLabel);
    buttons->addWidget(originBox_);

    view_ = new NetworkSketchView;
    suspects_ = new QTableWidget(0, 5);
    suspects_->setObjectName("VerdaechtigeBeobachtungen");
    suspects_->setHorizontalHeaderLabels({QStringLiteral("Standpunkt"), QStringLiteral("Ziel"),
                                          QStringLiteral("Art"), QStringLiteral("Verbesserung"),
                                          QStringLiteral("NV")});
    suspects_->horizontalHeaderItem(4)->setToolTip(QStringLiteral("normierte Verbesserung"));
    suspects_->verticalHeader()->hide();
    suspects_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    suspects_->setSelectionBehavior(QAbstractItemView::SelectRows);
    suspects_->setSelectionMode(QAbstractItemView::SingleSelection);
    suspects_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    suspects_->horizontalHeader()->setStretchLastSection(true);
    undrawn_ = new QListWidget;
    undrawn_->setObjectName("NichtGezeichnet");
    undrawn_->setWordWrap(true);
    auto* panel = new QWidget;
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto* suspectsLabel = new QLabel(QStringLiteral("Verdächtige Beobachtungen"));
    suspectsLabel->setBuddy(suspects_);
    panelLayout->addWidget(suspectsLabel);
    panelLayout->addWidget(suspects_, 3);
    panelLayout->addWidget(new QLabel(QStringLiteral("Nicht gezeichnet")));
    panelLayout->addWidget(undrawn_, 1);
    auto* splitter = new QSplitter;
    splitter->addWidget(view_);
    splitter->addWidget(panel);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    // Neither the drawing nor the lists can be dragged to nothing.
    splitter->setChildrenCollapsible(false);

    message_ = new QLabel;
    message_->setObjectName("Meldung");
    message_->setWordWrap(true);
    message_->hide();
    status_ = new QLabel;
    status_->setObjectName("Status");
    status_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);
    layout->addWidget(message_);
    layout->addWidget(status_);
    resize(1000, 700);
    splitter->setSizes({700, 300});

    connect(fitButton, &QPushButton::clicked, view_, [this] { view_->fit(); });
    connect(saveSvgButton_, &QPushButton::clicked, this, [this] {
        saveAs(QStringLiteral("Netzskizze als SVG speichern"), QStringLiteral("SVG (*.svg)"),
               QStringLiteral("svg"), &NetworkSketchWindow::saveSvg);
    });
    connect(savePngButton_, &QPushButton::clicked, this, [this] {
        saveAs(QStringLiteral("Netzskizze als PNG speichern"), QStringLiteral("PNG (*.png)"),
               QStringLiteral("png"), &NetworkSketchWindow::savePng);
    });
    // activated is sent only for a choice by the user. computed() refills this box, and a signal
    // for changes of the index would take that for a new choice of origin. Row 0 is the automatic
    // choice and is passed on as an empty name.
    connect(originBox_, &QComboBox::activated, this, [this](int index) {
        chooseOrigin(index <= 0 ? QString() : originBox_->itemText(index));
    });
    connect(suspects_, &QTableWidget::cellClicked, this, [this](int row, int) {
        // The row serves as index into suspects, which holds because fillPanel() fills the table
        // in that order and sorting is not switched on.
        const NetworkSketch& sketch = view_->sketch();
        if (row >= 0 && static_cast<std::size_t>(row) < sketch.suspects.size())
            showBlock(sketch.suspects[static_cast<std::size_t>(row)].block);
    });
    connect(view_, &NetworkSketchView::pointClicked, this, &NetworkSketchWindow::showStationOf);
    // The watcher lives on the window's thread, so computed() runs there and may use the widgets.
    connect(&watcher_, &QFutureWatcher<std::shared_ptr<ComputedSketch>>::finished, this,
            &NetworkSketchWindow::computed);
    showStatus();
}

NetworkSketchWindow::~NetworkSketchWindow() {
    // No worker outlives the window; closing it may therefore take as long as the rest of the
    // computation. running_ is set from start() until computed() and so tells whether there is
    // anything to wait for.
    if (running_) watcher_.waitForFinished();
}

// Gathered anew at each call, with the standard deviations read from the settings file, so
// follow() notices values changed elsewhere without being told of them.
NetworkOptions NetworkSketchWindow::wantedOptions() const {
    NetworkOptions options;
    options.origin = chosenOrigin_;
    options.spreadLimit = editor_.limits().MaxDI;
    options.stdevs = ReadGamaStdevs(editor_.settingsPath());
    return options;
}

void NetworkSketchWindow::follow() {
    // A hidden window computes nothing; showEvent() catches up.
    if (isHidden()) return;
    const EditorState& st = editor_.state();
    if (st.AktFileName.empty()) {
        // A computation still running is left to finish. computed() then calls follow(), which
        // comes here again with running_ empty and clears the sketch. Resetting shown_ also means
        // that the same file opened again is computed again.
        if (shown_ && !running_) {
            shown_.reset();
            error_.clear();
            view_->clearSketch();
            fillPanel();
        }
        showStatus();
        return;
    }
    // Without a stamp (the index of a damaged file) the file is computed once.
    const std::pair<std::string, FileStamp> file{st.AktFileName,
                                                 st.fileStampKnown ? st.fileStamp : FileStamp{}};
    const NetworkOptions options = wantedOptions();
    // An empty shown_ differs from any file, which covers the first call. Only one computation
    // runs at a time; a change during it is not lost, because computed() calls follow() at its
    // end.
    if ((file != shown_ || !sameOptions(options, shownOptions_)) && !running_)
        start(file.first, file.second, options);
    // Runs after a start too: if the file has changed, the old sketch is no longer current and
    // this removes its highlight.
    followShownStation();
}

void NetworkSketchWindow::chooseOrigin(const QString& station) {
    // The station names in the network are cp1252, so the choice is kept in that encoding; the box
    // shows UTF-8. An empty name stands for the automatic choice.
    chosenOrigin_ = utf8ToCp1252(station.toStdString());
    follow();
}

void NetworkSketchWindow::start(const std::string& path, const FileStamp& stamp,
                                const NetworkOptions& options) {
    running_ = {path, stamp};
    runningOptions_ = options;
    // run() stores copies of its arguments, so the references given here need not last, and
    // computeSketch takes its options by reference to such a copy.
    watcher_.setFuture(QtConcurrent::run(computeSketch, path, stamp, options));
    showStatus();
}

void NetworkSketchWindow::computed() {
    // The reference stays valid because the watcher's future holds the result. follow() below may
    // set a new future and release it, so `result` must not be used after that call.
    ComputedSketch& result = *watcher_.result();
    running_.reset();
    // Set after a failure as well. A file that cannot be computed is thus not tried again at each
    // follow(), only once its stamp or the options change.
    shown_ = {result.path, result.stamp};
    shownOptions_ = result.options;
    blockAtOffset_.clear();
    error_ = result.error;
    if (error_.empty()) {
        // Has to come before setSketch(), which takes the sketch out of the result by a move. If
        // two blocks had the same offset, emplace would keep the first.
        for (std::size_t b = 0; b < result.sketch.blockOffsets.size(); ++b)
            blockAtOffset_.emplace(result.sketch.blockOffsets[b], b);
        view_->setSketch(std::move(result.sketch));
        // The stations of this file to choose the origin from.
        originBox_->clear();
        originBox_->addItem(QStringLiteral("(automatisch)"));
        for (const std::string& s : result.stations)
            originBox_->addItem(QString::fromStdString(s));
        const int chosen =
            chosenOrigin_.empty()
                ? 0
                : originBox_->findText(QString::fromStdString(cp1252ToUtf8(chosenOrigin_)));
        // findText() gives -1 if the file has no station of that name; the box then shows its
        // first row. After a failure the whole refill is left out, so the former stations remain
        // and another origin can be chosen.
        originBox_->setCurrentIndex(std::max(chosen, 0));
    } else {
        view_->clearSketch();
    }
    fillPanel();
    showStatus();
    follow(); // the file may have changed meanwhile
    emit sketchShown();
}

void NetworkSketchWindow::fillPanel() {
    // Reads the sketch back from the view, so this must follow setSketch() or clearSketch().
    const NetworkSketch& sketch = view_->sketch();
    // Going through zero rows deletes the old cells; the table owns the items set below.
    suspects_->setRowCount(0);
    if (view_->hasSketch()) {
        suspects_->setRowCount(static_cast<int>(sketch.suspects.size()));
        for (std::size_t i = 0; i < sketch.suspects.size(); ++i) {
            const SketchSuspect& s = sketch.suspects[i];
            const QString cells[] = {QString::fromStdString(s.station),
                                     QString::fromStdString(s.target),
                                     QString::fromUtf8(kindText(s.kind)), residualText(s),
                                     QString::number(s.normalised, 'f', 1)};
            for (int c = 0; c < 5; ++c)
                suspects_->setItem(static_cast<int>(i), c, new QTableWidgetItem(cells[c]));
        }
    }
    undrawn_->clear();
    if (view_->hasSketch())
        for (const std::string& row : undrawnText(sketch, kUndrawnWidth, SIZE_MAX))
            undrawn_->addItem(QString::fromStdString(row));
}

// Its block offsets are those of the file as the editor has it.
bool NetworkSketchWindow::sketchIsCurrent() const {
    const EditorState& st = editor_.state();
    // While a changed file is being computed the old sketch stays on show, and its offsets could
    // meet other blocks in the new file. The options are not compared, so clicks still work while
    // only another origin is being computed.
    return shown_ && error_.empty() && shown_->first == st.AktFileName &&
           shown_->second == (st.fileStampKnown ? st.fileStamp : FileStamp{});
}

// The block the editor shows, if the sketch is of the file as the editor has it.
void NetworkSketchWindow::followShownStation() {
    const EditorState& st = editor_.state();
    std::optional<std::size_t> block;
    // A negative offset is excluded before the cast, which would turn it into a huge unsigned
    // number.
    if (sketchIsCurrent() && st.stationShown && st.shownOffset >= 0) {
        const auto it = blockAtOffset_.find(static_cast<std::uint64_t>(st.shownOffset));
        if (it != blockAtOffset_.end()) block = it->second;
    }
    view_->setHighlightBlock(block);
}

// A click on a station shows its first occupation, or the next one after the occupation
// already shown.
void NetworkSketchWindow::showStationOf(std::size_t point) {
    const NetworkSketch& sketch = view_->sketch();
    const std::vector<std::size_t> blocks = blocksAtPoint(sketch, point);
    // A point without blocks, or a sketch older than the file, makes the click do nothing.
    if (blocks.empty() || !sketchIsCurrent()) return;
    std::size_t next = blocks.front();
    if (const auto current = view_->highlightBlock()) {
        const auto it = std::find(blocks.begin(), blocks.end(), *current);
        if (it != blocks.end())
            next = blocks[static_cast<std::size_t>(it - blocks.begin() + 1) % blocks.size()];
    }
    showBlock(next);
}

void NetworkSketchWindow::showBlock(std::size_t block) {
    const NetworkSketch& sketch = view_->sketch();
    if (block >= sketch.blockOffsets.size() || !sketchIsCurrent()) return;
    const std::uint64_t offset = sketch.blockOffsets[block];
    // The editor knows stations by their row in its index, the sketch by block number; the offset
    // in the file is what both share. A block without a row there is ignored.
    const int entry = editor_.state().stationIndex.findOffset(static_cast<std::uint32_t>(offset));
    if (entry < 0) return;
    editor_.chooseStation(entry);
    if (editorChanged_) editorChanged_();
    // The highlight is taken from the editor's state, not from `block`, so it shows what the
    // editor really has open after the call.
    follow();
}

QString NetworkSketchWindow::statusText() const {
    return status_->text();
}

QStringList NetworkSketchWindow::undrawnRows() const {
    QStringList rows;
    for (int i = 0; i < undrawn_->count(); ++i)
        rows << undrawn_->item(i)->text();
    return rows;
}

void NetworkSketchWindow::showStatus() {
    // An error of the sketch replaces any message. Without one, an old failure is hidden, one from
    // saving included, while the note of a successful save stays.
    if (!error_.empty())
        showMessage(QString::fromUtf8(error_), true);
    else if (messageIsFailure_)
        message_->hide();
    // Asked first: during the first computation shown_ is still empty, and the next test would
    // report that no file is open.
    if (running_) {
        status_->setText(QStringLiteral("Netzskizze wird berechnet…"));
        return;
    }
    if (editor_.state().AktFileName.empty() || !shown_) {
        status_->setText(QStringLiteral("Keine Datei geöffnet"));
        return;
    }
    if (!error_.empty()) {
        status_->setText(QStringLiteral("Keine Netzskizze"));
        return;
    }
    const NetworkSketch& sketch = view_->sketch();
    const auto stations = std::count_if(sketch.points.begin(), sketch.points.end(),
                                        [](const SketchPoint& p) { return p.station; });
    const StatusCounts counts = statusCounts(sketch);
    // Sums the points over the separate parts: two parts of 3 and 2 points give 5.
    std::size_t apart = 0;
    for (const auto& part : sketch.apart)
        apart += part.size();
    // Each arg() fills the lowest number still left, so the calls must keep the order of the
    // placeholders.
    QString text = QStringLiteral("%1 Punkte (%2 kontrolliert, %3 unkontrolliert, %4 verdächtig), "
                                  "%5 Standpunkte, %6 Linien, %7 nicht erreichbar")
                       .arg(sketch.points.size())
                       .arg(counts.controlled)
                       .arg(counts.uncontrolled)
                       .arg(counts.suspect)
                       .arg(stations)
                       .arg(sketch.lines.size())
                       .arg(sketch.unreachable.size());
    if (apart > 0) text += QStringLiteral(", %1 in Teilen für sich").arg(apart);
    text += QStringLiteral("; Ursprung: %1").arg(QString::fromStdString(sketch.origin));
    for (const std::string& note : sketch.notes)
        text += QStringLiteral("\n") + QString::fromStdString(note);
    status_->setText(text);
}

void NetworkSketchWindow::showMessage(const QString& text, bool failure) {
    message_->setText(text);
    message_->setStyleSheet(failure ? QStringLiteral("color: rgb(200, 0, 0);") : QString());
    // Remembered for showStatus(), which hides failures only.
    messageIsFailure_ = failure;
    message_->show();
}

void NetworkSketchWindow::saveAs(const QString& title, const QString& filter, const QString& suffix,
                                 bool (NetworkSketchWindow::*save)(const QString&)) {
    const QString file = QString::fromUtf8(editor_.state().AktFileName);
    const QFileInfo info(file);
    // Proposes a name beside the data file. completeBaseName() cuts only the last suffix, so
    // netz.2.bin becomes netz.2.svg.
    const QString proposal =
        file.isEmpty() ? QString() : info.dir().filePath(info.completeBaseName() + "." + suffix);
    const QString path = chooseSaveFile_
                             ? chooseSaveFile_(title, filter)
                             : QFileDialog::getSaveFileName(this, title, proposal, filter);
    // An empty path means that the dialog was cancelled. The result of `save` is not needed here,
    // since both save methods show their own message.
    if (path.isEmpty()) return;
    (this->*save)(path);
}

bool NetworkSketchWindow::savePng(const QString& path) {
    if (!view_->hasSketch()) {
        showMessage(QStringLiteral("Keine Netzskizze zum Speichern"), true);
        return false;
    }
    // The image is encoded in memory first, so the target file is not touched before the bytes are
    // complete. The inner block ends the buffer before they are read.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Twice the pixels at the same layout: 1000 by 800 units become 2000 by 1600 pixels.
        view_->picture(kPictureSize, 2).save(&buffer, "PNG");
    }
    QString failure;
    if (!writeWhole(path, bytes, failure)) {
        showMessage(failure, true);
        return false;
    }
    showMessage(QStringLiteral("Gespeichert: ") + path, false);
    return true;
}

bool NetworkSketchWindow::saveSvg(const QString& path) {
    if (!view_->hasSketch()) {
        showMessage(QStringLiteral("Keine Netzskizze zum Speichern"), true);
        return false;
    }
    SketchSvgOptions options;
    // Passed along so that the file shows the same highlighted block as the window; the PNG gets
    // it through picture().
    options.highlightBlock = view_->highlightBlock();
    try {
        writeSketchSvg(localPath(path), view_->sketch(), options);
    } catch (const KaloviraError& e) {
        // This handler comes first because only a KaloviraError can name the file in its message;
        // the general one below has just the text.
        showMessage(QString::fromStdString(messageNamingFile(e)), true);
        return false;
    } catch (const std::exception& e) {
        showMessage(QString::fromUtf8(e.what()), true);
        return false;
    }
    showMessage(QStringLiteral("Gespeichert: ") + path, false);
    return true;
}

void NetworkSketchWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The window no longer counts as hidden at this point, so follow() does its work and makes up
    // for what it skipped before.
    follow();
}

bool NetworkSketchWindow::event(QEvent* e) {
    // The distance limit may have been changed in the parameters window meanwhile.
    if (e->type() == QEvent::WindowActivate) follow();
    return QWidget::event(e);
}

} // namespace kal
