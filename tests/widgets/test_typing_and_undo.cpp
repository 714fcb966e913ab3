// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// What the surveyor types and takes back in the window: a key acts once wherever the grid has
// the focus, a text that is no number is marked and stops the save, Ctrl+Z and Ctrl+Y reach
// the editor from every field, the undo button's menu tells what of the file can be taken
// back, reading a changed file again keeps the typed edits, and the results panel belongs to
// the file it was made from.
#include "editor/widgets/UnitKaloviraMain.h"
#include "editor/widgets/grid_table_model.h"
#include "editor/widgets/results_panel.h"

#include "editor/display_data.h"
#include "measurement/station_delete.h"

#include "../editor/scripted_ui.h"
#include "../support/fixtures.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

using namespace kal;

// Drives a shown TForm1 with key events and triggered actions and compares the outcome in the
// widgets, in the editor state behind st() and in the bytes of T.BIN. Before each test init()
// writes a fresh file with the stations A, B and C, opens it and releases the lock; cleanup()
// destroys the window afterwards. The scripted ui takes the place of the dialogs: answers are
// queued in it beforehand, and the errors, questions and messages it collects are compared
// afterwards. A function ending in _data supplies the rows for the test of the same name.
class TypingAndUndoTest : public QObject {
    Q_OBJECT

    kaltest::TempDir dir;
    // The window is given the address of this object, so it is declared before form: members are
    // destroyed in reverse order and the window goes first.
    kaltest::ScriptedUi ui;
    std::unique_ptr<TForm1> form;
    std::string path;

    const EditorState& st() const { return form->editor().state(); }
    QTableView* grid() const { return form->grid(); }
    QString status() const { return form->statusBar()->findChild<QLabel*>()->text(); }
    // The view that holds cell (row, col): the name column has its own.
    QTableView* viewOf(int col) const { return col == 0 ? form->gridNames() : form->grid(); }
    // The current cell is set through grid() even for column 0; only the focus goes to the view
    // that shows the column. A failed comparison here marks the test as failed but returns only
    // from this helper.
    void focusCell(int row, int col) {
        grid()->setCurrentIndex(grid()->model()->index(row, col));
        viewOf(col)->setFocus();
        QCOMPARE(QApplication::focusWidget(), viewOf(col));
    }

  private slots:
    void init() {
        // A with 3 targets at 0, B with 2 at 563, C with 1 at 973.
        ui = kaltest::ScriptedUi();
        // The offsets give the block sizes: A takes 563 bytes with 3 targets and B 973 - 563 = 410
        // with 2, so a target takes 153 bytes and the station header 563 - 3 * 153 = 104. The
        // offsets used in the tests below rest on these sizes.
        path = dir.write("T.BIN", kaltest::BinBuilder()
                                      .station(kaltest::simpleStation("A", 3))
                                      .station(kaltest::simpleStation("B", 2))
                                      .station(kaltest::simpleStation("C", 1))
                                      .bytes());
        form = std::make_unique<TForm1>(dir.path("T.INI").string(), &ui);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->openFile(path);
        // The tests type into the fields, so the lock has to be released first.
        form->action(ToolButton::Lock)->trigger();
    }
    // The window must be gone before the next init() assigns a new ScriptedUi to the object it
    // points to.
    void cleanup() { form.reset(); }

    void oneKeyOneAction_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("in the name column") << 0 << false;
        QTest::newRow("in the scrolling part") << 5 << false;
        QTest::newRow("from the context menu") << 0 << true;
    }
    void oneKeyOneAction() {
        QFETCH(int, col);
        QFETCH(bool, byMenu);
        focusCell(1, col);
        // Two answers wait although one question is expected: a key that acted twice would find
        // the second answer and leave a second entry in ui.destructive.
        ui.answers = {true, true};
        if (byMenu)
            form->popupMenu()->actions().at(1)->trigger();
        else
            QTest::keyClick(viewOf(col), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(ui.destructive, std::vector<std::string>{"Zielpunkt T1 löschen"});
        // Row 0 is not a target: A's 3 targets made 4 rows, and 3 are left after the deletion.
        QCOMPARE(st().grid.rowCount(), 3);
        // With A's old block gone, B (410 bytes) and C (257 bytes) fill 0 to 666, so the shortened
        // A starts at 667. Its target count lies 28 bytes into the header.
        QCOMPARE(kaltest::u32At(kaltest::readFile(path), 667 + 28), 2u); // A, moved, 2 targets

        focusCell(1, col);
        if (byMenu)
            form->popupMenu()->actions().at(0)->trigger();
        else
            QTest::keyClick(viewOf(col), Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(st().grid.rowCount(), 4);

        // The window's keys act once too.
        focusCell(1, col);
        // The spy counts from its construction on, so it is set up right before the key is sent.
        QSignalSpy saves(form->action(ToolButton::SaveStation), &QAction::triggered);
        QTest::keyClick(viewOf(col), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saves.count(), 1);
        QCOMPARE(form->editor().statusText(), std::string("Standpunkt gespeichert"));
        focusCell(1, col);
        // A table view by itself uses this key to move the current row. Here it has to change the
        // station, and by one step: acting twice would end at 3 of 3.
        QTest::keyClick(viewOf(col), Qt::Key_PageDown);
        QCOMPARE(status(), QString("Standpunkt 2 von 3"));
        focusCell(1, col);
        QTest::keyClick(viewOf(col), Qt::Key_PageUp);
        QCOMPARE(status(), QString("Standpunkt 1 von 3"));
    }

    void textThatIsNoNumberIsMarkedAndStopsTheSave() {
        QLineEdit* druck = form->stationField(FieldEditPSDruck);
        druck->selectAll();
        QTest::keyClicks(druck, "12a");
        QCOMPARE(druck->palette().color(QPalette::Base), kMarkedBackground);
        QCOMPARE(druck->toolTip(), QString::fromUtf8("„12a“ ist keine Zahl"));
        QCOMPARE(status(), QString::fromUtf8("Druck: „12a“ ist keine Zahl"));
        // Read before the save is tried, so that the comparison below proves that the refused save
        // left every byte as it was.
        const std::string before = kaltest::readFile(path);
        QTest::keyClick(druck, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ui.errors.size(), std::size_t(1));
        QVERIFY(ui.errors[0].find("Druck: „12a“ ist keine Zahl") != std::string::npos);
        QCOMPARE(kaltest::readFile(path), before);

        // The decimal comma of a German keyboard goes in as the point.
        druck->selectAll();
        QTest::keyClicks(druck, "1011,5");
        QCOMPARE(druck->text(), QString("1011.5"));
        // The valid number reaches the state while typing, and the tooltip and the status line
        // lose the complaint about the earlier text.
        QCOMPARE(st().PS.dLuftDruck, 1011.5);
        QVERIFY(druck->toolTip().isEmpty());
        QCOMPARE(status(), QString("Standpunkt 1 von 3"));

        // In a cell the editor is marked while the text is typed.
        focusCell(1, 9);
        grid()->edit(grid()->currentIndex());
        // The view creates the cell editor as a child of its viewport; a null pointer here means
        // that no editor was opened.
        auto* line = grid()->viewport()->findChild<QLineEdit*>();
        QVERIFY(line);
        line->selectAll();
        QTest::keyClicks(line, "0.0a");
        QCOMPARE(line->palette().color(QPalette::Base), kMarkedBackground);
        QCOMPARE(line->text(), QString("0.0a")); // what is typed stays while the row follows
        // Return ends the editing, so from here on the text and the mark have to come from the
        // model instead of the line edit.
        QTest::keyClick(line, Qt::Key_Return);
        const QModelIndex exz = grid()->model()->index(1, 9);
        QCOMPARE(exz.data().toString(), QString("0.0a"));
        QCOMPARE(exz.data(Qt::BackgroundRole).value<QBrush>().color(), kMarkedBackground);
    }

    void undoAndRedoReachTheEditorFromEveryField() {
        QLineEdit* temp = form->stationField(FieldEditPSTemp);
        temp->selectAll();
        QTest::keyClicks(temp, "20");
        QCOMPARE(form->action(ToolButton::Undo)->toolTip(),
                 QString::fromUtf8("Rückgängig: Eingabe t°C (Strg+Z)"));
        // A line edit has an undo of its own on this key. The state is compared as well as the
        // text, because the editor's undo has to run. One press takes back both typed characters,
        // from 20 to 12.5 and not to 2.
        QTest::keyClick(temp, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(temp->text(), QString("12.5"));
        QCOMPARE(st().PS.dTemperatur, 12.5);
        QVERIFY(!form->windowTitle().endsWith(" *"));
        QTest::keyClick(temp, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(temp->text(), QString("20"));
        // The same step is now undone from the name column and redone from the grid, so the
        // temperature goes from 20 to 12.5 and back to 20.
        QTest::keyClick(form->gridNames(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(temp->text(), QString("12.5"));
        QTest::keyClick(grid(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(st().PS.dTemperatur, 20.0);
    }

    // A cell editor: Escape gives the cell back what it held, Ctrl+Z takes the typing back and
    // closes the editor, so that what it shows cannot be stored again.
    void typingInACellIsTakenBackByEscapeAndByCtrlZ_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("Ctrl+Z") << false;
    }
    void typingInACellIsTakenBackByEscapeAndByCtrlZ() {
        QFETCH(bool, escape);
        focusCell(1, 8);
        grid()->edit(grid()->currentIndex());
        auto* line = grid()->viewport()->findChild<QLineEdit*>();
        QVERIFY(line);
        line->selectAll();
        QTest::keyClicks(line, "150");
        // The value is in the state while the cell editor is still open, so closing the editor is
        // not enough: Escape too has to bring back 101, not an intermediate 15.
        QCOMPARE(st().PZ[0].dDist, 150.0);
        if (escape)
            QTest::keyClick(line, Qt::Key_Escape);
        else
            QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
        // The view deletes a closed editor later, from the event loop, so the check has to be
        // retried while events are processed.
        QTRY_VERIFY(!grid()->viewport()->findChild<QLineEdit*>());
        QCOMPARE(st().PZ[0].dDist, 101.0);
        QCOMPARE(grid()->model()->index(1, 8).data().toString(), QString("  101.000"));
        QVERIFY(!form->windowTitle().endsWith(" *"));
    }

    void theUndoMenuTellsWhatOfTheFileCanBeTakenBack() {
        QMenu* menu = form->undoMenu();
        QAction* fileUndo = form->fileUndoAction();
        // The entry's text and state are brought up to date when the menu opens, so it has to be
        // shown again after every change before fileUndo is examined.
        auto showMenu = [&] {
            menu->popup(QPoint(0, 0)); // fills it
            menu->hide();
        };
        showMenu();
        QVERIFY(!fileUndo->isEnabled());
        // The value does not matter here; the station only has to differ so that the save changes
        // the file.
        QTest::keyClicks(form->stationField(FieldEditPSTemp), "1");
        form->action(ToolButton::SaveStation)->trigger();
        showMenu();
        QVERIFY(fileUndo->isEnabled());
        QCOMPARE(fileUndo->text(),
                 QString::fromUtf8("Dateiänderung zurücknehmen: Speichern des Standpunkts A …"));

        // Called on the path directly, past the editor, which therefore has to notice the change
        // by itself. 973 is the offset of C.
        DeleteStandpunkt(path, 973); // another program
        showMenu();
        QVERIFY(!fileUndo->isEnabled());
        QVERIFY(fileUndo->text().endsWith(
            QString::fromUtf8("die Datei wurde seither von einem anderen Programm geändert")));
    }

    void readingAChangedFileAgainKeepsTheTypedEdits() {
        QLineEdit* druck = form->stationField(FieldEditPSDruck);
        druck->selectAll();
        QTest::keyClicks(druck, "1011,5");
        focusCell(1, 8);
        grid()->edit(grid()->currentIndex());
        auto* line = grid()->viewport()->findChild<QLineEdit*>();
        QVERIFY(line);
        line->selectAll();
        QTest::keyClicks(line, "266,5");
        QTest::keyClick(line, Qt::Key_Return);
        // C lies behind A, so removing it leaves A at offset 0, where the last checks look for it.
        DeleteStandpunkt(path, 973); // another program removes C

        ui.answers = {true}; // read the file again
        // This first save does not write the edits: it reports an error, asks, reads the file
        // again and puts the typed values back. They stay unsaved, as the star in the title shows,
        // until the second save below.
        form->action(ToolButton::SaveStation)->trigger();
        QVERIFY(!ui.errors.empty());
        QVERIFY(ui.questions.back().find("werden danach wieder eingetragen") != std::string::npos);
        QCOMPARE(druck->text(), QString("1011.5"));
        QCOMPARE(grid()->model()->index(1, 8).data().toString(), QString("  266.500"));
        QVERIFY(form->windowTitle().endsWith(" *"));
        QCOMPARE(ui.messages.size(), std::size_t(1));
        QVERIFY(ui.messages[0].find("sind wieder eingetragen und noch nicht gespeichert") !=
                std::string::npos);

        // The error of the first attempt is still in the list and would hide whether the second
        // one succeeds.
        ui.errors.clear();
        form->action(ToolButton::SaveStation)->trigger();
        QVERIFY(ui.errors.empty());
        const std::string file = kaltest::readFile(path);
        QCOMPARE(kaltest::f64At(file, 32), 1011.5);
        // 104 bytes of header lead to A's first target, and the distance lies 20 + 96 = 116 bytes
        // into it, at 220 in the file.
        QCOMPARE(kaltest::f64At(file, 104 + 20 + 96), 266.5);
    }

    void theResultsPanelBelongsToItsFile() {
        ResultsBox* box = form->resultsBox();
        form->action(ToolButton::DataCheck)->trigger();
        QVERIFY(box->isVisible());
        QVERIFY(box->title().startsWith(QString::fromUtf8("Messdatencheck T.BIN – Grenzwerte")));

        // Escape closes it from the grid too; in an open cell editor it ends the editing first.
        focusCell(1, 5);
        grid()->edit(grid()->currentIndex());
        QVERIFY(grid()->viewport()->findChild<QLineEdit*>());
        QTest::keyClick(grid()->viewport()->findChild<QLineEdit*>(), Qt::Key_Escape);
        // The next Escape is meant for the grid, so the cell editor must be gone before it is
        // sent.
        QTRY_VERIFY(!grid()->viewport()->findChild<QLineEdit*>());
        QVERIFY(box->isVisible());
        QTest::keyClick(grid(), Qt::Key_Escape);
        QVERIFY(!box->isVisible());

        // The panel is opened again so that it is the change of file, not Escape, that hides and
        // empties it.
        form->action(ToolButton::DataCheck)->trigger();
        QVERIFY(box->isVisible());
        form->openFile(dir.write(
            "O.BIN", kaltest::BinBuilder().station(kaltest::simpleStation("O", 1)).bytes()));
        QVERIFY(!box->isVisible());
        QVERIFY(box->memo()->toPlainText().isEmpty());
        form->action(ToolButton::DataCheck)->trigger();
        QVERIFY(box->title().startsWith(QString::fromUtf8("Messdatencheck O.BIN")));
    }
};

// Supplies main() with the application object that widgets need. The moc output is included after
// the class because Q_OBJECT is used in a source file, not in a header.
QTEST_MAIN(TypingAndUndoTest)
#include "test_typing_and_undo.moc"
