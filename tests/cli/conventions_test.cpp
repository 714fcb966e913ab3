// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// What scripts rely on: short options, help and version as GNU tools give them, check's exit
// status and summary, and the bash completion.
#include "cli/bash_completion.h"
#include "cli_harness.h"
#include "io/program_release.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace kaltest {
namespace {

// Lies in an unnamed namespace, so helpers of the same name in other test files do not clash with
// it.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(CliConventions, ShortOptionsHelpAndVersion) {
    TempDir dir;
    const std::string path = dir.write("N.BIN", fileOf({simpleStation("A", 2)}));
    // Built from the release constant, so a new release needs no change here.
    const std::string version = "kalovira " + std::string(kal::kReleaseVersion) + "\n";
    // The expected text for "help list" is taken from a run of "list --help": the row demands that
    // both are equal and leaves the wording open. In the last row both spellings count as one
    // option, so it is given twice.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string out; // exactly, or "" when not looked at
    } cases[] = {
        {"-V", {"-V"}, 0, version},
        {"version", {"version"}, 0, version},
        {"--version", {"--version"}, 0, version},
        {"help COMMAND is COMMAND --help", {"help", "list"}, 0, runCli({"list", "--help"}).out},
        {"help of an unknown command", {"help", "nix"}, 2, ""},
        {"-o for --output", {"csv", path, "-o", dir.path("T.csv").string()}, 0, ""},
        {"-o given twice, once long", {"csv", path, "-o", "a", "--output", "b"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (!c.out.empty()) {
            EXPECT_EQ(r.out, c.out);
        }
    }
    // The row with -o looks at the status only; that the file was written to the given place is
    // seen here.
    EXPECT_TRUE(std::filesystem::exists(dir.path("T.csv")));
    EXPECT_TRUE(contains(runCli({"csv", "--help"}).out, "-o, --output DATEI.csv"));
}

// A station occupied twice, the second time with the distance to T1 longer by `by`.
std::string twiceOccupied(double by) {
    StationSpec a = simpleStation("S", 2), b = simpleStation("S", 2);
    // Only the first target of the second occupation is changed; everything else is equal, so all
    // differences found stem from this distance.
    b.targets[0].dist += by;
    return fileOf({a, b});
}

TEST(CliCheck, TellsWithinFromOverALimitFromFailure) {
    TempDir dir;
    struct Case {
        const char* what;
        std::string file;
        int status;
        const char* summary;
    } cases[] = {
        {"within", dir.write("A.BIN", twiceOccupied(0.001)), 0,
         "1 Paar von Besetzungen"
         " desselben Standpunkts "
         "verglichen, 0 Differenzen"},
        {"over", dir.write("B.BIN", twiceOccupied(0.5)), kal::cli::kOverALimit,
         "2 Differenzen über den Grenzwerten"}, // the distance, and the height difference from it
        {"missing", dir.path("C.BIN").string(), 1, "Datei nicht gefunden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the distance limit is set, the others keep their defaults. A shift of 0.001 stays
        // below 0.01. One of 0.5 exceeds it and also carries the height difference over its
        // default limit, which makes the two differences of the summary.
        const CliRun r = runCli({"check", c.file, "--max-di", "0.01"});
        EXPECT_EQ(r.status, c.status) << r.err;
        // The summary goes to the error stream in all three cases, so standard output holds
        // nothing but the differences.
        EXPECT_TRUE(contains(r.err, c.summary)) << r.err;
        // Compares two truths: fDist must be printed if a limit is exceeded and must be absent in
        // the other two cases.
        EXPECT_EQ(r.status == kal::cli::kOverALimit, contains(r.out, "fDist")) << r.out;
    }
    const std::string help = runCli({"check", "--help"}).out;
    // The marks used in the output have to be explained in the help, as a reader of the list has
    // no other key to them.
    for (const char* flag : {"fdH", "fDist", "fHz0", "fZD0"})
        EXPECT_TRUE(contains(help, flag)) << help;
}

// What bash offers after the words typed so far, with the generated completion loaded.
std::string completed(const std::string& script, const std::string& typed) {
    // Words are split at white space, so none of them may contain a blank. typed must hold at
    // least one word, or COMP_CWORD would become -1.
    std::istringstream words(typed);
    std::string word, array;
    int count = 0;
    while (words >> word) {
        array += "'" + word + "' ";
        ++count;
    }
    // A blank at the end means that the cursor stands on a new, still empty word. For "kalovira
    // show --offset " the count becomes 4 and COMP_CWORD 3, the place after --offset.
    if (!typed.empty() && typed.back() == ' ') {
        array += "'' ";
        ++count;
    }
    // Does what bash does on the Tab key: it fills COMP_WORDS and COMP_CWORD, calls the function
    // and reads COMPREPLY. The index counts from 0, so "kalovira ex" gives 1. A blank is printed
    // after every offer, which is why the expected texts end with one.
    const std::string command =
        "bash -c 'source \"" + script + "\"; COMP_WORDS=(" + array +
        "); COMP_CWORD=" + std::to_string(count - 1) +
        "; _kalovira; for w in \"${COMPREPLY[@]}\"; do printf \"%s \" \"$w\"; done'";
    // The words are ours and hold no quotes.
    std::string out;
    // If the shell cannot be started, the result stays empty.
    if (FILE* p = ::popen(command.c_str(), "r")) {
        std::array<char, 256> buf{};
        // fgets delivers at most 255 characters at a time, so longer output is put together from
        // several pieces.
        while (std::fgets(buf.data(), buf.size(), p))
            out += buf.data();
        ::pclose(p);
    }
    return out;
}

TEST(BashCompletion, OffersCommandsOptionsAndFiles) {
#ifdef _WIN32
    // GTEST_SKIP returns from the test, so nothing below it is run on Windows.
    GTEST_SKIP() << "the completion is for bash, which Windows does not have";
#endif
    TempDir dir;
    const std::string script = dir.path("kalovira.bash").string();
    {
        // The inner block closes the file, so the whole script is on disk before bash loads it.
        std::ofstream out(script);
        kal::cli::writeBashCompletion(out);
    }
    // An empty file will do, since completion looks at names and not at contents.
    dir.write("NETZ.BIN", "");
    struct Case {
        std::string typed, offered;
    } cases[] = {
        {"kalovira ex", "export "},
        {"kalovira ve", "version verify "},
        {"kalovira help ga", "gama "},
        {"kalovira gama X.BIN --fi", "--fixed "},
        {"kalovira csv X.BIN -", "--help --output -o --points --origin "},
        {"kalovira gama X.BIN --output " + dir.path("NE").string(),
         dir.path("NETZ.BIN").string() + " "},
        {"kalovira show --offset ", ""},    // a number: nothing to offer
        {"kalovira knob X.BIN --yes ", ""}, // the target's name: nothing either
        {"kalovira list " + dir.path("NE").string(), dir.path("NETZ.BIN").string() + " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Compared exactly, so the order of the offers counts as well as their number.
        EXPECT_EQ(completed(script, c.typed), c.offered);
    }
}

} // namespace
} // namespace kaltest

namespace kaltest {
namespace {

// "-" for standard input where a file is only read, for standard output where a document is
// written; nothing else on standard output.
TEST(CliStreams, DashIsStandardInputOrOutput) {
    TempDir dir;
    const std::string bytes = fileOf({simpleStation("A", 2), simpleStation("B", 1)});
    const std::string bin = dir.write("N.BIN", bytes);
    // Without -o the result is written beside the source under its name with another ending. These
    // files are the yardstick for the runs with "-" below, so they have to be made first.
    ASSERT_EQ(runCli({"csv", bin}).status, 0);
    const std::string csv = readFile(dir.path("N.csv"));
    ASSERT_EQ(runCli({"export", bin}).status, 0);
    const std::string beb = readFile(dir.path("N.BEB"));
    // The header names the file: read from standard input it names a temporary one.
    auto withoutFileNames = [](std::string text) {
        // Each code with its line break in front is 5 characters long, so the name starts at at +
        // 5. The search for the next return begins at at + 2 to pass over the one just matched.
        // With at = 10 and the next return at 23, 8 characters from 15 on are erased. The code
        // itself stays, so a missing line is still noticed.
        for (const char* code : {"\r\nAF ", "\r\nAU "}) {
            const std::size_t at = text.find(code);
            if (at != std::string::npos) text.erase(at + 5, text.find('\r', at + 2) - at - 5);
        }
        return text;
    };
    // Rows with status 2 expect empty standard output. A file that is to be changed must be a real
    // one, hence the refusals for delete and append. The csv document does not depend on where its
    // data came from, so it is compared as it stands.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string out; // exactly
    } cases[] = {
        {"list reads standard input", {"list", "-"}, bytes, 0, runCli({"list", bin}).out},
        {"verify reads standard input", {"verify", "-"}, bytes, 0, runCli({"verify", bin}).out},
        {"csv to standard output", {"csv", bin, "-o", "-"}, "", 0, csv},
        {"csv from standard input goes to standard output", {"csv", "-"}, bytes, 0, csv},
        {"export to standard output", {"export", bin, "--output", "-"}, "", 0, beb},
        {"a changed file cannot be standard input", {"delete", "-", "--offset", "0"}, "", 2, ""},
        {"nor the destination of append", {"append", "-", bin}, "", 2, ""},
        {"one output for several files", {"export", bin, bin, "-o", "x.BEB"}, "", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = runCli(c.args, false, c.input);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
    // Kept out of the table because the header differs by the file's name; both texts are compared
    // without it.
    const CliRun piped = runCli({"export", "-"}, false, bytes);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(withoutFileNames(piped.out), withoutFileNames(beb));
    // sketch takes its output as the second argument and not as an option, so "-" has to work
    // there as well.
    const CliRun svg = runCli({"sketch", bin, "-"});
    EXPECT_EQ(svg.status, 0) << svg.err;
    // The document must start with the XML declaration, so no message may come before it. Only the
    // first 80 characters are shown on failure.
    EXPECT_EQ(svg.out.rfind("<?xml", 0), 0u) << svg.out.substr(0, 80);
    const CliRun xml = runCli({"gama", bin, "-o", "-"});
    EXPECT_EQ(xml.status, 0) << xml.err;
    EXPECT_EQ(xml.out.rfind("<?xml", 0), 0u) << xml.out.substr(0, 80);
    // The dash must not have been taken for a name: no file called "-" may lie beside N.BIN.
    EXPECT_FALSE(std::filesystem::exists(dir.path("-")));
}

} // namespace
} // namespace kaltest
