// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The desktop around the editor: a file from the command line or dropped on the window, the
// keyboard shortcuts, the recently opened files and the help window.
#include "editor/widgets/UnitKaloviraMain.h"
#include "editor/widgets/help_window.h"
#include "editor/widgets/qt_user_interface.h"

#include "../editor/scripted_ui.h"
#include "../support/fixtures.h"

#include "io/program_release.h"

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

using namespace kal;

// Drives a real TForm1 through files, drops, key presses and menu actions, then compares what its
// controls show with the editor's state. The test framework calls init() before each test function
// and cleanup() after it, so each one starts with a new window, an empty script and a freshly
// written file of stations A, B and C. The temporary folder is shared by all of them. Whatever a
// dialog is to answer has to be put into ui before the action that opens it.
class DesktopBasicsTest : public QObject {
    Q_OBJECT

    kaltest::TempDir dir;
    kaltest::ScriptedUi ui;
    // Declared after ui because the window is handed its address: members are destroyed in reverse
    // order, so the window goes first.
    std::unique_ptr<TForm1> form;
    std::string path;

    // A failing QVERIFY returns from this helper only, so a test that calls it carries on even if
    // the window was never exposed.
    void makeForm() {
        form = std::make_unique<TForm1>(dir.path("W.INI").string(), &ui);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // Takes the first label found in the status bar and does not check for null, so the bar must
    // hold one.
    QString status() const { return form->statusBar()->findChild<QLabel*>()->text(); }
    QString shownStation() const { return form->stationField(FieldEditPS)->text(); }

  private slots:
    void init() {
        // Removing a file that does not exist is no error, so this also works before the first
        // window has written one.
        std::filesystem::remove(dir.path("W.INI")); // each test with its own recent files
        kaltest::BinBuilder b;
        for (const char* name : {"A", "B", "C"})
            b.station(kaltest::simpleStation(name, 2));
        path = dir.write("W.BIN", b.bytes());
        // Assigned in place, so the address given to the window stays the same while questions,
        // errors and queued files of the previous test are dropped.
        ui = kaltest::ScriptedUi();
        makeForm();
    }
    void cleanup() { form.reset(); }

    void fileOnTheCommandLineIsOpened() {
        // The working directory belongs to the whole process and is not set back, so later tests
        // run with it too. They name their files by full path.
        QDir::setCurrent(QString::fromStdString(dir.path("").string()));
        // The argument with the leading dash comes first, so the test also shows that it is passed
        // over and not taken for the file.
        form->openFromArguments({"-style=fusion", "W.BIN"}); // relative: shown as a full path
        QCOMPARE(form->editor().state().AktFileName, path);
        QCOMPARE(status(), QString("Standpunkt 1 von 3"));
        QVERIFY(form->windowTitle().endsWith(QString::fromStdString(path)));
        form->openFromArguments({}); // no file: nothing happens
        QVERIFY(ui.errors.empty());
    }

    void droppedBinFileIsOpenedOthersAreRefused() {
        struct Case {
            QList<QUrl> urls;
            bool accepted;
        } cases[] = {
            {{QUrl::fromLocalFile(QString::fromStdString(dir.path("notes.txt").string()))}, false},
            {{QUrl("https://example.org/W.BIN")}, false},
            {{QUrl::fromLocalFile(QString::fromStdString(path))}, true},
        };
        // Refusal is decided at the drag's entry: the text file and the web address stop there,
        // although the address ends in W.BIN. Only the local BIN file goes on to the drop.
        for (const Case& c : cases) {
            QMimeData data;
            data.setUrls(c.urls);
            QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(form.get(), &enter);
            QCOMPARE(enter.isAccepted(), c.accepted);
            if (!c.accepted) continue;
            QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(form.get(), &drop);
        }
        // QTRY_COMPARE keeps the event loop running while it waits, so the test holds whether the
        // file is opened inside the drop handler or shortly after it.
        QTRY_COMPARE(QString::fromStdString(form->editor().state().AktFileName),
                     QString::fromStdString(path));
        QCOMPARE(shownStation(), QString("A"));

        // Dropped on a field that takes text: opened all the same, the field left alone.
        const std::string other = dir.write(
            "X.BIN", kaltest::BinBuilder().station(kaltest::simpleStation("X", 1)).bytes());
        // Events are sent straight to the line edit inside the combo box, since sendEvent does not
        // look up the widget under the given point.
        QWidget* field = form->stationCombo()->lineEdit();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(other))});
        // A line edit accepts dropped text by itself. Carrying the path as text as well as a URL
        // gives the field something it could wrongly insert.
        data.setText(QString::fromStdString(other));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop);
        QTRY_COMPARE(QString::fromStdString(form->editor().state().AktFileName),
                     QString::fromStdString(other));
        // X is the only station of the new file. Had the field taken the drop, the path would
        // stand in this text.
        QCOMPARE(form->stationCombo()->currentText(), QString("X"));
    }

    // A name in Latin-1 (copied from an old system) is no UTF-8: the toolkit shows it with
    // U+FFFD, but the file opens from the command line, a drop and the recent files alike.
    void fileNamesThatAreNoUtf8OpenEveryWay() {
        // The byte FC cannot occur in UTF-8. The escape ends before the h, which is no hexadecimal
        // digit, so the name goes on with "hle".
        const std::string latin1 = dir.write(
            "M\xfchle.BIN", kaltest::BinBuilder().station(kaltest::simpleStation("M", 1)).bytes());
        // Compares the raw bytes. Converted to QString, the odd byte would be replaced and a wrong
        // name could look equal.
        auto opened = [&] { return form->editor().state().AktFileName == latin1; };

        form->openFromArguments({latin1});
        QVERIFY(opened());
        QCOMPARE(shownStation(), QString("M"));
        QVERIFY(ui.errors.empty());

        // Going back to W.BIN makes opened() false again, so the drop has to open the file itself
        // and cannot pass on the result of the command line.
        form->openFile(path);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(latin1)))});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
        QTRY_VERIFY(opened());
        QVERIFY(ui.errors.empty());

        form->openFile(path);
        // The signal alone fills the menu, so it need not appear on the screen.
        emit form->recentMenu()->aboutToShow();
        QAction* entry = nullptr;
        // Searches for the part of the name after the odd byte, because the menu text cannot show
        // that byte as it is.
        for (QAction* a : form->recentMenu()->actions())
            if (a->text().contains(QStringLiteral("hle.BIN"))) entry = a;
        QVERIFY(entry);
        entry->trigger();
        QVERIFY(opened());
        QVERIFY(ui.errors.empty());
    }

    void shortcutsTriggerTheirActionsAndShowInTheTooltips() {
        form->openFile(path);
        // The order matters: from A the keys lead to C, B, A and B, and the second round starts at
        // B and goes to C again. Each step changes the station, so a key that does nothing is
        // noticed.
        struct Case {
            QKeySequence keys;
            const char* tooltip;
            const char* station; // shown afterwards
        } cases[] = {
            {QKeySequence(Qt::CTRL | Qt::Key_End), "Letzter Standpunkt (Strg+Ende)", "C"},
            {QKeySequence(Qt::Key_PageUp), "Vorheriger Standpunkt (Bild auf)", "B"},
            {QKeySequence(Qt::CTRL | Qt::Key_Home), "Erster Standpunkt (Strg+Pos1)", "A"},
            {QKeySequence(Qt::Key_PageDown), "Nächster Standpunkt (Bild ab)", "B"},
        };
        // From the grid and from a station field alike.
        for (QWidget* focus : {static_cast<QWidget*>(form->grid()),
                               static_cast<QWidget*>(form->stationField(FieldEditPSBem))}) {
            // A table and a line edit have their own use for keys such as Ctrl+Home, so the
            // shortcuts must win over the widget that has the focus.
            focus->setFocus();
            for (const Case& c : cases) {
                // Stays null if none of the four buttons has this shortcut, which the check below
                // reports before the pointer is used.
                QAction* a = nullptr;
                for (ToolButton b : {ToolButton::FirstStation, ToolButton::NextStation,
                                     ToolButton::PreviousStation, ToolButton::LastStation})
                    if (form->action(b)->shortcut() == c.keys) a = form->action(b);
                QVERIFY(a);
                QCOMPARE(a->toolTip(), QString::fromUtf8(c.tooltip));
                QTest::keySequence(focus, c.keys);
                QCOMPARE(shownStation(), QString(c.station));
            }
        }
        struct Other {
            ToolButton button;
            QKeySequence keys;
            const char* tooltip;
        } others[] = {
            {ToolButton::Open, QKeySequence(Qt::CTRL | Qt::Key_O),
             "Kalovira Datei  öffnen (Strg+O)"},
            {ToolButton::SaveStation, QKeySequence(Qt::CTRL | Qt::Key_S),
             "Standpunkt speichern (Strg+S)"},
            {ToolButton::Help, QKeySequence(Qt::Key_F1), "Hilfe (F1)"},
        };
        for (const Other& o : others) {
            QCOMPARE(form->action(o.button)->toolTip(), QString::fromUtf8(o.tooltip));
            // Counts how often the action fires: exactly once, so neither a dead key nor one
            // handled twice passes.
            QSignalSpy spy(form->action(o.button), &QAction::triggered);
            ui.files.push_back(""); // the open dialog is cancelled
            QTest::keySequence(form->grid(), o.keys);
            QCOMPARE(spy.count(), 1);
        }
        // The F1 case ran last in the loop and has opened this window.
        QVERIFY(form->helpWindow() && form->helpWindow()->isVisible());
    }

    void recentFilesAreOfferedAndReopened() {
        const std::string other = dir.write(
            "X.BIN", kaltest::BinBuilder().station(kaltest::simpleStation("X", 1)).bytes());
        form->openFile(path);
        form->openFile(other);
        form->recentMenu()->popup(QPoint(0, 0)); // fills it
        form->recentMenu()->hide();
        QStringList entries;
        for (QAction* a : form->recentMenu()->actions())
            entries << a->text();
        QCOMPARE(entries,
                 (QStringList{QString::fromStdString(other), QString::fromStdString(path)}));
        // The newest file stands first, so entry 1 is W.BIN, opened before X.BIN.
        form->recentMenu()->actions().at(1)->trigger();
        QCOMPARE(form->editor().state().AktFileName, path);

        // The next run offers them too, and its open dialog starts beside the last file.
        form.reset();
        // The new window reads the same W.INI, which only init() removes. The old one is reset
        // first because make_unique would otherwise build the new window while the old still
        // exists.
        makeForm();
        form->recentMenu()->popup(QPoint(0, 0));
        form->recentMenu()->hide();
        QCOMPARE(form->recentMenu()->actions().size(), 2);
        ui.files.push_back("");
        form->action(ToolButton::Open)->trigger();
        QCOMPARE(ui.folders.back(), dir.path("").string());
    }

    void helpNamesTheButtonsTheirKeysAndTheVersion() {
        form->action(ToolButton::Help)->trigger();
        HelpWindow* help = form->helpWindow();
        QVERIFY(help && help->isVisible());
        const QString text = help->text();
        // Built from pointer and length, so the version text need not end in a null character.
        const QString version = QString::fromUtf8(kReleaseVersion.data(),
                                                  static_cast<qsizetype>(kReleaseVersion.size()));
        // Each text is also the failure message, so a failing run names the one that is missing.
        for (const char* expected :
             {"Kalovira Datei  öffnen", "Strg+O", "Standpunkt speichern", "Strg+S", "Bild ab",
              "Bild auf", "Strg+Pos1", "Strg+Ende", "BEB Datei erzeugen", "Messdatencheck",
              "Programmparameter", "Programmende", "F1", "Dateiformat Ver. 2.02"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(text.contains("Programmversion " + version));
        QVERIFY(!text.contains(QString::fromUtf8("umwandeln"))); // the hidden button stays hidden
        // Every button the help lists says what it does.
        for (QAction* a : form->findChild<QToolBar*>("ToolBar1")->actions())
            if (a->isVisible() && !a->isSeparator())
                QVERIFY2(!a->whatsThis().isEmpty(), qPrintable(a->text()));
        for (const char* expected : {"Netzskizze", "Strg+Z", "Strg+Y, Strg+Shift+Z"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }

    void enterAndEscapeNeverDestroy() {
        // The real message boxes are tested here, so this object takes the place of the scripted
        // one.
        QtUserInterface qtUi(form.get(), nullptr, {}, {});
        struct Case {
            Qt::Key key; // pressed in the box; 0 clicks Ja
            bool answer;
        } cases[] = {{Qt::Key_Return, false},
                     {Qt::Key_Enter, false},
                     {Qt::Key_Escape, false},
                     {Qt::Key_unknown, true}};
        for (const Case& c : cases) {
            QString defaultText;
            // Must be set up before the question, which blocks until the box is closed. The timer
            // then fires inside the box's own event loop. The reference to defaultText stays valid
            // because the question returns within the same pass.
            QTimer::singleShot(0, [&defaultText, c] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                // Without a box defaultText stays empty, and the comparison with "Nein" fails.
                if (!box) return;
                // Read before the key or click, which closes the box.
                defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
                // Key_unknown stands for the one case that presses no key and clicks the Yes
                // button, the only way to a true answer here.
                if (c.key == Qt::Key_unknown)
                    box->button(QMessageBox::Yes)->click();
                else
                    QTest::keyClick(box, c.key);
            });
            QCOMPARE(qtUi.askDestructive("Standpunkt löschen"), c.answer);
            QCOMPARE(defaultText, QString("Nein"));
        }
    }
};

QTEST_MAIN(DesktopBasicsTest)
#include "test_desktop_basics.moc"
