// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The network sketch window on a large generated network (see generated_network.h): the time
// from the toolbar button to the first complete drawing, and the repaints of panning and
// zooming. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
// Usage: bench_sketch_window [SIZE_MB]   (default 100)
#include "bench_support.h"
#include "editor/widgets/UnitKaloviraMain.h"
#include "editor/widgets/network_sketch_view.h"
#include "editor/widgets/network_sketch_window.h"
#include "generated_network.h"
#include "network/network_computation.h"
#include "network/network_sketch.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace kal;
using kalbench::seconds;

namespace {

// Answers the open dialog with the generated file; nothing else is asked.
class BenchUi : public UserInterface {
  public:
    explicit BenchUi(std::string path) : path_(std::move(path)) {}
    std::string chooseFile(const std::string&, const std::string&, const std::string&,
                           const std::string&) override {
        return path_;
    }
    bool ask(const std::string&) override { return false; }
    bool askDestructive(const std::string&) override { return false; }
    Answer askYesNoCancel(const std::string&) override { return Answer::Cancel; }
    void message(const std::string&) override {}
    void error(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void beep() override {}
    void setBusy(bool) override {}
    void progress(std::uint64_t, std::uint64_t, bool) override {}
    bool progressOrCancel(std::uint64_t, std::uint64_t) override { return true; }
    void showPanelNow() override {}

  private:
    std::string path_;
};

void send(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

struct Times {
    std::vector<double> ms;
    void add(std::chrono::steady_clock::time_point t0) { ms.push_back(seconds(t0) * 1000); }
    double median() {
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    }
    double max() const { return *std::max_element(ms.begin(), ms.end()); }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const double mb = argc > 1 ? std::atof(argv[1]) : 100.0;
    const std::string path = kalbench::tempBenchPath("bench_sketch_window");
    auto t0 = std::chrono::steady_clock::now();
    const int blocks = kalbench::generateNetwork(path, static_cast<std::uint64_t>(mb * 1e6));
    std::printf("file: %d station blocks, %.1f MB, written in %.2f s\n", blocks,
                static_cast<double>(std::filesystem::file_size(path)) / 1e6, seconds(t0));

    // The two steps of the computation alone, for comparison.
    t0 = std::chrono::steady_clock::now();
    const Network network = computeNetwork(path);
    const double coordinates = seconds(t0);
    t0 = std::chrono::steady_clock::now();
    const NetworkSketch alone = sketchOf(network);
    std::printf("alone: coordinates %.3f s, sketch of them %.3f s\n", coordinates, seconds(t0));

    QApplication app(argc, argv);
    BenchUi ui(path);
    TForm1 form((std::filesystem::temp_directory_path() / "bench_sketch_window.INI").string(), &ui);
    form.show();
    QApplication::processEvents();
    t0 = std::chrono::steady_clock::now();
    form.action(ToolButton::Open)->trigger();
    std::printf("open in the editor: %.2f s\n", seconds(t0));

    // Button to the first complete drawing: the window shows, the sketch is computed on a
    // worker, then drawn.
    t0 = std::chrono::steady_clock::now();
    form.networkSketchAction()->trigger();
    NetworkSketchWindow* window = form.networkSketchWindow();
    NetworkSketchView* view = window->view();
    QEventLoop idle; // the GUI thread waits as in the application, without spinning
    QObject::connect(window, &NetworkSketchWindow::sketchShown, &idle, &QEventLoop::quit);
    if (window->computing()) idle.exec();
    const double computed = seconds(t0);
    auto tPaint = std::chrono::steady_clock::now();
    view->repaint();
    const double firstPaint = seconds(tPaint);
    std::printf("sketch: %zu points, %zu lines, %zu blocks; view %dx%d\n",
                view->sketch().points.size(), view->sketch().lines.size(),
                view->sketch().blockOffsets.size(), view->width(), view->height());
    std::printf("first paint %.3f s after the button (computed %.3f s, drawn %.3f s; goal "
                "under 2 s)\n",
                computed + firstPaint, computed, firstPaint);

    // Panning: each move repaints the cached picture at its new place.
    const QPointF centre(view->width() / 2.0, view->height() / 2.0);
    Times pan;
    send(view, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    for (int i = 1; i <= 60; ++i) {
        const auto t = std::chrono::steady_clock::now();
        send(view, QEvent::MouseMove, centre + QPointF(4.0 * i, 2.0 * i), Qt::LeftButton);
        view->repaint();
        pan.add(t);
    }
    auto t = std::chrono::steady_clock::now();
    send(view, QEvent::MouseButtonRelease, centre + QPointF(240, 120), Qt::NoButton);
    view->repaint();
    const double afterPan = seconds(t) * 1000;
    std::printf("pan: repaint per move median %.2f ms, max %.2f ms; full drawing after "
                "release %.1f ms\n",
                pan.median(), pan.max(), afterPan);

    // Zooming in: the cached picture scaled at once, the full drawing once the wheel rests.
    Times zoom;
    for (int i = 0; i < 10; ++i) {
        t = std::chrono::steady_clock::now();
        QWheelEvent wheel(centre, view->mapToGlobal(centre), {}, {0, 120}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        view->repaint();
        zoom.add(t);
    }
    std::printf("zoom: repaint per wheel step median %.2f ms, max %.2f ms\n", zoom.median(),
                zoom.max());

    // The full drawing at rest, from the whole network to close up (after a short pan).
    for (double factor : {1.0, 4.0, 16.0, 64.0}) {
        view->fit();
        view->zoomAt(centre, factor);
        t = std::chrono::steady_clock::now();
        while (seconds(t) < 0.3)
            QApplication::processEvents(); // the zoom settles
        send(view, QEvent::MouseButtonPress, centre, Qt::LeftButton);
        send(view, QEvent::MouseMove, centre + QPointF(10, 0), Qt::LeftButton);
        send(view, QEvent::MouseButtonRelease, centre + QPointF(10, 0), Qt::NoButton);
        t = std::chrono::steady_clock::now();
        view->repaint();
        std::printf("full drawing at %4.0fx the fitted scale: %6.1f ms, %zu names\n", factor,
                    seconds(t) * 1000, view->labelledPoints().size());
    }
    view->fit();
    t = std::chrono::steady_clock::now();
    const QImage picture = view->picture(QSize(1000, 800), 2);
    std::printf("PNG picture %dx%d drawn in %.3f s\n", picture.width(), picture.height(),
                seconds(t));
    std::printf("peak memory: %ld KiB\n", kalbench::peakKiB());
    if (!std::getenv("KEEP"))
        std::filesystem::remove(path);
    else
        std::printf("%s\n", path.c_str());
    return 0;
}
