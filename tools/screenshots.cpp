// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Renders the documentation pictures in docs/: the main window with the example open, the
// results panel after a data check, the knob question with its listing, the parameters window,
// the help window and the network sketch.
// Usage: screenshots EXAMPLE.BIN OUTDIR
#include "editor/widgets/UnitKaloviraMain.h"
#include "editor/widgets/UnitKaloviraPar.h"
#include "editor/widgets/help_window.h"
#include "editor/widgets/network_sketch_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTableView>
#include <QTimer>

#include <cstdio>

namespace {

// The dialog the next action opens is saved as `file` and answered with No.
void grabNextDialog(const QString& file) {
    QTimer::singleShot(500, [file] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->grab().save(file);
            dialog->close();
        } else {
            std::fprintf(stderr, "kein Dialog für %s\n", qPrintable(file));
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "Aufruf: screenshots BEISPIEL.BIN AUSGABEVERZEICHNIS\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    kal::TForm1 form((out + "/screenshots.INI").toStdString());
    form.resize(1180, 560);
    form.show();
    QApplication::processEvents();
    form.openFromArguments({argv[1]});
    form.action(kal::ToolButton::Lock)->trigger(); // unlocked: red texts, open padlock
    form.grid()->setCurrentIndex(form.grid()->model()->index(2, 2));
    QApplication::processEvents();
    form.grab().save(out + "/main-window.png");

    // The first station sees the knob target KN01 in its fifth row.
    form.grid()->setCurrentIndex(form.grid()->model()->index(5, 2));
    grabNextDialog(out + "/knob-question.png");
    form.action(kal::ToolButton::KnobCorrection)->trigger();

    form.action(kal::ToolButton::DataCheck)->trigger();
    QApplication::processEvents();
    form.grab().save(out + "/results-panel.png");

    form.action(kal::ToolButton::Parameters)->trigger();
    QApplication::processEvents();
    form.parametersWindow()->grab().save(out + "/parameters-window.png");

    // The sketch with the rays of the second occupation of 1002 highlighted.
    form.action(kal::ToolButton::LastStation)->trigger();
    for (int i = 0; i < 4; ++i)
        form.action(kal::ToolButton::PreviousStation)->trigger();
    form.networkSketchAction()->trigger();
    kal::NetworkSketchWindow* sketch = form.networkSketchWindow();
    sketch->resize(900, 640);
    QElapsedTimer waited;
    waited.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    while ((sketch->computing() || waited.elapsed() < 300) && waited.elapsed() < 10000);
    sketch->grab().save(out + "/network-sketch.png");

    form.showHelp();
    QApplication::processEvents();
    form.helpWindow()->grab().save(out + "/help-window.png");
    QFile::remove(out + "/screenshots.INI");
    return 0;
}
