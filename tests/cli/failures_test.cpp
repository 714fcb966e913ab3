// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// What is not a success ends as a failure: a message that names the file, exit 1, nothing
// written. And a file verify finds sound is one list can list.
#include "cli_harness.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

namespace kaltest {
namespace {

namespace fs = std::filesystem;

std::string randomBytes(std::size_t n) {
    // The fixed seed gives the same bytes on each run, and the C++ standard defines the sequence
    // of mt19937, so a failing case can be repeated on another platform. Each byte is the low
    // eight bits of one draw.
    std::mt19937 rng(7);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

std::string version1File() {
    return BinBuilder().stationV1(simpleStation("ALT", 2)).bytes();
}

std::string soundFile() {
    return fileOf({simpleStation("A", 2), simpleStation("B", 1)});
}

// The arguments come from a function because the path of F.BIN is known only once the running test
// has made its directory, long after the table of cases was built.
struct FailureCase {
    const char* name;
    std::string bytes;                                                // of F.BIN
    std::function<std::vector<std::string>(const std::string&)> args; // given F.BIN's path
    int status;
    const char* says; // in standard error
};

// GoogleTest finds this overload through the namespace of the type. Without it a failing case
// would be printed as a dump of the struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class CliFailures : public ::testing::TestWithParam<FailureCase> {};

// Runs one command on F.BIN and checks exit status, message, unchanged input and output text. The
// cases that expect status 0 skip the checks for the file name and for leftover files.
TEST_P(CliFailures, EndWithAMessageAndLeaveEverythingAsItWas) {
    const FailureCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write("F.BIN", c.bytes);
    // Written for each case, though just the append cases read it: they need a sound source so
    // that the target F.BIN alone can be the cause of the failure.
    dir.write("SRC.BIN", soundFile());
    const CliRun r = runCli(c.args(path));
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    if (c.status != 0) {
        EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
    }
    // Holds for the successful cases too. For knob with --yes it shows that an unknown target name
    // leads to no rewrite of the file.
    EXPECT_EQ(readFile(path), c.bytes);
    // No control characters of a hostile file reach the terminal.
    for (char ch : r.out)
        EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 || ch == '\t' || ch == '\n')
            << "control character " << static_cast<int>(ch) << " in the output";
    // Checked for failures only, as an export that succeeds may leave a document beside its input.
    for (const char* left : {"F.KNH", "F.BEB"}) {
        if (c.status != 0) {
            EXPECT_FALSE(fs::exists(dir.path(left))) << left;
        }
    }
}

// The path goes right behind the command name: {"knob", "--yes", "NIX"} becomes {"knob", path,
// "--yes", "NIX"}. The list must hold at least the command, otherwise begin() + 1 would point past
// its end.
std::vector<std::string> with(const std::vector<std::string>& command, const std::string& path) {
    std::vector<std::string> args = command;
    args.insert(args.begin() + 1, path);
    return args;
}

// The list is captured by copy, since the temporary given in the table is gone by the time the
// test calls the function.
auto command(const std::vector<std::string>& args) {
    return [args](const std::string& path) { return with(args, path); };
}

// The last argument takes the test name from the name field, so each name must be unique and
// consist of letters and digits, without blanks or hyphens.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailures,
    ::testing::Values(
        FailureCase{"KnobTargetNotInTheFile", soundFile(), command({"knob", "--yes", "NIX"}), 1,
                    "Der Zielpunkt NIX kommt in"},
        FailureCase{"ShowAtAnOffsetThatIsNoBlock", soundFile(), command({"show", "--offset", "5"}),
                    1, "Bei Offset 5 beginnt"},
        FailureCase{"ListRandomBytes", randomBytes(3000), command({"list"}), 1,
                    "ist keine intakte Messdatei"},
        FailureCase{"ShowRandomBytes", randomBytes(3000), command({"show"}), 1,
                    "ist keine intakte Messdatei"},
        FailureCase{"ListAVersion1File", version1File(), command({"list"}), 1, "sondern Ver. 1"},
        FailureCase{"ShowAVersion1File", version1File(), command({"show"}), 1, "sondern Ver. 1"},
        FailureCase{"ExportAVersion1File", version1File(), command({"export"}), 1,
                    "sondern Ver. 1"},
        FailureCase{"CheckAVersion1File", version1File(), command({"check"}), 1, "sondern Ver. 1"},
        FailureCase{"AppendOntoAVersion1File", version1File(),
                    [](const std::string& path) {
                        // append takes two files, which the helper above cannot supply. The source
                        // is found through the directory of the path passed in, because SRC.BIN is
                        // written beside F.BIN.
                        return std::vector<std::string>{
                            "append", path, (fs::path(path).parent_path() / "SRC.BIN").string()};
                    },
                    1, "ist Ver. 1"},
        FailureCase{"AppendOntoRandomBytes", randomBytes(3000),
                    [](const std::string& path) {
                        return std::vector<std::string>{
                            "append", path, (fs::path(path).parent_path() / "SRC.BIN").string()};
                    },
                    1, "keine intakte Messdatei"},
        // An empty file is a measurement file without stations: told, not failed.
        FailureCase{"ListAnEmptyFile", "", command({"list"}), 0, "enthält keine Standpunkte"},
        FailureCase{"ExportAnEmptyFile", "", command({"export"}), 0, "enthält nur den Kopf"}),
    [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
} // namespace kaltest
