// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "fault_runner.h"
#include "io/error.h"
#include "measurement/conversion.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kal;
using namespace kaltest;

namespace {

// A version-1 station and the version-2 station it converts into.
StationSpec oldStation(const std::string& name, int targets, std::uint32_t code = 7) {
    StationSpec s = simpleStation(name, targets);
    // Tests pass 100000 and 100001 here to probe both sides of the limit: the first still
    // converts, the second is refused as not version 1.
    s.code = code;
    s.bem = "alte Messung";
    s.tag = 3;
    s.monat = 4;
    s.jahr = 1999;
    s.zeit = 9.25;
    for (TargetSpec& t : s.targets) {
        t.hz0 = 42.5; // stored means are copied, not computed
        t.exz = 0.03;
        t.lDI = 1;
        t.bem = "R";
    }
    return s;
}
// Takes its station by value, so the caller's spec stays a version-1 one. Version and edmnr are
// the only differences a conversion may make; a station without targets just gets the version.
StationSpec converted(StationSpec s) {
    s.version = 202000;
    for (TargetSpec& t : s.targets)
        t.edmnr = 630945.01;
    return s;
}

// Collects what the conversion reports through its three callbacks. The answer starts as No, so a
// test that wants the source replaced must set it.
struct Calls {
    std::vector<std::string> messages, questions, stations;
    bool answer = false;
};

// The lambdas hold references to `calls`, and the answer is read only when the question comes, so
// setting it any time before this call is enough.
ConversionOutcome convert(const std::string& path, Calls& calls) {
    return ModifyKalovirabin(
        path, 202, [&](const std::string& m) { calls.messages.push_back(m); },
        [&](const std::string& q) {
            calls.questions.push_back(q);
            return calls.answer;
        },
        [&](const std::string& n) { calls.stations.push_back(n); });
}

TEST(ModifyKalovirabin, ConvertsVersion1IntoTheDollarFile) {
    TempDir dir;
    BinBuilder v1;
    v1.stationV1(oldStation("S1", 2)).stationV1(oldStation("S2", 0, 100000));
    // A version-1 header takes 100 bytes and each target 145: 100 + 2 * 145 = 390 for S1, and the
    // bare header for S2. This pins the fixture's layout before anything is converted.
    ASSERT_EQ(v1.size(), 390u + 100u);
    const std::string path = dir.write("OLD.BIN", v1.bytes());
    const std::string newPath = dir.path("OLD.$$$").string();
    dir.write("OLD.$$$", std::string(5000, 'z')); // left by an earlier run: emptied

    Calls calls;
    EXPECT_EQ(convert(path, calls), ConversionOutcome::Converted);
    BinBuilder v2;
    v2.station(converted(oldStation("S1", 2))).station(converted(oldStation("S2", 0, 100000)));
    const std::string out = readFile(newPath);
    EXPECT_EQ(out, v2.bytes());
    // The converted S1 takes 104 + 2 * 153 = 410 bytes, and its first word holds one more than
    // that, 411.
    EXPECT_EQ(u32At(out, 0), 411u);
    EXPECT_EQ(u32At(out, 20), 202000u);
    // The first target starts right after the 104-byte header, and its edmnr lies 108 bytes into
    // it. Version 1 has no such value, so the conversion has to supply it.
    EXPECT_EQ(f64At(out, 104 + 108), 630945.01);
    EXPECT_EQ(readFile(path), v1.bytes()); // No: both stay
    EXPECT_EQ(calls.stations, (std::vector<std::string>{"S1", "S2"}));
    EXPECT_TRUE(calls.messages.empty());
    // The question comes exactly once and names the new file first, then the source it would
    // replace.
    EXPECT_EQ(calls.questions,
              std::vector<std::string>{"Datei " + newPath + " erzeugt in " + path + " umbennen?"});
}

// 50 targets are the most a station may have, not one too many.
TEST(ModifyKalovirabin, ConvertsAStationWithTheMostTargets) {
    TempDir dir;
    BinBuilder v1;
    // The small station after the full one shows that reading goes on at the right place: S1 takes
    // 100 + 50 * 145 = 7350 bytes in the source and 104 + 50 * 153 = 7754 in the result.
    v1.stationV1(oldStation("S1", 50)).stationV1(oldStation("S2", 1));
    const std::string path = dir.write("OLD.BIN", v1.bytes());
    Calls calls;
    EXPECT_EQ(convert(path, calls), ConversionOutcome::Converted);
    BinBuilder v2;
    v2.station(converted(oldStation("S1", 50))).station(converted(oldStation("S2", 1)));
    EXPECT_EQ(readFile(dir.path("OLD.$$$")), v2.bytes());
    EXPECT_EQ(calls.stations, (std::vector<std::string>{"S1", "S2"}));
}

TEST(ModifyKalovirabin, YesReplacesTheSourceKeepingItsPermissions) {
    TempDir dir;
    BinBuilder v1;
    v1.stationV1(oldStation("S1", 2));
    const std::string path = dir.write("OLD.BIN", v1.bytes());
    // The mode is set explicitly so that it can differ from what a newly created file gets;
    // otherwise a replacement that lost the permissions could go unnoticed.
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    // As the system keeps them (on Windows only the read-only attribute).
    const auto permissions = std::filesystem::status(path).permissions();
    Calls calls;
    calls.answer = true;
    EXPECT_EQ(convert(path, calls), ConversionOutcome::Converted);
    BinBuilder v2;
    v2.station(converted(oldStation("S1", 2)));
    EXPECT_EQ(readFile(path), v2.bytes());
    // Renaming moves the converted file onto the source's name, so nothing may remain under the
    // old one.
    EXPECT_FALSE(std::filesystem::exists(dir.path("OLD.$$$")));
    EXPECT_EQ(std::filesystem::status(path).permissions(), permissions);
}

TEST(ModifyKalovirabin, EmptySourceStillAsksAndYesEmptiesIt) {
    TempDir dir;
    const std::string path = dir.write("E.BIN", "");
    Calls calls;
    calls.answer = true;
    EXPECT_EQ(convert(path, calls), ConversionOutcome::Converted);
    // No station gets converted here, yet the result counts as Converted and the user is still
    // asked once.
    EXPECT_EQ(calls.questions.size(), 1u);
    EXPECT_EQ(readFile(path), "");
    EXPECT_FALSE(std::filesystem::exists(dir.path("E.$$$")));
}

// A block that is not version 1 stops: the message, nothing renamed. The "$$$" file gets the
// stations converted before it; with none converted an earlier "$$$" file stays as it was.
TEST(ModifyKalovirabin, StopsAtABlockThatIsNotVersion1) {
    BinBuilder mixed;
    // The first block converts and the second stops the run, so the new file must hold exactly S1.
    mixed.stationV1(oldStation("S1", 1)).station(simpleStation("NEW", 1));
    BinBuilder firstConverted;
    firstConverted.station(converted(oldStation("S1", 1)));
    BinBuilder code100001;
    code100001.stationV1(oldStation("S1", 1, 100001));
    BinBuilder version2;
    version2.station(simpleStation("NEW", 2));
    const std::string earlier = "EIN FRUEHERES ERGEBNIS";
    struct Case {
        const char* name;
        std::string bytes, kept;
        int convertedStations;
    } cases[] = {
        {"version-2 file", version2.bytes(), earlier, 0},
        {"station code 100001", code100001.bytes(), earlier, 0},
        {"version 2 after version 1", mixed.bytes(), firstConverted.bytes(), 1},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("X.BIN", c.bytes);
        // Both files are written anew for each case, since the cases share their names and the
        // mixed one replaces the earlier result.
        dir.write("X.$$$", earlier);
        Calls calls;
        // With Yes prepared, a question asked by mistake would go on to replace the source, and
        // the checks below would show it.
        calls.answer = true;
        EXPECT_EQ(convert(path, calls), ConversionOutcome::NotVersion1);
        // The format message comes first. The second one follows only if a station was converted;
        // its text has a fixed 1, so a case with more stations would need another text.
        std::vector<std::string> messages{"Dateiformat " + path + " ist nicht Ver. 1"};
        if (c.convertedStations > 0)
            messages.push_back("Die 1 bis dahin umgewandelten Standpunkte stehen in " +
                               dir.path("X.$$$").string());
        EXPECT_EQ(calls.messages, messages);
        EXPECT_TRUE(calls.questions.empty());
        EXPECT_EQ(readFile(path), c.bytes);
        EXPECT_EQ(readFile(dir.path("X.$$$")), c.kept);
    }
}

TEST(ModifyKalovirabin, FailedRenameSaysWhichFileHoldsWhat) {
    TempDir dir;
    BinBuilder v1;
    v1.stationV1(oldStation("S1", 2));
    const std::string path = dir.write("OLD.BIN", v1.bytes());
    Calls calls;
    calls.answer = true;
    // The first rename completes the "$$$" file, the second would replace the source.
    int renames = 0;
    // A hook lets a call pass by returning 0 and fails it with the errno value it returns. The
    // counter goes up only for renames, because && stops at any other operation.
    HookGuard guard([&](FileOp op) { return op == FileOp::Rename && ++renames == 2 ? EACCES : 0; });
    try {
        convert(path, calls);
        ADD_FAILURE() << "rename failure not reported";
    } catch (const KaloviraError& e) {
        const std::string text = e.what();
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // text begins with the reason.
        EXPECT_EQ(text.rfind("Dateizugriff verweigert", 0), 0u) << text;
        EXPECT_NE(text.find(path + " ist unverändert"), std::string::npos) << text;
        EXPECT_NE(text.find(dir.path("OLD.$$$").string()), std::string::npos) << text;
    }
    BinBuilder v2;
    v2.station(converted(oldStation("S1", 2)));
    // Both files must be complete, the source in version 1 and the new file in version 2, so that
    // the user can finish the renaming by hand.
    EXPECT_EQ(readFile(path), v1.bytes());
    EXPECT_EQ(readFile(dir.path("OLD.$$$")), v2.bytes());
}

// Every failing create, write, sync or rename leaves the source as it was.
TEST(ModifyKalovirabin, FailuresNeverTouchTheSource) {
    TempDir dir;
    BinBuilder v1, v2;
    v1.stationV1(oldStation("S1", 2)).stationV1(oldStation("S2", 3));
    v2.station(converted(oldStation("S1", 2))).station(converted(oldStation("S2", 3)));
    const std::string path = dir.path("OLD.BIN").string();
    for (FaultMode mode : {FaultMode::OneCall, FaultMode::FromCallOn}) {
        auto seen = checkEveryFault(
            path, v1.bytes(), v2.bytes(),
            [&] {
                Calls calls;
                // Yes is needed because checkEveryFault compares the source path itself with the
                // version-2 bytes after the run without faults.
                calls.answer = true;
                convert(path, calls);
            },
            mode);
        // The kinds of calls come from the run without faults. Were renames or syncs missing
        // there, their failures would never have been tried.
        EXPECT_TRUE(seen.count(FileOp::Rename));
        EXPECT_TRUE(seen.count(FileOp::Sync));
    }
}

TEST(ModifyKalovirabin, RefusesDamagedAndSelfOverwritingSources) {
    TempDir dir;
    StationSpec many = oldStation("S1", 1);
    // The count says 60 while the list holds one target. The expected message is the one about the
    // limit, not the one about reading past the end.
    many.count = 60;
    BinBuilder tooMany;
    tooMany.stationV1(many);
    BinBuilder cut;
    cut.stationV1(oldStation("S1", 2));
    // 300 of 390 bytes: the header and first target end at 245, so the cut falls 55 bytes into the
    // second target.
    std::string cutBytes = cut.bytes().substr(0, 300);
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"more than 50 targets", "M.BIN", tooMany.bytes(), "höchstens 50"},
        {"source ends inside a block", "C.BIN", cutBytes, msg::ReadPastEnd},
        {"path ending in $$$", "D.$$$", cut.bytes(), "selbst überschreiben"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For D.$$$ the new file would get the source's own name, so the conversion must refuse
        // before it empties that file.
        const std::string path = dir.write(c.file, c.bytes);
        Calls calls;
        calls.answer = true;
        try {
            convert(path, calls);
            ADD_FAILURE() << "not refused";
        } catch (const KaloviraError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        // A refusal has to come before the question, even though Yes is prepared, and must leave
        // the source byte for byte as it was.
        EXPECT_TRUE(calls.questions.empty());
        EXPECT_EQ(readFile(path), c.bytes);
    }
}

} // namespace
