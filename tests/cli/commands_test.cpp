// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/question.h"
#include "cli_harness.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kaltest;

namespace {
// True if part occurs anywhere in text; an empty part is found in any text.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
} // namespace

TEST(Cli, UsageErrorsExitWithTwoAndHelpWithZero) {
    // No row creates x.BIN, yet the faulty ones end with 2 and not with the 1 of a missing file:
    // the command line is judged before a file is looked for. The first row is a call without any
    // words.
    struct {
        kal::cli::Args args;
        int status;
    } cases[] = {
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"list"}, 2},
        {{"list", "a", "b"}, 2},
        {{"show", "x.BIN", "--offset"}, 2},
        {{"show", "x.BIN", "--offset", "-3"}, 2},
        {{"delete", "x.BIN"}, 2},
        {{"append", "x.BIN"}, 2},
        {{"knob", "x.BIN"}, 2},
        {{"check", "x.BIN", "--max-hz", "abc"}, 2},
        {{"export"}, 2},
        {{"--help"}, 0},
        {{"verify", "--help"}, 0},
    };
    for (const auto& c : cases) {
        CliRun r = runCli(c.args);
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        EXPECT_EQ(r.status, c.status) << joined << "\n" << r.err;
        // Only the presence of a message is checked here; the exact wording is the matter of the
        // argument tests.
        if (c.status == 2) {
            EXPECT_FALSE(r.err.empty()) << joined;
        }
    }
}

TEST(Cli, FailuresPrintTheGermanMessageAndExitWithOne) {
    TempDir dir;
    // path() only builds the name; nothing is written, so the file really is missing.
    const std::string missing = dir.path("fehlt.BIN").string();
    for (const char* cmd : {"list", "show", "check", "verify"}) {
        CliRun r = runCli({cmd, missing});
        EXPECT_EQ(r.status, 1) << cmd;
        EXPECT_TRUE(contains(r.err, "Datei nicht gefunden")) << cmd << ": " << r.err;
    }
}

TEST(Cli, ListAndShowPrintTheIndexAndAStation) {
    TempDir dir;
    // The literal is split because a hex escape takes all hex digits that follow: "\xFC1" would be
    // read as one character too large for a char. Joined, the two pieces give the byte FC and then
    // the digit 1.
    StationSpec a = simpleStation("P\xFC"
                                  "1",
                                  1); // Windows-1252 name shown as UTF-8
    const std::string path =
        dir.write("L.BIN", BinBuilder().station(a).station(simpleStation("B", 0)).bytes());
    CliRun list = runCli({"list", path});
    EXPECT_EQ(list.status, 0);
    // The first station has one target and takes 257 bytes, so "B" begins at offset 257. Offset
    // and name are separated by a tab, and the name's byte FC comes out as the UTF-8 form of ü.
    EXPECT_EQ(list.out, "0\tPü1\n257\tB\n");

    // --offset picks the station by the offset that list printed for it; without the option, as
    // further down, the first station is shown.
    CliRun show = runCli({"show", path, "--offset", "257"});
    EXPECT_EQ(show.status, 0);
    EXPECT_TRUE(contains(show.out, "Standpunkt\tB\n"));
    EXPECT_TRUE(contains(show.out, "Zielpunkt\tCode\tHz\t"));
    CliRun first = runCli({"show", path});
    // Fixes the layout of a target row: the code is padded to 6 places and the direction to 8 with
    // four decimals.
    EXPECT_TRUE(contains(first.out, "\nT1\t     0\t 10.0000\t")) << first.out;
}

TEST(Cli, ListKeepsTheEntriesFoundBeforeADamagedLink) {
    TempDir dir;
    StationSpec back = simpleStation("B", 0);
    // A link counts from 1, so 1 means offset 0 and leads from "B" back to "A" instead of onwards.
    back.link = 1;
    const std::string path =
        dir.write("D.BIN", BinBuilder().station(simpleStation("A", 0)).station(back).bytes());
    // Both stations are printed before the bad link is noticed. "A" has no targets and takes 104
    // bytes, so "B" stands at 104. The failure shows only in the status and on the error stream.
    CliRun r = runCli({"list", path});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "0\tA\n104\tB\n");
    EXPECT_TRUE(contains(r.err, "Verkettung"));
}

TEST(Cli, ChangingCommandsAnswerNoWithoutATerminal) {
    TempDir dir;
    StationSpec v1 = simpleStation("A", 2);
    v1.code = 5;
    const std::string bin = dir.write("V1.BIN", BinBuilder().stationV1(v1).bytes());
    // runCli declares both streams to be no terminal unless told otherwise, so the question counts
    // as answered with no. That is not a failure: the status is 0.
    CliRun conv = runCli({"convert", bin});
    EXPECT_EQ(conv.status, 0) << conv.err;
    EXPECT_EQ(std::filesystem::file_size(bin), 390u); // the source stays
    // The converted copy is still made, beside the source. It is 20 bytes longer than the version
    // 1 file of 390 bytes.
    EXPECT_EQ(std::filesystem::file_size(dir.path("V1.$$$")), 410u);

    CliRun yes = runCli({"convert", bin, "--yes"});
    EXPECT_EQ(yes.status, 0) << yes.err;
    // With --yes the converted data take the place of the source, so the file itself now has 410
    // bytes.
    EXPECT_EQ(std::filesystem::file_size(bin), 410u);
    EXPECT_EQ(runCli({"verify", bin}).status, 0);

    // Read after the conversion, because knob works on the converted file and is to be compared
    // with that state.
    const std::string before = readFile(bin);
    CliRun knob = runCli({"knob", bin, "T1"});
    EXPECT_EQ(knob.status, 0);
    EXPECT_EQ(readFile(bin), before);
    // Answering no leaves neither a changed file nor the .KNH file that a yes produces.
    EXPECT_FALSE(std::filesystem::exists(dir.path("V1.KNH")));
}

TEST(Cli, AppendDeleteAndVerify) {
    TempDir dir;
    const std::string dest =
        dir.write("D.BIN", BinBuilder().station(simpleStation("A", 1)).bytes());
    const std::string src = dir.write(
        "S.BIN",
        BinBuilder().station(simpleStation("X", 2)).station(simpleStation("Y", 3)).bytes());
    // The destination comes first, the source second; both stations of the source are taken over.
    CliRun app = runCli({"append", dest, src});
    EXPECT_EQ(app.status, 0) << app.err;
    EXPECT_TRUE(contains(app.out + app.err, "2 Standpunkte importiert"));
    // The imported stations follow the old end of the file: "X" at 257, and "Y" at 667, because
    // "X" with its two targets takes 410 bytes.
    EXPECT_EQ(runCli({"list", dest}).out, "0\tA\n257\tX\n667\tY\n");

    CliRun del = runCli({"delete", dest, "--offset", "257"});
    EXPECT_EQ(del.status, 0) << del.err;
    // Once "X" is gone, "Y" moves down from 667 to 257.
    EXPECT_EQ(runCli({"list", dest}).out, "0\tA\n257\tY\n");
    // Moving "Y" also means that the links have to fit its new place; verify would report a stale
    // one.
    EXPECT_EQ(runCli({"verify", dest}).status, 0);

    std::string bytes = readFile(dest);
    bytes += "xx"; // trailing bytes
    dir.write("D.BIN", bytes);
    // The last write replaced D.BIN by the same content with two bytes more, too few for another
    // block, which verify must not accept.
    CliRun bad = runCli({"verify", dest});
    EXPECT_EQ(bad.status, 1);
    // Either stream may carry the finding; only silence is ruled out.
    EXPECT_FALSE(bad.out.empty() && bad.err.empty());
}

TEST(Cli, CheckOptionsOverrideTheLimits) {
    TempDir dir;
    StationSpec a = simpleStation("P1", 1);
    StationSpec b = simpleStation("P1", 1);
    // The two stations share a name, so check compares them, and the distances to the target
    // differ by 0.02. That lies between the limits of 0.01 and 0.05 used below.
    b.targets[0].dist += 0.02;
    const std::string path = dir.write("C.BIN", BinBuilder().station(a).station(b).bytes());
    // The height limit is the same in both runs, so the distance limit alone decides between them.
    CliRun loose = runCli({"check", path, "--max-di", "0.05", "--max-dh", "0.05"});
    EXPECT_EQ(loose.status, 0);
    EXPECT_EQ(loose.out, "");
    CliRun strict = runCli({"check", path, "--max-di", "0.01", "--max-dh", "0.05"});
    // A difference over a limit has a status of its own, apart from the 1 of a failed command.
    EXPECT_EQ(strict.status, kal::cli::kOverALimit);
    EXPECT_TRUE(contains(strict.out, "fDist")) << strict.out;
}

TEST(Cli, OneYesNoRuleForEveryQuestion) {
    // Accepted are j, ja, y and yes in any mixture of cases, with blanks or a carriage return
    // around them. Anything else means no, an empty answer included. The loop further down picks
    // rows by their index, so a new row belongs at the end.
    struct {
        const char* answer;
        bool yes;
    } cases[] = {
        {"j", true},     {"J", true},   {"ja", true},  {"JA", true},    {"Ja", true},
        {" y ", true},   {"Y", true},   {"yes", true}, {"YES", true},   {"ja\r", true},
        {"", false},     {"n", false},  {"N", false},  {"nein", false}, {"jein", false},
        {"yess", false}, {"jj", false}, {"no", false}, {"x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kal::cli::saysYes(c.answer), c.yes) << '"' << c.answer << '"';

    // The same answers through both commands that ask: knob took "jein" for yes, convert
    // took "JA" and "Y" for no.
    TempDir dir;
    StationSpec v1 = simpleStation("A", 2);
    v1.code = 5;
    const std::string v1Bytes = BinBuilder().stationV1(v1).bytes();
    const std::string knobBytes = BinBuilder().station(simpleStation("A", 2)).bytes();
    // The rows 3, 6 and 14 are "JA", "Y" and "jein": two that mean yes and one that means no.
    for (const auto& c : {cases[3], cases[6], cases[14]}) {
        SCOPED_TRACE(c.answer);
        // Written afresh in every round, because a yes replaces the version 1 file by its
        // converted form.
        const std::string bin = dir.write("V1.BIN", v1Bytes);
        // The last argument declares the input a terminal. Only then is the question really put
        // and the answer read from the given text.
        CliRun conv = runCli({"convert", bin}, false, std::string(c.answer) + "\n", true);
        EXPECT_EQ(conv.status, 0) << conv.err;
        EXPECT_TRUE(contains(conv.err, "[j/N]")) << conv.err;
        EXPECT_EQ(std::filesystem::file_size(bin), c.yes ? 410u : 390u);

        const std::string knob = dir.write("K.BIN", knobBytes);
        // A yes in an earlier round leaves this file behind, and it would spoil the check for
        // "jein". Removing a file that does not exist is no error.
        std::filesystem::remove(dir.path("K.KNH"));
        CliRun k = runCli({"knob", knob, "T1"}, false, std::string(c.answer) + "\n", true);
        EXPECT_EQ(k.status, 0) << k.err;
        EXPECT_TRUE(contains(k.err, "[j/N]")) << k.err;
        EXPECT_EQ(std::filesystem::exists(dir.path("K.KNH")), c.yes);
    }
}

TEST(Cli, KnobTakesATargetNameBeginningWithADashAfterTheOptions) {
    TempDir dir;
    StationSpec st = simpleStation("A", 0);
    TargetSpec knob;
    knob.name = "--K";
    knob.hz1 = 100;
    // Without a width the second reading would be 200 gon from the first, at 300; here 300.05 -
    // 100 - 200 leaves 0.05. The zenith readings 98 and 302 add up to 400 and leave nothing over.
    knob.hz2 = 300.05; // a width of 0.05 gon
    knob.zd1 = 98;
    knob.zd2 = 302;
    knob.tafel = 0.5;
    st.targets.push_back(knob);
    const std::string path = dir.write("K.BIN", BinBuilder().station(st).bytes());
    const std::string before = readFile(path);

    EXPECT_EQ(runCli({"knob", path, "--K"}).status, 2); // taken for an option
    // --yes has to stand before "--", since behind it the word would be taken for an argument.
    CliRun r = runCli({"knob", path, "--yes", "--", "--K"});
    EXPECT_EQ(r.status, 0) << r.err;
    // No triangle: the radius stays 0, so the board height of "--K" becomes 0.
    EXPECT_NE(readFile(path), before);
    EXPECT_TRUE(std::filesystem::exists(dir.path("K.KNH")));
    // After "--" even "-h" is a target name, not a request for help: here one not in the file.
    CliRun help = runCli({"knob", path, "--", "-h"});
    // Status 1 and not 2 shows that the command line was accepted and that the search for the
    // target failed.
    EXPECT_EQ(help.status, 1) << help.err;
    EXPECT_TRUE(contains(help.err, "Zielpunkt -h kommt in")) << help.err;
    EXPECT_FALSE(contains(help.out, "Aufruf")) << help.out;
}

TEST(Cli, VerifyPrintsARunOfEqualFindingsOnce) {
    TempDir dir;
    // A zero-filled tail of 1000 empty blocks: two findings over the whole run, and where the
    // chain ends.
    const std::string path = dir.write(
        "Z.BIN", BinBuilder().station(simpleStation("A", 0)).bytes() + std::string(104000, '\0'));
    CliRun r = runCli({"verify", path});
    EXPECT_EQ(r.status, 1);
    // Every empty block takes 104 bytes, so the run begins at 104 and its last block at 104 + 999
    // * 104 = 104000. The right link of its first block is 209, the next block's offset 208
    // counted from 1. The total counts each block's findings although they are printed once: 1000
    // + 1000 + 1 for the end of the chain gives 2001.
    EXPECT_EQ(r.out, "Offset 104: Versionswort 0 ist kein Ver.-2-Wort (Ver.-1-Block?) (gleich in "
                     "1000 Blöcken hintereinander bis Offset 104000)\n"
                     "Offset 104: Verkettungswort 0 falsch, richtig wäre 209 (gleich in 1000 "
                     "Blöcken hintereinander bis Offset 104000)\n"
                     "Offset 104: Verkettungswort 0 beendet die Kette; der Editor sieht die "
                     "Blöcke dahinter nicht\n"
                     "1001 Standpunktblöcke, 104104 Bytes: 2001 Unstimmigkeiten\n");
}
