// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The Qt binding of the main window: clicks, cell edits, the popup menu and the results panel
// reach the editor logic, and its state reaches the controls.
#include "editor/widgets/UnitKaloviraMain.h"
#include "editor/widgets/UnitKaloviraPar.h"
#include "editor/widgets/results_panel.h"

#include "../editor/scripted_ui.h"
#include "../support/fixtures.h"

#include "editor/widgets/qt_user_interface.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QValidator>

using namespace kal;
using Answer = UserInterface::Answer;

namespace {

// Stands in for the application's own handling of a quit request, after the windows' own
// filters have seen it: the windows are closed and the event loop is not told to end.
class QuitWithoutEndingTheTest : public QObject {
  protected:
    // Returning true ends the handling of the event, so the application object never receives the
    // quit request. All else returns false and passes unchanged.
    bool eventFilter(QObject* watched, QEvent* e) override {
        // A filter on the application object sees the events of every object in its thread, hence
        // the check of the receiver as well as the type.
        if (watched != qApp || e->type() != QEvent::Quit) return false;
        QApplication::closeAllWindows();
        return true;
    }
};

} // namespace

// Works the main window from both sides: tests act on buttons, fields, cells and menus and read
// the editor's state, or let the editor change and read the controls. Each test gets a new window
// from init() and usually calls open() first, which leaves station A shown and the data locked.
// Those that edit then trigger the Lock action. Dialog answers come from ui and are queued
// beforehand, except in the last test, which uses real message boxes.
class MainWindowTest : public QObject {
    Q_OBJECT

    kaltest::TempDir dir;
    // The window keeps working with this object's address, so it has to outlive form and is
    // declared before it.
    kaltest::ScriptedUi ui;
    std::unique_ptr<TForm1> form;
    std::string path;

    // The name is queued first because trigger() runs the connected handler at once, and that is
    // when the dialog's answer is fetched.
    void open() {
        ui.files.push_back(path);
        form->action(ToolButton::Open)->trigger();
    }

    void makeForm() {
        // The new window is built before the assignment destroys an old one, so a test that makes
        // a second window resets form first.
        form = std::make_unique<TForm1>(dir.path("W.INI").string(), &ui);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

  private slots:
    void init() {
        kaltest::BinBuilder b;
        // Different numbers of targets tell the stations apart in the checks: the grid has one row
        // more than the station has targets, so A gives 3 rows and B gives 4.
        b.station(kaltest::simpleStation("A", 2)).station(kaltest::simpleStation("B", 3));
        path = dir.write("W.BIN", b.bytes());
        ui = kaltest::ScriptedUi();
        makeForm();
    }
    void cleanup() { form.reset(); }

    void startsLockedWithFileButtonsDisabled() {
        QCOMPARE(form->windowTitle(), QString("KALOVIRAEdit Ver.  2.02"));
        QVERIFY(!form->action(ToolButton::SaveStation)->isEnabled());
        QVERIFY(form->action(ToolButton::DataCheck)->isEnabled());
        QVERIFY(!form->action(ToolButton::ConvertVersion1)->isVisible());
        QCOMPARE(form->action(ToolButton::Open)->toolTip(),
                 QString::fromUtf8("Kalovira Datei  öffnen (Strg+O)"));
        QVERIFY(form->stationField(FieldEditPS)->isReadOnly());
    }

    void openButtonFillsCombosGridAndStatus() {
        open();
        QCOMPARE(form->stationCombo()->count(), 2);
        QCOMPARE(form->stationCombo()->currentText(), QString("A"));
        // The targets of all stations are listed together, 2 from A and 3 from B.
        QCOMPARE(form->targetCombo()->count(), 5);
        QCOMPARE(form->grid()->model()->rowCount(), 3);
        QCOMPARE(form->grid()->model()->index(1, 0).data().toString(), QString("T1"));
        QCOMPARE(form->stationField(FieldEditPSTemp)->text(), QString("12.5"));
        QVERIFY(form->action(ToolButton::SaveStation)->isEnabled());
        QCOMPARE(form->statusBar()->findChild<QLabel*>()->text(), QString("Standpunkt 1 von 2"));

        // Only emits the signal and does not move the combo's own index, so the handler has to go
        // by the number it is given.
        form->stationCombo()->activated(1);
        QCOMPARE(form->stationField(FieldEditPS)->text(), QString("B"));
        QCOMPARE(form->grid()->model()->rowCount(), 4);
    }

    void unlockingAllowsCellEditsThatReachTheRecord() {
        open();
        auto* grid = form->grid();
        // Checked while still locked, so the same cell proves below that unlocking is what makes
        // it editable.
        QVERIFY(!(grid->model()->flags(grid->model()->index(1, 12)) & Qt::ItemIsEditable));
        form->action(ToolButton::Lock)->trigger();
        QVERIFY(!form->editor().state().DataLocked);
        QVERIFY(!form->stationField(FieldEditPS)->isReadOnly());
        // This field stays read-only even when the data is unlocked.
        QVERIFY(form->stationField(FieldEditTag)->isReadOnly());
        QModelIndex cell = grid->model()->index(1, 12);
        QVERIFY(grid->model()->flags(cell) & Qt::ItemIsEditable);
        QCOMPARE(grid->model()->data(cell, Qt::ForegroundRole).value<QBrush>().color(),
                 QColor(Qt::red));

        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* line = grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(line);
        // Selects the old value so that the typed one replaces it.
        line->selectAll();
        QTest::keyClicks(line, "123.5");
        // No Enter is sent and the editor is still open. Row 0 holds the titles, so grid row 1
        // belongs to PZ[0].
        QCOMPARE(form->editor().state().PZ[0].dHz1, 123.5); // every keystroke goes through
        QVERIFY(form->editor().state().Modified);
        QCOMPARE(form->editor().state().AktRow, 1);

        QTest::keyClicks(form->stationField(FieldEditPSCode), "7");
        QCOMPARE(form->editor().state().PS.iCode, 7u);

        // Names take only what the file's code page holds.
        QString name = QString::fromUtf8("Kr\xC3\xB6te \xE4\xB8\xAD");
        // validate() takes both arguments by reference and may change them, so they have to be
        // variables.
        int pos = 0;
        QCOMPARE(form->stationField(FieldEditPS)->validator()->validate(name, pos),
                 QValidator::Invalid);
        // The euro sign is accepted though Latin-1 has no place for it, so a check against Latin-1
        // would be too narrow.
        name = QString::fromUtf8("Kr\xC3\xB6te \xE2\x82\xAC");
        QCOMPARE(form->stationField(FieldEditPS)->validator()->validate(name, pos),
                 QValidator::Acceptable);
    }

    void popupMenuInsertsATargetRow() {
        open();
        form->action(ToolButton::Lock)->trigger();
        QList<QAction*> items = form->popupMenu()->actions();
        // Guards the two index accesses that follow.
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0]->text(), QString::fromUtf8("Zielpunkt &einfügen"));
        QCOMPARE(items[1]->text(), QString::fromUtf8("Zielpunkt &löschen"));
        items[0]->trigger();
        QCOMPARE(form->grid()->model()->rowCount(), 4);
        // The shortcut has to do the same as the menu item: 3 rows become 4 by the menu and 5 by
        // the key.
        QTest::keyClick(form->grid(), Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(form->grid()->model()->rowCount(), 5);
    }

    void withoutAStationNothingCanBeInsertedOrTyped() {
        // Unlocked first, so that the missing station is the only reason left for refusing.
        form->action(ToolButton::Lock)->trigger();
        QVERIFY(form->stationField(FieldEditPSTemp)->isReadOnly());
        form->popupMenu()->actions()[0]->trigger();
        QTest::keyClick(form->grid(), Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(form->grid()->model()->rowCount(), 0);
        // One message for the menu and one for the key, in that order, and nothing else.
        QCOMPARE(ui.errors, (std::vector<std::string>{kNoStationShown, kNoStationShown}));
        QVERIFY(form->editor().state().AktFileName.empty());
    }

    void escapeEmptiesAndHidesTheResultsPanel() {
        open();
        form->action(ToolButton::DataCheck)->trigger();
        ResultsBox* box = form->resultsBox();
        QVERIFY(box->isVisible());
        QVERIFY2(box->title().startsWith(QString::fromUtf8(
                     "Messdatencheck W.BIN – Grenzwerte Hz 0.0050 gon, V 0.0050 gon")),
                 qPrintable(box->title()));
        // Puts in a known text, so the empty panel after Escape proves that it was cleared,
        // whatever the check had written.
        box->memo()->setPlainText("x");
        QTest::keyClick(box->memo(), Qt::Key_Escape);
        QVERIFY(!box->isVisible());
        QVERIFY(box->memo()->toPlainText().isEmpty());
    }

    void parametersWindowEditsTheLimits() {
        form->action(ToolButton::Parameters)->trigger();
        TForm2* params = form->parametersWindow();
        QVERIFY(params->isVisible());
        QCOMPARE(params->windowTitle(), QString("Programmparameter"));
        QCOMPARE(params->field(2)->text(), QString("    0.030"));
        // setText() does not count as typing for Qt, yet the limit has to follow at once, before
        // the window is closed.
        params->field(2)->setText("0.01");
        QCOMPARE(form->editor().limits().MaxDI, 0.01);
        params->close();
        QVERIFY(!params->isVisible());
        // Closing this window by itself writes the settings. The next test covers the case where
        // the whole program ends.
        QVERIFY(kaltest::readFile(dir.path("W.INI")).find("MAXDI=0.01") != std::string::npos);
    }
    void endingTheProgramDoesNotWriteTheSettings() {
        // The folder is shared by the tests, so a settings file left by an earlier one would spoil
        // the checks for its absence.
        std::filesystem::remove(dir.path("W.INI"));
        form->action(ToolButton::Parameters)->trigger();
        form->parametersWindow()->field(2)->setText("0.01");
        form->action(ToolButton::Quit)->trigger(); // the main window closes first
        QVERIFY(!form->isVisible());
        QApplication::closeAllWindows(); // what quitting then does with the windows left
        QVERIFY(!form->parametersWindow()->isVisible());
        QVERIFY(!std::filesystem::exists(dir.path("W.INI")));

        // A quit request while both windows are open.
        form.reset();
        QuitWithoutEndingTheTest quit;
        // Qt calls the filter installed last first. Installed before the window is made, this one
        // runs after any the window adds to the application.
        qApp->installEventFilter(&quit);
        makeForm();
        form->action(ToolButton::Parameters)->trigger();
        form->parametersWindow()->field(2)->setText("0.02");
        QEvent request(QEvent::Quit);
        // sendEvent() returns when the event has been handled, so the results can be checked
        // straight away.
        QCoreApplication::sendEvent(qApp, &request);
        // Taken off before the checks, because a failing one leaves the function at once.
        qApp->removeEventFilter(&quit);
        QVERIFY(!form->isVisible());
        QVERIFY(!form->parametersWindow()->isVisible());
        QVERIFY(!std::filesystem::exists(dir.path("W.INI")));
    }

    void titleMarksUnsavedEditsAndClosingAsks() {
        open();
        const QString title = form->windowTitle();
        QVERIFY(!title.contains('*'));
        form->action(ToolButton::Lock)->trigger();
        // The field shows 12.5 and the key is added at its end, which makes 12.53.
        QTest::keyClicks(form->stationField(FieldEditPSTemp), "3");
        QCOMPARE(form->windowTitle(), title + " *");

        form->action(ToolButton::Quit)->trigger(); // Abbrechen
        QVERIFY(form->isVisible());
        QCOMPARE(ui.questions.back(), std::string("Änderungen am Standpunkt A speichern?"));
        form->close(); // by the frame: asked again, Abbrechen again
        QVERIFY(form->isVisible());
        QCOMPARE(ui.questions.size(), std::size_t(2));
        // A cancelled quit must not be remembered: this action asks a third time, and the window
        // still has to be there afterwards.
        form->action(ToolButton::FirstStation)->trigger(); // still cancelled: no close follows
        QVERIFY(form->isVisible());

        ui.choices = {Answer::Yes};
        form->action(ToolButton::NextStation)->trigger();
        QCOMPARE(form->windowTitle(), title);
        QCOMPARE(form->stationField(FieldEditPS)->text(), QString("B"));
        QVERIFY(form->close()); // nothing unsaved: no question
        // Quit, close, first station and next station asked one question each. The last close
        // added none.
        QCOMPARE(ui.questions.size(), std::size_t(4));
        // The temperature of station A is read back from the file itself: 12.53 after Yes, where
        // the next test finds 12.5 after No.
        QCOMPARE(kaltest::f64At(kaltest::readFile(path), 40), 12.53);
    }

    void cancelledStationChoiceKeepsTheStationAndTheEdit() {
        open();
        form->action(ToolButton::Lock)->trigger();
        QTest::keyClicks(form->stationField(FieldEditPSTemp), "3");
        // Moves the combo to B as a real choice would before the signal is sent. Without this,
        // index 0 would prove nothing, as it would never have changed.
        form->stationCombo()->setCurrentIndex(1); // the user picks B: Abbrechen
        form->stationCombo()->activated(1);
        QCOMPARE(form->stationCombo()->currentIndex(), 0);
        QCOMPARE(form->stationField(FieldEditPS)->text(), QString("A"));
        QCOMPARE(form->stationField(FieldEditPSTemp)->text(), QString("12.53"));
        QVERIFY(form->windowTitle().endsWith(" *"));

        // No gives up the edit and goes on to B, while the cancelled choice before it kept both.
        ui.choices = {Answer::No};
        form->stationCombo()->setCurrentIndex(1);
        form->stationCombo()->activated(1);
        QCOMPARE(form->stationField(FieldEditPS)->text(), QString("B"));
        QVERIFY(!form->windowTitle().endsWith(" *"));
        QCOMPARE(kaltest::f64At(kaltest::readFile(path), 40), 12.5);
    }

    void cellEditsMarkTheTitleToo() {
        open();
        form->action(ToolButton::Lock)->trigger();
        auto* grid = form->grid();
        QModelIndex cell = grid->model()->index(1, 12);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* line = grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(line);
        QTest::keyClicks(line, "1");
        QVERIFY(form->windowTitle().endsWith(" *"));
    }

    void threeWayQuestionHasGermanButtons() {
        QtUserInterface qtUi(form.get(), nullptr, {}, {});
        QStringList texts;
        auto answerWith = [&](QMessageBox::StandardButton which) {
            // Runs once the question has opened its own event loop, so it is set up before each
            // question and serves for one only. The button is copied because the timer fires after
            // this lambda has returned.
            QTimer::singleShot(0, [&texts, which] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                texts.clear();
                for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                    texts << box->button(b)->text();
                // NoButton marks the case that presses Escape, which has to count as Abbrechen.
                if (which == QMessageBox::NoButton)
                    QTest::keyClick(box, Qt::Key_Escape);
                else
                    box->button(which)->click();
            });
        };
        answerWith(QMessageBox::Yes);
        QCOMPARE(qtUi.askYesNoCancel("Frage?"), Answer::Yes);
        QCOMPARE(texts, (QStringList{"Ja", "Nein", "Abbrechen"}));
        answerWith(QMessageBox::No);
        QCOMPARE(qtUi.askYesNoCancel("Frage?"), Answer::No);
        answerWith(QMessageBox::Cancel);
        QCOMPARE(qtUi.askYesNoCancel("Frage?"), Answer::Cancel);
        answerWith(QMessageBox::NoButton);
        QCOMPARE(qtUi.askYesNoCancel("Frage?"), Answer::Cancel);
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
