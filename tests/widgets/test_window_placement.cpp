// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Where the sketch window opens: beside the main window where the screen has room, else over
// its centre below its toolbar; on the screen, its frame included, whatever the screen's size.
#include "editor/widgets/UnitKaloviraMain.h"
#include "editor/widgets/network_sketch_window.h"
#include "editor/widgets/window_placement.h"

#include "../editor/scripted_ui.h"
#include "../support/fixtures.h"

#include <QAction>
#include <QTest>
#include <QToolBar>

using namespace kal;

class WindowPlacementTest : public QObject {
    Q_OBJECT

  private slots:
    void sketchWindowFitsTheScreenAndLeavesTheToolbarFree_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<bool>("beside");
        // The main window centred as at start, 800 x 480 inside a frame of an openbox title bar.
        QTest::newRow("1366 x 768") << QRect(0, 0, 1366, 768) << false;
        QTest::newRow("1600 x 1000") << QRect(0, 0, 1600, 1000) << false;
        QTest::newRow("1366 x 768 below a panel") << QRect(0, 30, 1366, 738) << false;
        QTest::newRow("3840 x 2160") << QRect(0, 0, 3840, 2160) << true;
    }
    void sketchWindowFitsTheScreenAndLeavesTheToolbarFree() {
        QFETCH(QRect, screen);
        QFETCH(bool, beside);
        const QMargins frame(1, 22, 1, 1);
        QRect main(QPoint(), QSize(802, 503));
        main.moveCenter(screen.center());
        const int toolbarBottom = main.top() + 22 + 31;
        const QSize wanted(900, 700);
        const QRect placed = placeBesideMainWindow(main, toolbarBottom, screen, frame, wanted);
        const QRect framed = placed.marginsAdded(frame);
        QVERIFY2(screen.contains(framed), qPrintable(QString("%1,%2 %3x%4")
                                                         .arg(placed.x())
                                                         .arg(placed.y())
                                                         .arg(placed.width())
                                                         .arg(placed.height())));
        QCOMPARE(placed.width(), 900);
        QVERIFY(placed.height() <= 700);
        QVERIFY(placed.height() >= 400); // still a useful sketch
        if (beside) {
            QVERIFY(!framed.intersects(main));
            QCOMPARE(placed.height(), 700);
        } else {
            QVERIFY(framed.top() >= toolbarBottom); // the toolbar stays free
            QVERIFY(framed.left() <= main.center().x() && framed.right() >= main.center().x());
        }
    }

    // The window itself, opened from the toolbar of a main window on a screen of any size,
    // lies within the screen and not over the toolbar.
    void theSketchWindowIsPlacedWhenItOpens() {
        kaltest::TempDir dir;
        kaltest::ScriptedUi ui;
        TForm1 form(dir.path("P.INI").string(), &ui);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.networkSketchAction()->trigger();
        NetworkSketchWindow* sketch = form.networkSketchWindow();
        QVERIFY(sketch && sketch->isVisible());
        const QRect screen = form.screen()->availableGeometry();
        QVERIFY(screen.contains(sketch->frameGeometry()));
        auto* bar = form.findChild<QToolBar*>("ToolBar1");
        const int toolbarBottom = bar->mapToGlobal(QPoint(0, bar->height())).y();
        const QRect toolbar(bar->mapToGlobal(QPoint(0, 0)),
                            QPoint(form.frameGeometry().right(), toolbarBottom - 1));
        QVERIFY(!sketch->frameGeometry().intersects(toolbar));
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "test_window_placement.moc"
