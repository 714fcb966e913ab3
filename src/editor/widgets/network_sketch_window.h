#pragma once
// "Netzskizze": a tool window beside the main window with the sketch of the open file. It
// follows the editor: a change of the file (save, delete, append, another file) computes the
// sketch anew off the GUI thread, the station shown is highlighted, and a click on a station
// shows it in the editor.
#include "io/file_stamp.h"
#include "network/network_sketch.h"

#include <QFutureWatcher>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

class QLabel;
class QPushButton;

namespace kal {

class Editor;
class NetworkSketchView;

// What one computation of the sketch gives: the sketch, or the message why there is none.
struct ComputedSketch {
    std::string path;
    FileStamp stamp;
    NetworkSketch sketch;
    std::string origin; // UTF-8
    std::string error;  // UTF-8, empty on success
};

class NetworkSketchWindow : public QWidget {
    Q_OBJECT
  public:
    // `editorChanged` is called after the window changed what the editor shows.
    NetworkSketchWindow(Editor& editor, std::function<void()> editorChanged,
                        QWidget* parent = nullptr);
    ~NetworkSketchWindow() override;

    // Catches up with the editor: computes anew when its file changed, highlights the station
    // shown, takes over the distance limit. Cheap when nothing changed; a hidden window
    // waits until it is shown.
    void follow();

    NetworkSketchView* view() const { return view_; }
    QString statusText() const;
    QString unreachableText() const;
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
    void start(const std::string& path, const FileStamp& stamp);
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
    QLabel* unreachable_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* saveSvgButton_ = nullptr;
    QPushButton* savePngButton_ = nullptr;

    QFutureWatcher<std::shared_ptr<ComputedSketch>> watcher_;
    // The file of the sketch shown, and of the computation running.
    std::optional<std::pair<std::string, FileStamp>> shown_, running_;
    std::string origin_;
    std::string error_;
    bool messageIsFailure_ = false;
    std::unordered_map<std::uint64_t, std::size_t> blockAtOffset_;
};

} // namespace kal
