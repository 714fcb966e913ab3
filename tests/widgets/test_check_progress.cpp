// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The data check in the Qt front end: the progress window that can be cancelled and the
// results panel that shows how many lines there are when not all of them are shown.
#include "editor/widgets/UnitKaloviraMain.h"
#include "editor/widgets/qt_user_interface.h"
#include "editor/widgets/results_panel.h"

#include "../editor/scripted_ui.h"
#include "../support/fixtures.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

using namespace kal;

class CheckProgressTest : public QObject {
    Q_OBJECT

  private slots:
    void cancelButtonStopsTheWorkAndTheWindowCloses() {
        QWidget window;
        QProgressBar bar;
        QtUserInterface ui(&window, &bar, {}, {});
        QVERIFY(ui.progressOrCancel(0, 10));
        auto* dialog = window.findChild<QProgressDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QPushButton* cancel = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QString("Abbrechen")) cancel = b;
        QVERIFY(cancel);
        QVERIFY(ui.progressOrCancel(3, 10));
        cancel->click();
        QVERIFY(!ui.progressOrCancel(4, 10));
        QVERIFY(ui.progressOrCancel(0, 0));
        QVERIFY(!window.findChild<QProgressDialog*>());
        // The next run starts without the old answer.
        QVERIFY(ui.progressOrCancel(0, 10));
        QVERIFY(ui.progressOrCancel(0, 0));
    }

    void panelShowsTheCountAndOffersTheWholeList() {
        // Six occupations with 50 targets of one name: far more lines than the panel keeps.
        kaltest::StationSpec st = kaltest::simpleStation("P", 0);
        for (int k = 0; k < 50; ++k) {
            kaltest::TargetSpec t;
            t.name = "T";
            t.hz1 = 10 + k;
            t.zd1 = 90 + k * 0.1;
            t.dist = 100 + k;
            st.targets.push_back(t);
        }
        kaltest::BinBuilder b;
        for (int i = 0; i < 6; ++i)
            b.station(st);
        kaltest::TempDir dir;
        kaltest::ScriptedUi ui;
        ui.files.push_back(dir.write("W.BIN", b.bytes()));
        TForm1 form(dir.path("W.INI").string(), &ui);
        form.show();
        form.action(ToolButton::Open)->trigger();
        form.action(ToolButton::DataCheck)->trigger();
        ResultsBox* box = form.resultsBox();
        QVERIFY(box->isVisible());
        QCOMPARE(box->memo()->blockCount(), static_cast<int>(kPanelLineLimit));
        QVERIFY(box->note()->isVisible());
        QVERIFY(box->note()->text().endsWith(" Zeilen, gezeigt werden die ersten 100000"));
        QVERIFY(box->saveAllButton()->isVisible());

        QTest::keyClick(box->memo(), Qt::Key_Escape);
        form.action(ToolButton::DataCheck)->trigger(); // the same list again: the note stays
        QVERIFY(box->saveAllButton()->isVisible());
        box->setNote({}, false);
        QVERIFY(!box->note()->isVisible());
        QVERIFY(!box->saveAllButton()->isVisible());
    }
};

QTEST_MAIN(CheckProgressTest)
#include "test_check_progress.moc"
