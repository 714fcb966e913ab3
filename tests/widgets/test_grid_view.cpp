// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The target grid as a surveyor works in it: the titles stay and never become the current
// row, dragged column borders last until the next station, the names stay in sight when
// scrolling sideways, and Zielpunktwahl marks the target it jumps to.
#include "editor/widgets/UnitKaloviraMain.h"

#include "editor/display_data.h"

#include "../editor/scripted_ui.h"
#include "../support/fixtures.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

using namespace kal;

class GridViewTest : public QObject {
    Q_OBJECT

    kaltest::TempDir dir;
    kaltest::ScriptedUi ui;
    std::unique_ptr<TForm1> form;

    QTableView* grid() const { return form->grid(); }
    QModelIndex cell(int row, int col) const { return grid()->model()->index(row, col); }

  private slots:
    void init() {
        // A has 40 targets T1..T40, B three, T1..T3 again.
        ui = kaltest::ScriptedUi();
        ui.files.push_back(dir.write("G.BIN", kaltest::BinBuilder()
                                                  .station(kaltest::simpleStation("A", 40))
                                                  .station(kaltest::simpleStation("B", 3))
                                                  .bytes()));
        form = std::make_unique<TForm1>(dir.path("G.INI").string(), &ui);
        form->resize(700, 420);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->action(ToolButton::Open)->trigger();
        form->action(ToolButton::Lock)->trigger(); // unlocked: Ctrl+Delete asks
        grid()->setFocus();
    }
    void cleanup() { form.reset(); }

    void titleRowNeverBecomesCurrent_data() {
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("key"); // 0: a click on a column title
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Up from row 1") << 1 << int(Qt::Key_Up) << 0;
        QTest::newRow("PageUp from row 5") << 5 << int(Qt::Key_PageUp) << 0;
        QTest::newRow("Ctrl+Home from row 12")
            << 12 << int(Qt::Key_Home) << int(Qt::ControlModifier);
        QTest::newRow("click on a title") << 1 << 0 << 0;
    }
    void titleRowNeverBecomesCurrent() {
        QFETCH(int, startRow);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        grid()->setCurrentIndex(cell(startRow, 3));
        if (key == 0) {
            QHeaderView* titles = grid()->horizontalHeader();
            QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                              QPoint(titles->sectionViewportPosition(3) + 5, 5));
        } else {
            QTest::keyClick(grid(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        }
        QCOMPARE(grid()->currentIndex().row(), 1);
        QCOMPARE(form->editor().state().AktRow, 1);
        // The titles stay in sight above the rows however far down the grid is scrolled.
        grid()->scrollToBottom();
        QVERIFY(grid()->horizontalHeader()->isVisible());
        QCOMPARE(grid()->model()->headerData(0, Qt::Horizontal).toString(), QString("Zielpunkt"));
        QVERIFY(grid()->isRowHidden(0));
        // Deleting a target acts on the current row.
        QTest::keyClick(grid(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(ui.questions.back(), std::string("Zielpunkt T1 löschen"));
    }

    void draggedColumnWidthLastsUntilTheNextStation() {
        QHeaderView* titles = grid()->horizontalHeader();
        const int computed = grid()->columnWidth(2);
        const int border = titles->sectionViewportPosition(2) + titles->sectionSize(2) - 1;
        QTest::mousePress(titles->viewport(), Qt::LeftButton, {}, QPoint(border, 5));
        QTest::mouseMove(titles->viewport(), QPoint(border + 60, 5));
        QTest::mouseRelease(titles->viewport(), Qt::LeftButton, {}, QPoint(border + 60, 5));
        QCOMPARE(grid()->columnWidth(2), computed + 60);

        grid()->setCurrentIndex(cell(1, 2));
        QTest::keyClick(grid(), Qt::Key_Down); // every key release refreshes the window
        QTest::keyClick(grid(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(grid()->columnWidth(2), computed + 60);

        form->action(ToolButton::NextStation)->trigger();
        form->action(ToolButton::PreviousStation)->trigger();
        QCOMPARE(grid()->columnWidth(2), computed); // a new display measures afresh
    }

    void nameColumnStaysInSightWhenScrollingSideways() {
        QTableView* names = form->gridNames();
        QVERIFY(names->isVisible());
        QCOMPARE(names->columnWidth(0), grid()->columnWidth(0));
        for (int c = 1; c < grid()->model()->columnCount(); ++c)
            QVERIFY(names->isColumnHidden(c));
        const QPoint at = names->mapTo(form.get(), QPoint(0, 0));

        // The name column's border is dragged in the names' own titles.
        QHeaderView* nameTitle = names->horizontalHeader();
        const int wide = names->columnWidth(0) + 30, border = names->columnWidth(0) - 1;
        QTest::mousePress(nameTitle->viewport(), Qt::LeftButton, {}, QPoint(border, 5));
        QTest::mouseMove(nameTitle->viewport(), QPoint(border + 30, 5));
        QTest::mouseRelease(nameTitle->viewport(), Qt::LeftButton, {}, QPoint(border + 30, 5));
        QCOMPARE(names->columnWidth(0), wide);
        QCOMPARE(grid()->columnWidth(0), wide);
        QCOMPARE(names->width(), wide);

        QScrollBar* sideways = grid()->horizontalScrollBar();
        QVERIFY(sideways->maximum() > 0); // the 700-pixel window does not show all columns
        sideways->setValue(sideways->maximum());
        QCOMPARE(names->mapTo(form.get(), QPoint(0, 0)), at);
        QCOMPARE(names->visualRect(cell(5, 0)).left(), 0);
        QVERIFY(grid()->visualRect(cell(5, 0)).right() < 0); // the table's own went away

        // Moving left from the first column after the names brings it out from under them.
        grid()->setCurrentIndex(cell(5, 2));
        grid()->scrollTo(cell(5, 2));
        QTest::keyClick(grid(), Qt::Key_Left);
        QCOMPARE(grid()->currentIndex(), cell(5, 1));
        QVERIFY(grid()->visualRect(cell(5, 1)).left() >= names->columnWidth(0));

        // A name is typed into the view that shows it, and the row stays put vertically.
        grid()->verticalScrollBar()->setValue(grid()->verticalScrollBar()->maximum());
        QCOMPARE(names->verticalScrollBar()->value(), grid()->verticalScrollBar()->value());
        QTest::keyClick(grid(), Qt::Key_Left);
        QCOMPARE(grid()->currentIndex().column(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        auto* line = names->viewport()->findChild<QLineEdit*>();
        QVERIFY(line);
        QVERIFY(line->isVisible());
        QCOMPARE(gridCellText(form->editor().state(), 5, 0), std::string("x"));
    }

    void zielpunktwahlMarksTheTargetRow_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("station");
        QTest::addColumn<int>("row");
        QTest::newRow("second target of the second station") << 41 << "B" << 2;
        QTest::newRow("last target far down") << 39 << "A" << 40;
    }
    void zielpunktwahlMarksTheTargetRow() {
        QFETCH(int, entry);
        QFETCH(QString, station);
        QFETCH(int, row);
        if (station == "A") form->action(ToolButton::LastStation)->trigger();
        QComboBox* targets = form->targetCombo();
        targets->setCurrentIndex(entry);
        emit targets->activated(entry);
        QCOMPARE(form->stationCombo()->currentText(), station);
        QCOMPARE(grid()->currentIndex().row(), row);
        QCOMPARE(form->editor().state().AktRow, row);
        QVERIFY(grid()->viewport()->rect().intersects(grid()->visualRect(cell(row, 0))) ||
                form->gridNames()->viewport()->rect().contains(
                    form->gridNames()->visualRect(cell(row, 0))));
    }
};

QTEST_MAIN(GridViewTest)
#include "test_grid_view.moc"
