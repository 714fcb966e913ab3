#include "editor/widgets/network_sketch_window.h"

#include "editor/editor.h"
#include "editor/widgets/local_path.h"
#include "editor/widgets/network_sketch_view.h"
#include "io/document_file.h"
#include "network/network_computation.h"
#include "network/sketch_svg.h"
#include "text/cp1252.h"

#include <QBuffer>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <new>

namespace kal {

namespace {

constexpr QSize kPictureSize(1000, 800);      // as the SVG file, at twice the pixels
constexpr std::size_t kUnreachableShown = 40; // names listed before "… weitere"

// Runs on a worker thread: reads the file and builds the sketch.
std::shared_ptr<ComputedSketch> computeSketch(std::string path, FileStamp stamp,
                                              double spreadLimit) {
    auto result = std::make_shared<ComputedSketch>();
    ComputedSketch& c = *result;
    c.path = std::move(path);
    c.stamp = stamp;
    try {
        const Network network = computeNetwork(c.path);
        c.sketch = sketchOf(network, spreadLimit);
        if (network.origin < network.points.size())
            c.origin = cp1252ToUtf8(network.points[network.origin].name);
    } catch (const std::bad_alloc&) {
        c.error = "Zu wenig Arbeitsspeicher";
    } catch (const std::exception& e) { // KaloviraError carries the German message
        c.error = e.what();
    }
    return result;
}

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

} // namespace

NetworkSketchWindow::NetworkSketchWindow(Editor& editor, std::function<void()> editorChanged,
                                         QWidget* parent)
    : QWidget(parent, Qt::Tool), editor_(editor), editorChanged_(std::move(editorChanged)) {
    setObjectName("NetworkSketchWindow");
    setWindowTitle(QStringLiteral("Netzskizze"));

    auto* fitButton = new QPushButton(QStringLiteral("&Einpassen"));
    fitButton->setObjectName("Einpassen");
    fitButton->setToolTip(QStringLiteral("Die ganze Skizze ins Fenster einpassen (Pos1)"));
    saveSvgButton_ = new QPushButton(QStringLiteral("Als SVG speichern…"));
    saveSvgButton_->setObjectName("AlsSvgSpeichern");
    savePngButton_ = new QPushButton(QStringLiteral("Als PNG speichern…"));
    savePngButton_->setObjectName("AlsPngSpeichern");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fitButton);
    buttons->addWidget(saveSvgButton_);
    buttons->addWidget(savePngButton_);
    buttons->addStretch();

    view_ = new NetworkSketchView;
    message_ = new QLabel;
    message_->setObjectName("Meldung");
    message_->setWordWrap(true);
    message_->hide();
    unreachable_ = new QLabel;
    unreachable_->setObjectName("NichtErreichbar");
    unreachable_->setWordWrap(true);
    unreachable_->hide();
    status_ = new QLabel;
    status_->setObjectName("Status");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(buttons);
    layout->addWidget(view_, 1);
    layout->addWidget(message_);
    layout->addWidget(unreachable_);
    layout->addWidget(status_);
    resize(900, 700);

    connect(fitButton, &QPushButton::clicked, view_, [this] { view_->fit(); });
    connect(saveSvgButton_, &QPushButton::clicked, this, [this] {
        saveAs(QStringLiteral("Netzskizze als SVG speichern"), QStringLiteral("SVG (*.svg)"),
               QStringLiteral("svg"), &NetworkSketchWindow::saveSvg);
    });
    connect(savePngButton_, &QPushButton::clicked, this, [this] {
        saveAs(QStringLiteral("Netzskizze als PNG speichern"), QStringLiteral("PNG (*.png)"),
               QStringLiteral("png"), &NetworkSketchWindow::savePng);
    });
    connect(view_, &NetworkSketchView::pointClicked, this, &NetworkSketchWindow::showStationOf);
    connect(&watcher_, &QFutureWatcher<std::shared_ptr<ComputedSketch>>::finished, this,
            &NetworkSketchWindow::computed);
    showStatus();
}

NetworkSketchWindow::~NetworkSketchWindow() {
    if (running_) watcher_.waitForFinished();
}

void NetworkSketchWindow::follow() {
    if (isHidden()) return;
    view_->setSpreadLimit(editor_.limits().MaxDI);
    const EditorState& st = editor_.state();
    if (st.AktFileName.empty()) {
        if (shown_ && !running_) {
            shown_.reset();
            error_.clear();
            view_->clearSketch();
        }
        showStatus();
        return;
    }
    // Without a stamp (the index of a damaged file) the file is computed once.
    const std::pair<std::string, FileStamp> file{st.AktFileName,
                                                 st.fileStampKnown ? st.fileStamp : FileStamp{}};
    if (file != shown_ && !running_) start(file.first, file.second);
    followShownStation();
}

void NetworkSketchWindow::start(const std::string& path, const FileStamp& stamp) {
    running_ = {path, stamp};
    watcher_.setFuture(QtConcurrent::run(computeSketch, path, stamp, editor_.limits().MaxDI));
    showStatus();
}

void NetworkSketchWindow::computed() {
    ComputedSketch& result = *watcher_.result();
    running_.reset();
    shown_ = {result.path, result.stamp};
    blockAtOffset_.clear();
    error_ = result.error;
    origin_ = result.origin;
    if (error_.empty()) {
        for (std::size_t b = 0; b < result.sketch.blockOffsets.size(); ++b)
            blockAtOffset_.emplace(result.sketch.blockOffsets[b], b);
        view_->setSketch(std::move(result.sketch));
    } else {
        view_->clearSketch();
    }
    showStatus();
    follow(); // the file may have changed meanwhile
    emit sketchShown();
}

// Its block offsets are those of the file as the editor has it.
bool NetworkSketchWindow::sketchIsCurrent() const {
    const EditorState& st = editor_.state();
    return shown_ && error_.empty() && shown_->first == st.AktFileName &&
           shown_->second == (st.fileStampKnown ? st.fileStamp : FileStamp{});
}

// The block the editor shows, if the sketch is of the file as the editor has it.
void NetworkSketchWindow::followShownStation() {
    const EditorState& st = editor_.state();
    std::optional<std::size_t> block;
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
    if (blocks.empty() || !sketchIsCurrent()) return;
    std::size_t next = blocks.front();
    if (const auto current = view_->highlightBlock()) {
        const auto it = std::find(blocks.begin(), blocks.end(), *current);
        if (it != blocks.end())
            next = blocks[static_cast<std::size_t>(it - blocks.begin() + 1) % blocks.size()];
    }
    const std::uint64_t offset = sketch.blockOffsets[next];
    const int entry = editor_.state().stationIndex.findOffset(static_cast<std::uint32_t>(offset));
    if (entry < 0) return;
    editor_.chooseStation(entry);
    if (editorChanged_) editorChanged_();
    follow();
}

QString NetworkSketchWindow::statusText() const {
    return status_->text();
}

QString NetworkSketchWindow::unreachableText() const {
    return unreachable_->isHidden() ? QString() : unreachable_->text();
}

void NetworkSketchWindow::showStatus() {
    unreachable_->hide();
    if (!error_.empty())
        showMessage(QString::fromUtf8(error_), true);
    else if (messageIsFailure_)
        message_->hide();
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
    status_->setText(QStringLiteral("%1 Punkte, %2 Standpunkte, %3 Linien, %4 nicht erreichbar; "
                                    "Ursprung: %5")
                         .arg(sketch.points.size())
                         .arg(stations)
                         .arg(sketch.lines.size())
                         .arg(sketch.unreachable.size())
                         .arg(QString::fromUtf8(origin_)));
    if (!sketch.unreachable.empty()) {
        QStringList names;
        for (std::size_t i = 0; i < sketch.unreachable.size() && i < kUnreachableShown; ++i)
            names << QString::fromUtf8(sketch.unreachable[i]);
        QString text = QStringLiteral("Nicht erreichbar: ") + names.join(QStringLiteral(", "));
        if (sketch.unreachable.size() > kUnreachableShown)
            text += QStringLiteral(" … (%1 weitere)")
                        .arg(sketch.unreachable.size() - kUnreachableShown);
        unreachable_->setText(text);
        unreachable_->show();
    }
}

void NetworkSketchWindow::showMessage(const QString& text, bool failure) {
    message_->setText(text);
    message_->setStyleSheet(failure ? QStringLiteral("color: rgb(200, 0, 0);") : QString());
    messageIsFailure_ = failure;
    message_->show();
}

void NetworkSketchWindow::saveAs(const QString& title, const QString& filter, const QString& suffix,
                                 bool (NetworkSketchWindow::*save)(const QString&)) {
    const QString file = QString::fromUtf8(editor_.state().AktFileName);
    const QFileInfo info(file);
    const QString proposal =
        file.isEmpty() ? QString() : info.dir().filePath(info.completeBaseName() + "." + suffix);
    const QString path = chooseSaveFile_
                             ? chooseSaveFile_(title, filter)
                             : QFileDialog::getSaveFileName(this, title, proposal, filter);
    if (path.isEmpty()) return;
    (this->*save)(path);
}

bool NetworkSketchWindow::savePng(const QString& path) {
    if (!view_->hasSketch()) {
        showMessage(QStringLiteral("Keine Netzskizze zum Speichern"), true);
        return false;
    }
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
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
    options.highlightBlock = view_->highlightBlock();
    try {
        writeSketchSvg(localPath(path), view_->sketch(), options);
    } catch (const KaloviraError& e) {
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
    follow();
}

bool NetworkSketchWindow::event(QEvent* e) {
    // The distance limit may have been changed in the parameters window meanwhile.
    if (e->type() == QEvent::WindowActivate) follow();
    return QWidget::event(e);
}

} // namespace kal
