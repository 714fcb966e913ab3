// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Opening a file of the old format, opening a damaged file, and the files opened last.
#include "editor/editor.h"
#include "editor_session.h"
#include "services/settings.h"
#include "support/file_access.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

using namespace kal;
using namespace kaltest;

namespace {

// Two old-format stations with 2 + 1 targets. The codes 7 and kVersion1Limit give the conversion
// an ordinary value and the largest one.
std::string version1File() {
    StationSpec s1 = simpleStation("ALT1", 2);
    s1.code = 7;
    StationSpec s2 = simpleStation("ALT2", 1);
    s2.code = kVersion1Limit; // the highest code the old format can have
    return BinBuilder().stationV1(s1).stationV1(s2).bytes();
}

} // namespace

TEST(EditorOpenVersion1, AskedBeforeOpeningAndConvertedOnYes) {
    struct Case {
        const char* what;
        std::deque<bool> answers; // convert?, rename?
        const char* opened;       // file name opened afterwards, "" for none
        // Whether OLD.BIN holds other bytes afterwards. That happens when the renaming is accepted
        // and the converted file takes its name.
        bool sourceReplaced;
        // Whether the converted file is still there as OLD.$$$. It is written under that name
        // first and stays there when the renaming is declined.
        bool dollarFileLeft;
    } cases[] = {
        {"Nein opens nothing", {false}, "", false, false},
        {"Ja, renamed", {true, true}, "OLD.BIN", true, false},
        {"Ja, not renamed: the new file beside it", {true, false}, "OLD.$$$", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorSession s;
        const std::string path = s.dir.write("OLD.BIN", version1File());
        // The session starts without a file, so the opening under test is the click below, after
        // the answers are in place.
        s.ui.files.push_back(path);
        s.ui.answers = c.answers;
        s.ed.ToolButton1Click();

        ASSERT_FALSE(s.ui.questions.empty());
        EXPECT_EQ(s.ui.questions[0], "Die Datei hat das Format Ver. 1. Jetzt in Ver. 2 umwandeln?");
        EXPECT_TRUE(s.ui.errors.empty()) << s.ui.errors.front();
        EXPECT_FALSE(s.ui.busy);
        EXPECT_FALSE(s.ed.closeRequested()); // unlike the hidden button, the program goes on
        // Compares contents and not names, as OLD.BIN exists in each of the three cases.
        EXPECT_EQ(readFile(path) != version1File(), c.sourceReplaced);
        EXPECT_EQ(std::filesystem::exists(s.dir.path("OLD.$$$")), c.dollarFileLeft);
        if (c.answers.size() > 1) { // the renaming replaces the old file: No is its default
            ASSERT_EQ(s.ui.questions.size(), 2u);
            EXPECT_EQ(s.ui.destructive, std::vector<std::string>{s.ui.questions[1]});
        }
        // An empty name stands for nothing opened: the buttons stay disabled, and the checks of
        // the shown station below do not apply.
        if (*c.opened == 0) {
            EXPECT_EQ(s.st().AktFileName, "");
            EXPECT_FALSE(s.ed.enabled(ToolButton::ExportBeb));
            continue;
        }
        EXPECT_EQ(s.st().AktFileName, s.dir.path(c.opened).string());
        // Both stations and their 2 + 1 targets must come through the conversion, whichever name
        // the new file ends up with.
        EXPECT_EQ(s.ed.statusText(), "Standpunkt 1 von 2");
        EXPECT_EQ(s.st().fields[FieldEditPS], "ALT1");
        EXPECT_EQ(s.st().fields[FieldEditPSCode], "7");
        EXPECT_EQ(s.st().targetIndex.count(), 3);
    }
}

TEST(EditorOpenVersion1, AMixedFileStopsTheConversionAndOpensNothing) {
    EditorSession s;
    StationSpec old = simpleStation("ALT", 1);
    // One old block followed by one new block: the conversion writes the first and stops at the
    // second, which gives the count of 1 in the message.
    const std::string path = s.dir.write(
        "MIX.BIN", BinBuilder().stationV1(old).station(simpleStation("NEU", 1)).bytes());
    s.ui.files.push_back(path);
    s.ui.answers = {true};
    s.ed.ToolButton1Click();
    EXPECT_EQ(s.ui.messages,
              (std::vector<std::string>{"Dateiformat " + path + " ist nicht Ver. 1",
                                        "Die 1 bis dahin umgewandelten Standpunkte stehen in " +
                                            s.dir.path("MIX.$$$").string()}));
    // The partly converted file is kept and named to the user, but it is not opened.
    EXPECT_EQ(s.st().AktFileName, "");
    EXPECT_FALSE(s.ui.busy);
}

TEST(EditorOpenDamaged, TellsWhatAndWhereThenShowsWhatCanBeRead) {
    // With 104 bytes for the header and 153 for a target, A fills 0 to 256, B with two targets 257
    // to 666 and C 667 to 923, 924 bytes in all. The offsets in the findings are these block
    // starts and the end of the file.
    const std::string sound = BinBuilder()
                                  .station(simpleStation("A", 1))
                                  .station(simpleStation("B", 2))
                                  .station(simpleStation("C", 1))
                                  .bytes();
    StationSpec backwards = simpleStation("B", 2);
    // Links count from 1, so 1 means offset 0. The right value for B is 667 + 1 = 668, the start
    // of C.
    backwards.link = 1; // leads back to the first block
    StationSpec notFinite = simpleStation("B", 2);
    // B starts at 257 and its first target at 257 + 104 = 361, so the byte 485 named in the
    // finding lies inside T1.
    notFinite.targets[0].exz = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::string bytes;
        const char* finding; // a line of the message
        // A wrong link ends the reading after its own block, so A and B are shown but not C. A
        // block cut short or an infinite value still counts as a station, which gives 3.
        int stationsShown;
    } cases[] = {
        {"a link leading back",
         BinBuilder()
             .station(simpleStation("A", 1))
             .station(backwards)
             .station(simpleStation("C", 1))
             .bytes(),
         "Offset 257: Verkettungswort 1 falsch, richtig wäre 668", 2},
        {"the last block cut short", sound.substr(0, sound.size() - 30),
         "Offset 667: Block abgeschnitten", 3},
        {"bytes after the last block", sound + std::string(10, '\0'),
         "Offset 924: 10 überzählige Bytes am Dateiende", 3},
        {"infinity in a target",
         BinBuilder()
             .station(simpleStation("A", 1))
             .station(notFinite)
             .station(simpleStation("C", 1))
             .bytes(),
         "Offset 257: Standpunkt B, Zielpunkt T1 (Nr. 1), Feld dExz: +unendlich statt einer Zahl "
         "(Byte 485)",
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorSession s;
        const std::string path = s.dir.write("D.BIN", c.bytes);
        s.ui.files.push_back(path);
        s.ed.ToolButton1Click();
        // The damage is reported in a single message, before the first station is shown.
        ASSERT_EQ(s.ui.errors.size(), 1u);
        const std::string& text = s.ui.errors[0];
        // rfind with start 0 looks at the beginning of the text, so the message has to start with
        // the file name and the verdict.
        EXPECT_EQ(text.rfind("Die Datei " + path + " ist beschädigt:\n", 0), 0u) << text;
        EXPECT_NE(text.find(c.finding), std::string::npos) << text;
        EXPECT_NE(text.find("Gezeigt wird, was sich davon lesen lässt."), std::string::npos);
        EXPECT_EQ(s.st().fields[FieldEditPS], "A");
        EXPECT_EQ(s.st().stationIndex.count(), c.stationsShown);
        EXPECT_EQ(s.st().targetIndex.selected(), 0);
        // Damage does not close the file: what was read can still be exported.
        EXPECT_TRUE(s.ed.enabled(ToolButton::ExportBeb));
        EXPECT_FALSE(s.ui.busy);
    }
}

TEST(EditorOpenDamaged, ASoundFileSaysNothing) {
    // This constructor opens the file as well, so a false alarm would already be in the list of
    // errors.
    EditorSession s(BinBuilder().station(simpleStation("A", 1)));
    EXPECT_TRUE(s.ui.errors.empty());
}

TEST(EditorExport, AStopAtADamagedBlockKeepsWhatWasReadUnderANameThatSaysSo) {
    const std::string bytes = BinBuilder()
                                  .station(simpleStation("A", 1))
                                  .station(simpleStation("B", 2))
                                  .station(simpleStation("C", 1))
                                  .bytes();
    EditorSession s(BinBuilder().raw(bytes));
    // The file is sound when opened and is then replaced by its first 557 bytes: A whole, and 300
    // of the 410 bytes of B. The export reads from disk again, writes A and meets the end of the
    // file inside B.
    s.dir.write("E.BIN", bytes.substr(0, 257 + 300)); // B cut short after opening
    s.ed.ToolButton2Click();
    const std::string beb = s.dir.path("E.BEB").string();
    // The message gives the cause, the BEB file that was not written, the name of the partial
    // result and, in its last line, the measurement file that failed.
    EXPECT_EQ(s.ui.errors,
              std::vector<std::string>{"Versuch hinter dem Dateiende zu lesen – " + beb +
                                       " wurde nicht geschrieben; der Standpunkt vor dieser "
                                       "Stelle steht in " +
                                       beb + ".unvollständig\nDatei: " + s.path});
    // The final name must not exist, so that a partial export cannot be taken for a complete one.
    EXPECT_FALSE(std::filesystem::exists(beb));
    EXPECT_NE(readFile(s.dir.path("E.BEB.unvollständig")).find('A'), std::string::npos);
    EXPECT_FALSE(s.ui.busy);
    // The station on display is unchanged by the export that broke off.
    EXPECT_EQ(fieldText(s.st().PS.sNR), "A");
}

TEST(EditorRecentFiles, RememberedNewestFirstAndTheDialogStartsBesideTheLast) {
    EditorSession s;
    const std::string ini = s.dir.path("KALOVIRAinBEB.INI").string();
    // The settings file already holds a limit, which must survive when the list of recent files is
    // stored beside it.
    s.dir.write("KALOVIRAinBEB.INI", "[KALOVIRAPAR]\r\nMAXHZ=0.002\r\n");
    std::filesystem::create_directories(s.dir.path("sub"));
    const std::string a = s.dir.write("A.BIN", fileOf({simpleStation("A", 1)}));
    const std::string b = s.dir.write("sub/B.BIN", fileOf({simpleStation("B", 1)}));
    // A is opened twice. The second time it moves to the front instead of being listed again, so
    // the result is A, B.
    for (const std::string& p : {a, b, a}) {
        s.ui.files.push_back(p);
        s.ed.ToolButton1Click();
    }
    EXPECT_EQ(s.ed.recentFiles(), (std::vector<std::string>{a, b}));
    // The last folder recorded belongs to the third dialog, when B was the file opened most
    // recently.
    EXPECT_EQ(s.ui.folders.back(), s.dir.path("sub").string() + "/"); // beside B, opened before
    EXPECT_EQ(ReadIniFile(ini).MaxHz, 0.002); // the limits stay as they were
    // A new run starts where the last one ended.
    ScriptedUi ui2;
    // A second editor on the same settings file, so what it knows of the earlier files comes from
    // disk.
    Editor next(ui2, ini);
    next.FormActivate();
    EXPECT_EQ(next.recentFiles(), (std::vector<std::string>{a, b}));
    // An empty path stands for Cancel; the test needs just the folder the dialog was given.
    ui2.files.push_back("");
    next.ToolButton1Click();
    // A was opened last, so the dialog starts in its folder and no longer in sub.
    EXPECT_EQ(ui2.folders, std::vector<std::string>{s.dir.path("").string()});
}

// A file the user may read but not write is shown for viewing: the title says so and editing
// stays locked. Root may write any file, so this runs as an ordinary user.
TEST(EditorOpenWriteProtected, IsShownAndEditingStaysLocked) {
    // Root is not bound by the permission bits, so the file would open as writable and the checks
    // below would not apply.
    if (!writeProtectionHolds()) GTEST_SKIP() << "root may write any file";
    EditorSession s;
    const std::string path = s.dir.write("RO.BIN", fileOf({simpleStation("A", 2)}));
    // The protection has to be in place before the file is opened, since the caption set on
    // opening reports it.
    makeReadOnly(path);
    s.ui.files.push_back(path);
    s.ed.ToolButton1Click();
    EXPECT_TRUE(s.ui.errors.empty());
    EXPECT_EQ(fieldText(s.st().PS.sNR), "A");
    EXPECT_NE(s.ed.caption().find(path + " (schreibgeschützt)"), std::string::npos)
        << s.ed.caption();
    // Asks to unlock, which must fail here: the lock stays on and one message gives the write
    // protection as the reason.
    s.ed.ToolButton5Click(true);
    EXPECT_TRUE(s.st().DataLocked);
    ASSERT_EQ(s.ui.messages.size(), 1u);
    EXPECT_NE(s.ui.messages[0].find("schreibgeschützt"), std::string::npos);
}
