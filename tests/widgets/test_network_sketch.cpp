// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The network sketch window on a small generated network: what it draws, how it follows the
// editor and leads it, zoom and pan, the marks of the points' status and the list of suspect
// observations, the choice of the origin, the picture files.
#include "editor/widgets/UnitKaloviraMain.h"
#include "editor/widgets/network_sketch_view.h"
#include "editor/widgets/network_sketch_window.h"

#include "../editor/scripted_ui.h"
#include "../network/survey_simulation.h"
#include "../support/fixtures.h"

#include "network/sketch_svg.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>

#include <cstdlib>
#include <set>

using namespace kal;
using namespace kaltest;

namespace {

constexpr auto Both = Sighting::BothFaces;

// Blocks 0..8 in file order; A, B, C and D occupied twice, the second D with a distance to P5
// half a metre too long; U1 and U2 form a part of their own.
std::vector<Occupation> occupations() {
    std::vector<Occupation> occ = repeatedOccupations();
    // Must stay at index 7 with P5 as its fourth target: networkFile() picks the distance to spoil
    // by block 7 and target 3, and the tests count blocks 3 and 7 as D's. A block inserted before
    // it would shift the offsets the tests expect.
    occ.push_back({"D", 250, {{"A", Both}, {"C", Both}, {"P3", Both}, {"P5", Both}}});
    // U1 and U2 see nobody but each other, so no sight ties them to A's network. That gives the
    // tests a second part, and block 8 is a station without a place in the sketch of the first.
    occ.push_back({"U1", 10, {{"U2", Both}}});
    return occ;
}

std::string networkFile() {
    SurveySimulator sim(gridTruth());
    BinBuilder b;
    const auto occ = occupations();
    for (std::size_t i = 0; i < occ.size(); ++i) {
        StationSpec st = sim.station(occ[i]);
        // Changes the stored distance alone, leaving the simulated truth as it was. This one error
        // is behind P5's suspect status, the single row of the suspect table and that row's jump
        // to block 7.
        if (i == 7) st.targets[3].dist += 0.5; // P5 from the second D
        b.station(st);
    }
    return b.bytes();
}

// Some pixel around `at` has nearly this colour (lines are smoothed).
bool colourNear(const QImage& image, QPointF at, QColor colour) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p(qRound(at.x()) + dx, qRound(at.y()) + dy);
            // Pixels beyond the edge are skipped. A position wholly outside the image therefore
            // gives false, which would also satisfy a test that expects the colour to be absent.
            if (!image.rect().contains(p)) continue;
            const QColor c = image.pixelColor(p);
            if (std::abs(c.red() - colour.red()) < 40 &&
                std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40)
                return true;
        }
    return false;
}

// `pos` is in the widget's own coordinates. `buttons` is what is held down after the event, so a
// release of the left button passes NoButton. sendEvent() delivers at once, so the view has
// handled the event when this returns.
void sendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

class NetworkSketchTest : public QObject {
    Q_OBJECT

    TempDir dir;
    // The form is given this object's address, so it stands before `form` and is destroyed after
    // it. init() assigns fresh contents to the same object, which keeps the address valid.
    ScriptedUi ui;
    std::unique_ptr<TForm1> form;
    // Borrowed from the form, as the view is from the window. Both are set in init() and cleared
    // in cleanup() right after the form is gone, so use them inside a test and nowhere else.
    NetworkSketchWindow* window = nullptr;
    NetworkSketchView* view = nullptr;

    // The path is queued first because the Open action fetches it from the scripted file answers
    // while trigger() runs.
    void openFile(const std::string& path) {
        ui.files.push_back(path);
        form->action(ToolButton::Open)->trigger();
    }

    // Waits until the sketch of the file as the editor has it is shown.
    void waitForSketch() {
        // Runs the event loop until both conditions hold. The waiting text is tested as well as
        // computing(), because a test may come here right after a change, when the old sketch is
        // still the one in the view.
        QTRY_VERIFY(!window->computing() &&
                    window->statusText() != QString::fromUtf8("Netzskizze wird berechnet…"));
    }

    // A name not found gives points.size(), one past the last index, so look up only names the
    // current sketch has. An index belongs to the sketch it was looked up in; look it up again
    // after a new computation.
    std::size_t pointNamed(const std::string& name) const {
        const auto& points = view->sketch().points;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (points[i].name == name) return i;
        return points.size();
    }

    // Without a station shown the result is -1, so that a comparison with a block's offset fails
    // instead of matching a leftover value.
    std::int64_t shownOffset() const {
        const EditorState& st = form->editor().state();
        return st.stationShown ? st.shownOffset : -1;
    }

    std::int64_t offsetOfBlock(std::size_t block) const {
        // at() throws for a block the sketch does not have, so a wrong block number in a test ends
        // in an error and not in a stray offset.
        return static_cast<std::int64_t>(view->sketch().blockOffsets.at(block));
    }

  private slots:
    void init() {
        // Drops queued files, answers and recorded errors of the test before, which would
        // otherwise be used up or counted by this one.
        ui = ScriptedUi();
        form = std::make_unique<TForm1>(dir.path("W.INI").string(), &ui);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The directory lives as long as the test object, and some tests save into this file or
        // delete a station from it. It is therefore written anew for each test and opened while no
        // sketch window exists yet.
        openFile(dir.write("NETZ.BIN", networkFile()));
        QVERIFY(!form->networkSketchWindow()); // made on its first opening
        form->networkSketchAction()->trigger();
        window = form->networkSketchWindow();
        QVERIFY(window);
        view = window->view();
        QVERIFY(window->isVisible());
        QVERIFY(window->isWindow() && window->windowModality() == Qt::NonModal);
        // Tested before the event loop runs again: waitForSketch() lets the result in, and the
        // waiting text is gone after it.
        QCOMPARE(window->statusText(), QString::fromUtf8("Netzskizze wird berechnet…"));
        waitForSketch();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void cleanup() {
        form.reset();
        window = nullptr;
        view = nullptr;
    }

    void drawsEveryReachedPointWithItsNameAndListsTheUnreachable() {
        std::set<std::string> names;
        for (const SketchPoint& p : view->sketch().points)
            names.insert(p.name);
        // A set hides repeated names. That a point occupied twice is still one point is shown by
        // the 9 in the status text further down.
        QCOMPARE(names, (std::set<std::string>{"A", "B", "C", "D", "P1", "P2", "P3", "P4", "P5"}));
        for (std::size_t i = 0; i < view->sketch().points.size(); ++i) {
            // Goes from point to screen and back. Comparing the index, and not just whether
            // something was hit, also shows that no point is covered by a neighbour.
            QCOMPARE(view->pointAt(view->toScreen(i)), std::optional<std::size_t>(i));
            QVERIFY(view->rect().contains(view->toScreen(i).toPoint()));
        }
        view->grab(); // a drawing of the current frame
        // Gathered in a set so that a point labelled twice cannot make up for one without a label.
        std::set<std::size_t> labelled(view->labelledPoints().begin(),
                                       view->labelledPoints().end());
        QCOMPARE(labelled.size(), view->sketch().points.size());
        QCOMPARE(view->sketch().lines.size(), std::size_t(17));

        // The counts fit together: 8 controlled, 0 uncontrolled and 1 suspect make 9 points. A to
        // D are occupied twice but count as 4 stations. U1 and U2 are counted as a part of their
        // own, not as unreachable.
        QCOMPARE(window->statusText(),
                 QString::fromUtf8("9 Punkte (8 kontrolliert, 0 unkontrolliert, 1 verdächtig), 4 "
                                   "Standpunkte, 17 Linien, 0 nicht erreichbar, 2 in Teilen für "
                                   "sich; Ursprung: A\nDas Netz zerfällt in 2 Teile ohne "
                                   "gemeinsame Lage; jeder Teil hat sein eigenes System"));
        QCOMPARE(window->undrawnRows(), QStringList{QString::fromUtf8("Teil 2 für sich: U1 U2")});
        QVERIFY(form->networkSketchAction()->toolTip().startsWith("Netzskizze"));
    }

    void clickOnAStationShowsItsOccupationsInTurn_data() {
        QTest::addColumn<QString>("point");
        QTest::addColumn<QList<int>>("blocks"); // shown after each click, from A's first block
        // A's blocks are 0 and 4, and 0 is shown at the start, so the first click goes on to 4 and
        // the next wraps round to 0. For C, which is not shown yet, the first click gives its
        // first block, 2, and then 6.
        QTest::newRow("station shown: its next occupation") << "A" << QList<int>{4, 0, 4};
        QTest::newRow("another station") << "C" << QList<int>{2, 6, 2};
        QTest::newRow("the occupation with the error too") << "D" << QList<int>{3, 7, 3};
        QTest::newRow("not a station") << "P1" << QList<int>{0, 0};
    }
    void clickOnAStationShowsItsOccupationsInTurn() {
        QFETCH(QString, point);
        QFETCH(QList<int>, blocks);
        QCOMPARE(shownOffset(), offsetOfBlock(0));
        const std::size_t index = pointNamed(point.toStdString());
        for (int block : blocks) {
            QTest::mouseClick(view, Qt::LeftButton, {}, view->toScreen(index).toPoint());
            QCOMPARE(shownOffset(), offsetOfBlock(static_cast<std::size_t>(block)));
            QCOMPARE(view->highlightBlock(),
                     std::optional<std::size_t>(static_cast<std::size_t>(block)));
        }
        // networkFile() writes the occupations in list order, so a block number is also an index
        // into that list. For P1 the last block is 0, and the field must still hold A.
        const std::string station = occupations()[static_cast<std::size_t>(blocks.back())].station;
        QCOMPARE(form->editor().state().fields[FieldEditPS], station);
    }

    void highlightFollowsTheStationShown() {
        const auto& sketch = view->sketch();
        // The steps look at blocks 0 to 7. The trigger at the end of the eighth leads on to block
        // 8, U1's, which the checks after the loop rely on.
        for (std::size_t step = 0; step < 8; ++step) {
            const auto highlighted = view->highlightBlock();
            QVERIFY(highlighted);
            QCOMPARE(offsetOfBlock(*highlighted), shownOffset());
            QCOMPARE(view->sketch().points[*sketch.blockStation[*highlighted]].name,
                     form->editor().state().fields[FieldEditPS]);
            form->action(ToolButton::NextStation)->trigger();
        }
        // The station block of U1 is not in the sketch: nothing is highlighted.
        QCOMPARE(form->editor().state().fields[FieldEditPS], std::string("U1"));
        QVERIFY(!view->highlightBlock());

        // Drawn: A's first block sees B, not P2; D's first block sees P3.
        form->action(ToolButton::FirstStation)->trigger();
        // The positions are taken once and used for both pictures. That works as long as stepping
        // through the stations leaves the frame alone.
        const QPointF a = view->toScreen(pointNamed("A")), b = view->toScreen(pointNamed("B"));
        const QPointF c = view->toScreen(pointNamed("C")), p2 = view->toScreen(pointNamed("P2"));
        QImage image = view->grab().toImage();
        QVERIFY(colourNear(image, (a + b) / 2, NetworkSketchView::highlightColour()));
        QVERIFY(!colourNear(image, (c + p2) / 2, NetworkSketchView::highlightColour()));
        form->action(ToolButton::LastStation)->trigger();
        form->action(ToolButton::PreviousStation)->trigger(); // the second D
        image = view->grab().toImage();
        // The second D sights A, C, P3 and P5. The line from A to B is none of its own and must
        // have lost the highlight it had in the first picture.
        QVERIFY(!colourNear(image, (a + b) / 2, NetworkSketchView::highlightColour()));
    }

    void changesOfTheFileComputeTheSketchAgain_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("save") << "save";
        QTest::newRow("delete") << "delete";
        QTest::newRow("append") << "append";
        QTest::newRow("open") << "open";
    }
    void changesOfTheFileComputeTheSketchAgain() {
        QFETCH(QString, change);
        // A copy and not a reference, since the view holds another sketch once the change has been
        // computed.
        const NetworkSketch before = view->sketch();
        const SketchPoint p4 = before.points[pointNamed("P4")];
        form->action(ToolButton::Lock)->trigger(); // unlocked
        if (change == "save") {
            // Editing the cell is not enough: the sketch is computed from the file, so the station
            // has to be saved before anything changes there.
            form->editor().StringGrid1SetEditText(9, 3, "2"); // P4's eccentricity from A
            form->action(ToolButton::SaveStation)->trigger();
        } else if (change == "delete") {
            // The answer to the question before deleting, queued ahead of the trigger. The station
            // shown is A's first block, so the sketch goes from 9 blocks to 8.
            ui.answers.push_back(true);
            form->action(ToolButton::DeleteStation)->trigger();
        } else if (change == "append") {
            SurveySimulator sim(gridTruth());
            // The new A sights B, which ties it to the network already there, and also U1 and U2,
            // which brings their part in. The points go from 9 to 11 and nothing is left apart.
            ui.files.push_back(dir.write(
                "MEHR.BIN", sim.file({{"A", 0, {{"B", Both}, {"U1", Both}, {"U2", Both}}}})));
            form->action(ToolButton::AppendFile)->trigger();
        } else {
            SurveySimulator sim(gridTruth());
            openFile(dir.write("KLEIN.BIN", sim.file({{"A", 0, {{"B", Both}, {"P1", Both}}}})));
        }
        // Stands before the status text so that a change the editor refused shows up as its error
        // and not as a computation that did not start.
        QVERIFY(ui.errors.empty());
        QCOMPARE(window->statusText(), QString::fromUtf8("Netzskizze wird berechnet…"));
        waitForSketch();
        const NetworkSketch& after = view->sketch();
        if (change == "save") {
            // The adjustment keeps P4 where B puts it, and flags A's distance.
            const SketchPoint& p4After = after.points[pointNamed("P4")];
            QVERIFY(std::hypot(p4After.y - p4.y, p4After.x - p4.x) < 0.01);
            QVERIFY(p4After.spread > 0.5);
            QCOMPARE(p4After.status, PointStatus::Suspect);
        } else if (change == "delete") {
            QCOMPARE(after.blockOffsets.size(), before.blockOffsets.size() - 1);
        } else if (change == "append") {
            QCOMPARE(after.points.size(), before.points.size() + 2); // U1 and U2 joined
            QVERIFY(after.unreachable.empty() && after.apart.empty());
        } else {
            QCOMPARE(after.points.size(), std::size_t(3));
            // B and P1 are sighted once each, from the one occupation of A, so both are
            // uncontrolled. The one controlled point left is A itself.
            QCOMPARE(
                window->statusText(),
                QString::fromUtf8("3 Punkte (1 kontrolliert, 2 unkontrolliert, 0 verdächtig), 1 "
                                  "Standpunkte, 2 Linien, 0 nicht erreichbar; Ursprung: A"));
        }
        // The highlight is that of the station shown in the file as it is now.
        QVERIFY(view->highlightBlock());
        // offsetOfBlock() reads the new sketch here. Deleting a block moves those behind it, so a
        // highlight kept from the old sketch could point to the wrong station.
        QCOMPARE(offsetOfBlock(*view->highlightBlock()), shownOffset());
    }

    void suspectsAreMarkedListedAndLeadToTheirBlock() {
        const std::size_t p5 = pointNamed("P5"), p1 = pointNamed("P1");
        // The comparison works both ways: P5 has to be suspect, and no other point may be, not
        // even D, from which the wrong distance was measured.
        for (std::size_t i = 0; i < view->sketch().points.size(); ++i)
            QCOMPARE(view->sketch().points[i].status == PointStatus::Suspect, i == p5);
        QImage image = view->grab().toImage();
        // The exact colour can be asked for in the middle of a point's mark, where nothing is
        // smoothed. The thin line below needs the tolerance of colourNear().
        QCOMPARE(image.pixelColor(view->toScreen(p5).toPoint()),
                 NetworkSketchView::suspectColour());
        QVERIFY(image.pixelColor(view->toScreen(p1).toPoint()) !=
                NetworkSketchView::suspectColour());
        // The second D's distance, dashed from D to P5.
        const QPointF d = view->toScreen(pointNamed("D")), p = view->toScreen(p5);
        // Probes at a quarter and at three quarters of the way from D to P5. One of them may fall
        // into a gap between dashes, so either is enough.
        QVERIFY(colourNear(image, (d * 3 + p) / 4, NetworkSketchView::suspectColour()) ||
                colourNear(image, (d + p * 3) / 4, NetworkSketchView::suspectColour()));
        const QString tip = view->toolTipOf(p5);
        QVERIFY(tip.startsWith("P5"));
        QVERIFY(tip.contains(QString::fromUtf8("verdächtig: verdächtige Beobachtung")));
        QVERIFY(tip.contains(
            QString("Streuung: %1 m").arg(view->sketch().points[p5].spread, 0, 'f', 4)));

        QTableWidget* table = window->suspectTable();
        QCOMPARE(table->rowCount(), 1);
        QStringList row;
        for (int c = 0; c < 3; ++c)
            row << table->item(0, c)->text();
        QCOMPARE(row, (QStringList{"D", "P5", "Strecke"}));
        QVERIFY(table->item(0, 3)->text().endsWith(" mm"));
        // Emits the table's signal directly instead of clicking. The row says only D, which has
        // blocks 3 and 7; it has to lead to 7, where the wrong distance stands.
        table->cellClicked(0, 1);
        QCOMPARE(shownOffset(), offsetOfBlock(7));
        QCOMPARE(view->highlightBlock(), std::optional<std::size_t>(7));

        // Another distance limit computes the statuses anew.
        form->editor().limits().MaxDI = 1.0; // as typed in the parameters window
        window->follow();
        QCOMPARE(window->statusText(), QString::fromUtf8("Netzskizze wird berechnet…"));
        waitForSketch();
    }

    void theOriginCanBeChosen() {
        auto* box = window->findChild<QComboBox*>("Ursprung");
        QVERIFY(box);
        QCOMPARE(box->currentText(), QString("(automatisch)"));
        QStringList items;
        // Starts at 1 to leave out the automatic entry. Stations appear once although A to D are
        // occupied twice, and U2 is missing because nobody set up on it.
        for (int i = 1; i < box->count(); ++i)
            items << box->itemText(i);
        QCOMPARE(items, (QStringList{"A", "B", "C", "D", "U1"}));
        window->chooseOrigin("C");
        waitForSketch();
        QVERIFY(window->statusText().contains("Ursprung: C"));
        QCOMPARE(box->currentText(), QString("C"));
        const SketchPoint& c = view->sketch().points[pointNamed("C")];
        // QCOMPARE allows doubles a relative difference, so against 0.0 nothing but zero itself
        // passes: the chosen origin must lie exactly at the zero point.
        QCOMPARE(c.y, 0.0);
        QCOMPARE(c.x, 0.0);
        // A station of the part apart makes that part the one drawn.
        window->chooseOrigin("U1");
        waitForSketch();
        QCOMPARE(view->sketch().points.size(), std::size_t(2));
        QCOMPARE(window->undrawnRows().size(), 1);
        // The parts are numbered from the one drawn. With U1 as origin the large part, which was
        // the first before, becomes part 2.
        QVERIFY(window->undrawnRows().front().startsWith(QString::fromUtf8("Teil 2 für sich: A")));
    }

    void pngFileOfTheWholeSketch() {
        QString path = QString::fromStdString(dir.path("SKIZZE.png").string());
        QStringList titles;
        window->setSaveFileChooser([&](const QString& title, const QString&) -> QString {
            titles << title;
            return path;
        });
        view->zoomAt({10, 10}, 8); // the file shows the whole sketch all the same
        window->findChild<QPushButton*>("AlsPngSpeichern")->click();
        QCOMPARE(titles, QStringList{"Netzskizze als PNG speichern"});
        QImage image(path, "PNG");
        QVERIFY(!image.isNull());
        // A sketch of 1000 by 800 at a scale of 2, the same values picture() is called with below.
        QCOMPARE(image.size(), QSize(2000, 1600));
        // Images compare equal only in the same pixel format, and the PNG reader chooses its own,
        // so the drawn picture is converted to that one first.
        QImage drawn = view->picture(QSize(1000, 800), 2).convertToFormat(image.format());
        drawn.setDevicePixelRatio(1); // a PNG file keeps only the pixels
        QCOMPARE(image, drawn);
        // Two empty pictures would be equal too, so some of the suspect colour must be found.
        // Every second pixel in both directions is enough for that, with each match adding 1.
        int suspect = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                suspect += image.pixelColor(x, y) == NetworkSketchView::suspectColour();
        QVERIFY(suspect > 0);

        // The directory does not exist. Saving has to return false and name the file in the
        // message, and must not create the directory on the way.
        QVERIFY(!window->savePng(QString::fromStdString(dir.path("fehlt/SKIZZE.png").string())));
        auto* message = window->findChild<QLabel*>("Meldung");
        QVERIFY(message->isVisibleTo(window));
        QVERIFY(message->text().contains("fehlt/SKIZZE.png"));
        QVERIFY(!QFile::exists(QString::fromStdString(dir.path("fehlt").string())));
    }

    void svgFileWithTheStationShownHighlighted() {
        QString path = QString::fromStdString(dir.path("SKIZZE.svg").string());
        window->setSaveFileChooser([&](const QString&, const QString&) -> QString { return path; });
        form->action(ToolButton::NextStation)->trigger(); // B's first block
        QCOMPARE(view->highlightBlock(), std::optional<std::size_t>(1));
        window->findChild<QPushButton*>("AlsSvgSpeichern")->click();
        SketchSvgOptions options;
        options.highlightBlock = 1;
        // The expected text comes from sketchSvg() with the same block highlighted, so the window
        // may add nothing of its own to the file.
        QCOMPARE(readFile(dir.path("SKIZZE.svg")), sketchSvg(view->sketch(), options));

        QVERIFY(!window->saveSvg(QString::fromStdString(dir.path("fehlt/SKIZZE.svg").string())));
        QVERIFY(window->findChild<QLabel*>("Meldung")->isVisibleTo(window));
    }

    void zoomAndPanMoveTheSketchAndFitBringsItBack() {
        const SketchFrame fitted = view->frame();
        const std::size_t b = pointNamed("B"), c = pointNamed("C");
        const QPointF anchor = view->toScreen(b);
        const QPointF cBefore = view->toScreen(c);

        // The cursor is placed on B, so B has to stay put while C moves away. A wheel notch is 120
        // units, so 240 stands for two notches.
        QWheelEvent wheel(anchor, view->mapToGlobal(anchor), {}, {0, 240}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        QVERIFY(view->frame().scale > fitted.scale * 1.4);
        QVERIFY((view->toScreen(b) - anchor).manhattanLength() < 1e-6); // zoom about the cursor
        QVERIFY((view->toScreen(c) - cBefore).manhattanLength() > 20);

        // The drag goes over (130, 115) to (160, 130). The two moves have to add up to exactly
        // (60, 30), with a drawing in between that must not disturb the sum.
        const QPointF start(100, 100), end(160, 130);
        const QPointF bZoomed = view->toScreen(b);
        sendMouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton);
        sendMouse(view, QEvent::MouseMove, (start + end) / 2, Qt::LeftButton);
        view->grab(); // drawn while dragging
        sendMouse(view, QEvent::MouseMove, end, Qt::LeftButton);
        sendMouse(view, QEvent::MouseButtonRelease, end, Qt::NoButton);
        QVERIFY((view->toScreen(b) - (bZoomed + (end - start))).manhattanLength() < 1e-6);
        QCOMPARE(shownOffset(), offsetOfBlock(0)); // a drag is no click

        window->findChild<QPushButton*>("Einpassen")->click();
        QCOMPARE(view->frame().scale, fitted.scale);
        QCOMPARE(view->toScreen(b), anchor);
        // Zooms once more so that the Home key has something to undo; the button had already
        // restored the fitted frame.
        view->zoomAt({50, 50}, 3);
        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(view->toScreen(c), cBefore);
    }

    void damagedFileShowsItsMessageInTheWindow() {
        const std::string whole = BinBuilder().station(simpleStation("A", 2)).bytes();
        const std::string cut = whole + whole.substr(0, 60); // the second block ends early
        openFile(dir.write("KAPUTT.BIN", cut));
        waitForSketch();
        auto* message = window->findChild<QLabel*>("Meldung");
        QVERIFY(message->isVisibleTo(window));
        QVERIFY(message->text().contains("Dateiende"));
        // The first block is whole, yet it is not drawn by itself. One damaged block leaves the
        // window without a sketch, and savePng() then returns false.
        QVERIFY(!view->hasSketch());
        QCOMPARE(window->statusText(), QString("Keine Netzskizze"));
        QVERIFY(!window->savePng(QString::fromStdString(dir.path("X.png").string())));

        openFile(dir.path("NETZ.BIN").string()); // a sound file again: the message goes
        waitForSketch();
        QVERIFY(!message->isVisibleTo(window));
        QVERIFY(view->hasSketch());
    }
};

QTEST_MAIN(NetworkSketchTest)
#include "test_network_sketch.moc"
