// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The station row: every field shows the longest text it can hold whole, and Standpunktwahl
// tells repeated occupations apart by date and time while typing a name still selects it.
#include "editor/widgets/UnitKaloviraMain.h"
#include "editor/widgets/index_list_model.h"

#include "../editor/scripted_ui.h"
#include "../support/fixtures.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace kal;

namespace {

kaltest::StationSpec occupation(const std::string& name, std::uint32_t day, double time) {
    kaltest::StationSpec s = kaltest::simpleStation(name, 1);
    s.tag = day;
    s.monat = 6;
    s.jahr = 2023;
    s.zeit = time;
    return s;
}

// Whether the line edit shows all of its text: painted with the cursor behind the last
// character, the text has not been scrolled to make room for it.
bool showsWhole(QLineEdit* edit, const QString& text) {
    auto cursorX = [edit](int position) {
        edit->setCursorPosition(position);
        edit->grab(); // the line edit scrolls its text when painting
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    edit->setText(text);
    const int start = cursorX(0);
    return cursorX(static_cast<int>(text.size())) - start >=
           edit->fontMetrics().horizontalAdvance(text) - 1;
}

} // namespace

class StationRowTest : public QObject {
    Q_OBJECT

    kaltest::TempDir dir;
    kaltest::ScriptedUi ui;
    std::unique_ptr<TForm1> form;

  private slots:
    void init() {
        ui = kaltest::ScriptedUi();
        ui.files.push_back(dir.write("S.BIN", kaltest::BinBuilder()
                                                  .station(occupation("1002", 5, 14.30))
                                                  .station(occupation("1003", 5, 15.05))
                                                  .station(occupation("1002", 6, 8.15))
                                                  .bytes()));
        form = std::make_unique<TForm1>(dir.path("S.INI").string(), &ui);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->action(ToolButton::Open)->trigger();
    }
    void cleanup() { form.reset(); }

    void fieldsShowTheirLongestTextWhole_data() {
        QTest::addColumn<int>("field"); // -1: the edit text of Standpunktwahl
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        QTest::newRow("Standpunktwahl") << -1 << "HOCHBEHAELTER-01" << true;
        QTest::newRow("Standpunktwahl, widest letters") << -1 << "WWWWWWWWWWWWWWWW" << true;
        QTest::newRow("Standpunkt") << int(FieldEditPS) << "HOCHBEHAELTER-01" << true;
        QTest::newRow("Standpunkt, widest letters")
            << int(FieldEditPS) << "MMMMMMMMMMMMMMMM" << true;
        QTest::newRow("Code") << int(FieldEditPSCode) << "4294967295" << true;
        QTest::newRow("Druck") << int(FieldEditPSDruck) << "-9999.99" << true;
        QTest::newRow("t°C") << int(FieldEditPSTemp) << "-99.9" << true;
        QTest::newRow("F") << int(FieldEditFernrohr) << "-99.999" << true;
        QTest::newRow("EDM") << int(FieldEditEDM) << "-99.999" << true;
        QTest::newRow("Tag") << int(FieldEditTag) << "000000" << true;
        QTest::newRow("Zeit") << int(FieldEditZeit) << "-99.99" << true;
        // The measure itself sees a text that is too long.
        QTest::newRow("Tag, far too long") << int(FieldEditTag) << "0000000000000000" << false;
    }
    void fieldsShowTheirLongestTextWhole() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(bool, whole);
        QLineEdit* edit = field < 0 ? form->stationCombo()->lineEdit()
                                    : form->stationField(static_cast<StationField>(field));
        QCOMPARE(showsWhole(edit, text), whole);
    }

    void stationListShowsDateAndTimeAndTypingSelectsByName() {
        QComboBox* stations = form->stationCombo();
        QAbstractItemModel* list = stations->model();
        const struct {
            const char* name;
            const char* occupation;
        } shown[] = {
            {"1002", "050623  14.30"}, {"1003", "050623  15.05"}, {"1002", "060623  8.15"}};
        QCOMPARE(list->rowCount(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(list->index(i, 0).data().toString(), QString(shown[i].name));
            QCOMPARE(list->index(i, 0).data(IndexListModel::kDetailRole).toString(),
                     QString(shown[i].occupation));
        }
        // The list paints the occupation beside the name.
        const QStyleOptionViewItem option;
        const int plain = stations->fontMetrics().horizontalAdvance("1002");
        QVERIFY(stations->view()->itemDelegate()->sizeHint(option, list->index(0, 0)).width() >
                plain + stations->fontMetrics().horizontalAdvance("050623  14.30"));

        stations->lineEdit()->selectAll();
        QTest::keyClicks(stations->lineEdit(), "1003");
        QTest::keyClick(stations->lineEdit(), Qt::Key_Return);
        QCOMPARE(form->stationField(FieldEditPS)->text(), QString("1003"));
        QCOMPARE(form->stationField(FieldEditZeit)->text(), QString("15.05"));
        QCOMPARE(stations->currentText(), QString("1003")); // the name alone

        // Choosing the second 1002 in the list shows that occupation.
        stations->setCurrentIndex(2);
        emit stations->activated(2);
        QCOMPARE(form->stationField(FieldEditTag)->text(), QString("060623"));
        QCOMPARE(stations->currentText(), QString("1002"));
    }

    void lockedFieldsLookReadOnly() {
        QLineEdit* temp = form->stationField(FieldEditPSTemp);
        const QColor locked = temp->palette().color(QPalette::Base);
        QCOMPARE(locked, temp->palette().color(QPalette::Window));
        form->action(ToolButton::Lock)->trigger();
        QVERIFY(temp->palette().color(QPalette::Base) != locked);
        // Date and time are never typed into.
        QCOMPARE(form->stationField(FieldEditTag)->palette().color(QPalette::Base), locked);
    }
};

QTEST_MAIN(StationRowTest)
#include "test_station_row.moc"
