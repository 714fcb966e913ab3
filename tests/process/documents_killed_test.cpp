// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// kill -9 while a document is written: under its final name lies the previous document or the
// complete new one, never a part of the new one.
#include "process/big_files.h"
#include "process/process_runner.h"
#include "support/fixtures.h"
#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <random>

namespace kaltest {
namespace {

namespace fs = std::filesystem;

struct DocumentCase {
    const char* name;
    bool version1;                 // the measurement file is to be converted
    int stations;                  // of 20 targets each: 3 kB a station
    const char* document;          // the document's name in the folder
    std::vector<std::string> args; // DATA.BIN and the document stand for their paths
};

void PrintTo(const DocumentCase& c, std::ostream* os) {
    *os << c.name;
}

// Something is being written under a temporary name beside the document.
bool beingWritten(const fs::path& document) {
    const std::string temporary = "." + document.filename().string() + ".";
    for (const auto& entry : fs::directory_iterator(document.parent_path()))
        if (entry.path().filename().string().rfind(temporary, 0) == 0) return true;
    return false;
}

void removeTemporaries(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(".DATA.", 0) == 0 ||
            entry.path().filename().string().rfind(".SKIZZE.", 0) == 0)
            fs::remove(entry.path());
}

class DocumentsKilled : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(DocumentsKilled, LeaveThePreviousDocumentOrTheCompleteNewOne) {
    const DocumentCase& c = GetParam();
    TempDir dir(bigFileBase());
    const fs::path bin = dir.path("DATA.BIN");
    const fs::path document = dir.path(c.document);
    writeBytes(bin, c.version1 ? manyStationsVersion1("S", c.stations, 20)
                               : knobStations("S", c.stations, 20));
    std::vector<std::string> args;
    for (const std::string& a : c.args)
        args.push_back(a == "DATA.BIN" ? bin.string() : a == c.document ? document.string() : a);

    const Finished whole = runKalovira(args, dir.path(""), 60);
    ASSERT_EQ(whole.exitCode, 0) << describe(whole);
    const std::string complete = readBytes(document);
    ASSERT_GT(complete.size(), 100000u);
    const std::string previous = "EIN FRUEHERES, VOLLSTAENDIGES DOKUMENT\r\n";

    const unsigned seed = testSeed();
    SCOPED_TRACE(replayNote(seed));
    std::mt19937 rng(seed);
    int whileWriting = 0, kills = 0;
    auto afterKill = [&](const std::string& when) {
        ++kills;
        const std::string now = readBytes(document);
        EXPECT_TRUE(now == previous || now == complete)
            << when << ": " << now.size() << " bytes under the document's name, neither the "
            << previous.size() << " of the previous one nor the " << complete.size()
            << " of the new one";
    };
    auto reset = [&] {
        writeBytes(document, previous);
        removeTemporaries(dir.path(""));
    };
    // Kills spread over the run, then kills of runs stopped while they write.
    for (int i = 0; i < 24; ++i) {
        reset();
        const double at =
            (i + std::uniform_real_distribution<double>(0, 1)(rng)) / 24 * 1.1 * whole.seconds;
        KaloviraProcess p(args, dir.path(""));
        const bool writing = beingWritten(document);
        p.killAt(p.started() +
                 std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(at)));
        whileWriting += writing || beingWritten(document);
        afterKill("kill after " + std::to_string(at) + " s");
    }
    // A document written at the end in one go leaves a short window: look often, until a few
    // kills have landed in it.
    for (int i = 0; i < 40 && whileWriting < 4; ++i) {
        reset();
        KaloviraProcess p(args, dir.path(""));
        if (p.killWhen([&] { return beingWritten(document); },
                       std::uniform_int_distribution<int>(20, 2000)(rng),
                       static_cast<unsigned>(rng()))) {
            ++whileWriting;
            afterKill("kill while writing");
        }
    }
    EXPECT_GE(kills, 20);
    EXPECT_GE(whileWriting, 2) << "too few kills landed while the document was written";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, DocumentsKilled,
    // Files of some megabytes; the slower writers get fewer stations, so that a run under the
    // sanitizers stays short.
    ::testing::Values(DocumentCase{"Export", false, 4000, "DATA.BEB", {"export", "DATA.BIN"}},
                      DocumentCase{"Csv", false, 800, "DATA.csv", {"csv", "DATA.BIN"}},
                      DocumentCase{"Gama", false, 800, "DATA.xml", {"gama", "DATA.BIN"}},
                      DocumentCase{
                          "Sketch", false, 800, "SKIZZE.svg", {"sketch", "DATA.BIN", "SKIZZE.svg"}},
                      DocumentCase{"Convert", true, 4000, "DATA.$$$", {"convert", "DATA.BIN"}}),
    [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
} // namespace kaltest
