// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The windows beside the grid: the knob question with its whole listing, the results panel
// (close, Escape, copy, save, resize, kept inside) and the parameters window (stays above,
// marks a text that is no number without taking keys, keeps the last valid limit).
#include "editor/widgets/UnitKaloviraMain.h"
#include "editor/widgets/UnitKaloviraPar.h"
#include "editor/widgets/qt_user_interface.h"
#include "editor/widgets/results_panel.h"

#include "../editor/scripted_ui.h"
#include "../support/fixtures.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSizeGrip>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

using namespace kal;

namespace {

// Scripted dialogs, except the question about a listing: the real dialog asks it.
class RealListingQuestion : public kaltest::ScriptedUi {
  public:
    // Borrowed, and set by init() once the form exists, because the real interface needs the form
    // as its parent. It must be set before a listing question comes up.
    QtUserInterface* qt = nullptr;
    bool askAboutListing(const std::string& q, const std::string& title,
                         const std::vector<std::string>& lines) override {
        // Recorded before the real dialog is asked, since that call does not return until the
        // dialog has been answered.
        questions.push_back(q);
        listings.push_back(lines);
        return qt->askAboutListing(q, title, lines);
    }
};

// S1 and S2 both see the knob K and each other: one triangle, a board height for S1's K.
std::string knobPair() {
    kaltest::StationSpec s1;
    s1.name = "S1";
    // K comes first on purpose: boardHeightOfFirstTarget() reads the first target of the first
    // block, which has to be the knob whose height gets corrected.
    s1.targets = {kaltest::knobTarget(350, 0.2, 98, "K", 0), kaltest::sightTarget("S2", 0, 100)};
    kaltest::StationSpec s2;
    s2.name = "S2";
    s2.targets = {kaltest::sightTarget("S1", 100, 100.02),
                  kaltest::knobTarget(150, 0.25, 101, "K", 0)};
    return kaltest::BinBuilder().station(s1).station(s2).bytes();
}

double boardHeightOfFirstTarget(const std::string& file) {
    // Read from the bytes of the file and not from the editor, so a correction counts only once it
    // has been written.
    return kaltest::f64At(file, 104 + 20);
}

} // namespace

class PanelsTest : public QObject {
    Q_OBJECT

    kaltest::TempDir dir;
    // Handed to the form by address, so it is declared before the form and outlives it. cleanup()
    // also lets the form go before the real interface.
    RealListingQuestion ui;
    std::unique_ptr<QtUserInterface> qtUi;
    std::unique_ptr<TForm1> form;
    std::string path;

    ResultsBox* panel() const { return form->resultsBox(); }
    void showPanel() {
        form->action(ToolButton::DataCheck)->trigger();
        QVERIFY(panel()->isVisible());
        // Replaces the real results by two known lines. The umlaut is there for the test of the
        // saved file's encoding.
        panel()->memo()->setPlainText(QString::fromUtf8("Tafelhöhe 1\nzwei"));
    }

  private slots:
    void init() {
        // Assigns just the scripted part, which empties its queues and records. The pointer `qt`
        // is not touched by this and is set anew below.
        static_cast<kaltest::ScriptedUi&>(ui) = kaltest::ScriptedUi();
        path = dir.write("K.BIN", knobPair());
        // The parameters test writes its limit to this file, and the directory is shared by the
        // tests. Without the removal a later form would start with that limit instead of the 0.03
        // the data rows expect.
        std::filesystem::remove(dir.path("K.INI"));
        form = std::make_unique<TForm1>(dir.path("K.INI").string(), &ui);
        qtUi = std::make_unique<QtUserInterface>(
            form.get(), nullptr, [] {}, [] {});
        ui.qt = qtUi.get();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ui.files.push_back(path);
        form->action(ToolButton::Open)->trigger();
    }
    void cleanup() {
        form.reset();
        qtUi.reset();
    }

    void knobQuestionShowsTheWholeListing_data() {
        QTest::addColumn<QString>("answer"); // a button's text, or "Esc"
        QTest::addColumn<bool>("applied");
        QTest::newRow("Ja") << "Ja" << true;
        QTest::newRow("Nein") << "Nein" << false;
        QTest::newRow("Escape") << "Esc" << false;
    }
    void knobQuestionShowsTheWholeListing() {
        QFETCH(QString, answer);
        QFETCH(bool, applied);
        form->action(ToolButton::Lock)->trigger();
        form->grid()->setCurrentIndex(form->grid()->model()->index(1, 3));
        const double before = boardHeightOfFirstTarget(kaltest::readFile(path));

        QString shown, question;
        bool lastLineInSight = false, resizable = false;
        // Has to be set up before the action is triggered: trigger() does not return while the
        // modal dialog is open, and the dialog's own event loop is what runs this function.
        // Without a dialog it returns and leaves `shown` empty, so the comparisons below fail.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            auto* listing = dialog->findChild<QPlainTextEdit*>("Listing");
            shown = listing->toPlainText();
            for (auto* label : dialog->findChildren<QLabel*>())
                question += label->text();
            // The cursor's rectangle is in viewport coordinates, so this tests that the listing
            // opens scrolled to its end and not merely that the last line exists.
            const QTextCursor last(listing->document()->lastBlock());
            lastLineInSight = listing->viewport()->rect().contains(listing->cursorRect(last));
            resizable =
                dialog->isSizeGripEnabled() && dialog->maximumSize().height() > dialog->height();
            // No button is called "Esc", so for that row the loop clicks nothing and the key below
            // closes the dialog.
            for (auto* b : dialog->findChildren<QPushButton*>())
                if (b->text() == answer) b->click();
            if (answer == "Esc") QTest::keyClick(dialog, Qt::Key_Escape);
        });
        form->action(ToolButton::KnobCorrection)->trigger();

        // The texts of all labels in the dialog are joined, so an additional label with text would
        // fail here too.
        QCOMPARE(question, QString::fromUtf8("Tafelhöhenkorrektur anbringen"));
        QStringList expected;
        for (const auto& l : form->editor().panel().lines)
            expected << QString::fromUtf8(l);
        QCOMPARE(shown, expected.join('\n')); // the texts as the panel holds them
        // With the multiline option ^ matches at the start of any line, so the height may stand
        // anywhere in the listing.
        QVERIFY(shown.contains(QRegularExpression(QString::fromUtf8("^Tafelhöhe in S1 .*T"),
                                                  QRegularExpression::MultilineOption)));
        QVERIFY(lastLineInSight); // the proposed heights close the listing
        QVERIFY(resizable);
        const double after = boardHeightOfFirstTarget(kaltest::readFile(path));
        // An exact comparison is right here: without "Ja" the file must keep its value to the last
        // bit.
        QCOMPARE(after != before, applied);
    }

    void resultsPanelCloses_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << "button";
        QTest::newRow("Escape in the text") << "text";
        QTest::newRow("Escape on a button") << "save";
        QTest::newRow("Escape after a click on the frame") << "frame";
    }
    void resultsPanelCloses() {
        QFETCH(QString, how);
        showPanel();
        if (how == "button") {
            panel()->closeButton()->click();
        } else if (how == "text") {
            QTest::keyClick(panel()->memo(), Qt::Key_Escape);
        } else if (how == "save") {
            panel()->saveButton()->setFocus();
            QTest::keyClick(panel()->saveButton(), Qt::Key_Escape);
        } else {
            // Clicks in the middle of the top edge, 4 pixels down, beside the text and the
            // buttons. The key then goes to the panel itself and not to a child.
            QTest::mouseClick(panel(), Qt::LeftButton, {}, QPoint(panel()->width() / 2, 4));
            QTest::keyClick(panel(), Qt::Key_Escape);
        }
        QVERIFY(!panel()->isVisible());
        // Closing also empties the text and the editor's own lines, so nothing old is left for the
        // next opening.
        QVERIFY(panel()->memo()->toPlainText().isEmpty());
        QVERIFY(form->editor().panel().lines.empty());
    }

    void resultsPanelTextIsCopiedAndSaved() {
        showPanel();
        panel()->copyButton()->click();
        QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8("Tafelhöhe 1\nzwei"));

        const std::string file = dir.path("Ergebnis.txt").string();
        QString title;
        panel()->setFileChooser([&](const QString& t) {
            title = t;
            return QString::fromStdString(file);
        });
        panel()->saveButton()->click();
        // The clipboard keeps Unicode and plain line feeds, but the file has one byte per
        // character, F6 for the ö, and ends each line with CR LF, the last one included.
        QCOMPARE(kaltest::readFile(file), std::string("Tafelh\xF6he 1\r\nzwei\r\n"));
        QVERIFY(ui.errors.empty());

        // A file that cannot be written is reported, not left silent.
        panel()->setFileChooser([&](const QString&) {
            return QString::fromStdString(dir.path("nix/da.txt").string());
        });
        panel()->saveButton()->click();
        QCOMPARE(ui.errors.size(), std::size_t(1));
        // Cancelled: nothing happens.
        panel()->setFileChooser([](const QString&) { return QString(); });
        // An empty path means the chooser was cancelled. The count stays at the 1 from the failed
        // attempt above.
        panel()->saveButton()->click();
        QCOMPARE(ui.errors.size(), std::size_t(1));
    }

    void resultsPanelResizesAndStaysInsideTheWindow() {
        // Makes the window large enough for the panel to grow by 40 by 30 without meeting the
        // limit that keeps it inside.
        form->resize(1100, 700);
        showPanel();
        QSizeGrip* grip = panel()->findChild<QSizeGrip*>();
        QVERIFY(grip && grip->isVisible());
        const QSize before = panel()->size();
        const QPoint from = grip->rect().center();
        QTest::mousePress(grip, Qt::LeftButton, {}, from);
        QTest::mouseMove(grip, from + QPoint(40, 30));
        QTest::mouseRelease(grip, Qt::LeftButton, {}, from + QPoint(40, 30));
        QCOMPARE(panel()->size(), before + QSize(40, 30));

        panel()->resize(5000, 5000);
        QWidget* window = panel()->parentWidget();
        // Checked at once after resize(): a size far beyond the window has to be cut down within
        // that call. When the window shrinks, the panel may need some events to follow, hence the
        // retry further down.
        QVERIFY(window->rect().contains(panel()->geometry()));
        form->resize(520, 330);
        QApplication::processEvents();
        QTRY_VERIFY(window->rect().contains(panel()->geometry()));
    }

    void parametersWindowStaysAboveTheMainWindow() {
        form->action(ToolButton::Parameters)->trigger();
        TForm2* params = form->parametersWindow();
        QVERIFY(params->isVisible());
        // A tool window with a parent is kept above that parent by the window system, so both the
        // type and the parent are checked.
        QCOMPARE(params->windowType(), Qt::Tool);
        QCOMPARE(params->parentWidget(), static_cast<QWidget*>(form.get()));
    }

    void parametersKeepEveryKeyAndTheLastValidLimit_data() {
        QTest::addColumn<QStringList>("entries"); // each typed key by key, then Enter
        QTest::addColumn<QString>("lastTyped");   // typed after them, without Enter
        QTest::addColumn<bool>("marked");
        QTest::addColumn<double>("limit");
        // The first key, "0", is a number by itself, yet the limit must end at 0.03 and not at 0.
        QTest::newRow("comma") << QStringList{} << "0,02" << true << 0.03;
        // A text that is a number takes effect without Enter.
        QTest::newRow("point") << QStringList{} << "0.02" << false << 0.02;
        QTest::newRow("emptied") << QStringList{} << "" << true << 0.03;
        QTest::newRow("half typed after a finished one")
            << QStringList{"0.05"} << "0.05," << true << 0.05;
        // While this is typed the field holds 0.01 for a moment, a valid number. The x spoils it,
        // and the limit must be the last finished one, 0.03, not that passing value.
        QTest::newRow("valid start, then no number") << QStringList{} << "0.01x" << true << 0.03;
    }
    void parametersKeepEveryKeyAndTheLastValidLimit() {
        QFETCH(QStringList, entries);
        QFETCH(QString, lastTyped);
        QFETCH(bool, marked);
        QFETCH(double, limit);
        form->action(ToolButton::Parameters)->trigger();
        TForm2* params = form->parametersWindow();
        QLineEdit* field = params->field(LimitDI);
        // Clears the field with the keyboard and then types key by key, so the field sees each
        // state in between. An empty text leaves it cleared, which is what the "emptied" row
        // needs.
        auto type = [&](const QString& text) {
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, text);
        };
        for (const QString& e : entries) {
            type(e);
            QTest::keyClick(field, Qt::Key_Return);
        }
        type(lastTyped);
        QCOMPARE(field->text(), lastTyped); // no key lost to a message box
        QVERIFY(ui.errors.empty());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(params->fieldMarked(LimitDI), marked);
        QCOMPARE(params->messageLine()->isVisibleTo(params), marked);
        if (marked)
            QCOMPARE(params->messageLine()->text(),
                     QString::fromUtf8("'%1' ist kein gültiger Gleitkommawert").arg(lastTyped));
        QCOMPARE(form->editor().limits().MaxDI, limit);

        // Closing writes the limits to the INI file, so the file is read after it.
        params->close();
        const std::string ini = kaltest::readFile(dir.path("K.INI"));
        // The line end belongs to the search text: without it 0.03 would also be found in a longer
        // number such as 0.035.
        QVERIFY2(ini.find("MAXDI=" + QString::number(limit).toStdString() + "\r\n") !=
                     std::string::npos,
                 ini.c_str());
        // Shown again: the limit in the field, nothing marked.
        form->action(ToolButton::Parameters)->trigger();
        QVERIFY(!params->fieldMarked(LimitDI));
        QVERIFY(!params->messageLine()->isVisibleTo(params));
    }
};

QTEST_MAIN(PanelsTest)
#include "test_panels.moc"
