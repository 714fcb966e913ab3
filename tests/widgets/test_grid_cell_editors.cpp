// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The grid's in-place editors: texts limited to what the file's fields hold, numbers free.
#include "editor/widgets/UnitKaloviraMain.h"

#include "../editor/scripted_ui.h"
#include "../support/fixtures.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QValidator>

using namespace kal;

class GridCellEditorsTest : public QObject {
    Q_OBJECT

    kaltest::TempDir dir;
    kaltest::ScriptedUi ui;
    std::unique_ptr<TForm1> form;

    // Key presses carrying any character, as a keyboard layout delivers them.
    static void type(QWidget* w, const QString& text) {
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
        }
    }

    int columnTitled(const QString& title) const {
        QAbstractItemModel* m = form->grid()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->index(0, c).data().toString() == title) return c;
        return -1;
    }

  private slots:
    void init() {
        ui.files.push_back(dir.write(
            "G.BIN", kaltest::BinBuilder().station(kaltest::simpleStation("A", 1)).bytes()));
        form = std::make_unique<TForm1>(dir.path("G.INI").string(), &ui);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->action(ToolButton::Open)->trigger();
        form->action(ToolButton::Lock)->trigger(); // unlock
    }
    void cleanup() { form.reset(); }

    void textCellsTakeOnlyWhatTheFileHolds() {
        const struct {
            const char* title;
            int maxLength; // 0: a number cell, not limited
            bool checked;  // a validator sees every keystroke
            const char* typed;
            const char* shown; // the editor's text afterwards
        } cases[] = {
            {"Zielpunkt", 16, true, "Pü中ABCDEFGHIJKLMNOPQR", "PüABCDEFGHIJKLMN"},
            {"Bemerkung", 20, true, "Gauß an der Mauer ABCDEF", "Gauß an der Mauer AB"},
            {"Code", 0, false, "12", "12"},
            {"Hz I", 0, true, "123.456789012345678901", "123.456789012345678901"},
            // The decimal comma of a German keyboard goes in as the point; letters stay, marked.
            {"DI", 0, true, "266,5", "266.5"},
            {"Exz", 0, true, "0,0a", "0.0a"},
        };
        QTableView* grid = form->grid();
        for (const auto& c : cases) {
            const int col = columnTitled(QString::fromUtf8(c.title));
            QVERIFY2(col >= 0, c.title);
            QModelIndex cell = grid->model()->index(1, col);
            grid->setCurrentIndex(cell);
            grid->edit(cell);
            auto* line = grid->findChild<QLineEdit*>(); // names are edited in their own view
            QVERIFY2(line, c.title);
            QVERIFY2((line->validator() != nullptr) == c.checked, c.title);
            QVERIFY2(line->maxLength() == (c.maxLength > 0 ? c.maxLength : 32767), c.title);
            line->selectAll();
            type(line, QString::fromUtf8(c.typed));
            QVERIFY2(line->text() == QString::fromUtf8(c.shown), c.title);
            grid->setCurrentIndex(grid->model()->index(1, col == 0 ? 1 : 0)); // ends the edit
            QTRY_VERIFY(!grid->findChild<QLineEdit*>());
        }
        const EditorState& st = form->editor().state();
        QCOMPARE(st.PZ[0].dDist, 266.5);
        QCOMPARE(st.PZ[0].dExz, 0.0); // "0.0a" is no number: the cell keeps it, marked
        const QModelIndex exz = grid->model()->index(1, columnTitled("Exz"));
        QCOMPARE(exz.data().toString(), QString("0.0a"));
        QVERIFY(!exz.data(Qt::ToolTipRole).toString().isEmpty());
    }

    // A derived column takes no typing: what it shows comes from other fields.
    void derivedCellsOpenNoEditor() {
        QTableView* grid = form->grid();
        const QModelIndex cell = grid->model()->index(1, columnTitled("VIdx"));
        grid->setCurrentIndex(cell);
        QVERIFY(!(grid->model()->flags(cell) & Qt::ItemIsEditable));
        grid->edit(cell);
        QVERIFY(!grid->findChild<QLineEdit*>());
    }
};

QTEST_MAIN(GridCellEditorsTest)
#include "test_grid_cell_editors.moc"
