// A journal left by a change cut short, then another file copied over the name (same inode):
// the journal belongs to the old content and must not be applied to the new one.
#include "process/big_files.h"
#include "process/interrupted_change.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <sys/stat.h>

namespace kaltest {
namespace {

ino_t inodeOf(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return s;
}

TEST(StaleJournal, FileCopiedOverTheNameIsNeverPatchedWithTheOldJournal) {
    TempDir dir(bigFileBase());
    const std::filesystem::path out = dir.path("");
    ChangeRun run = deleteFirstOfManyRun(out);
    const double duration = measureRun(run, out);
    ASSERT_GT(duration, 0);

    const std::string copied = manyStations("N", 40, 5);
    const std::string copiedWithoutFirst = imageAfter(
        dir.path("SEQ.BIN"), copied, {{"delete", dir.path("SEQ.BIN"), "--offset", "0"}}, out);

    // The next access is a reader, or a change that would work on the copied file.
    struct NextAccess {
        const char* name;
        std::vector<std::string> args;
    };
    const std::vector<NextAccess> accesses = {
        {"list", {"list", run.file.string()}},
        {"delete", {"delete", run.file.string(), "--offset", "0"}},
    };
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    for (const NextAccess& next : accesses) {
        SCOPED_TRACE(std::string(next.name) + ", seed " + std::to_string(seed));
        ASSERT_TRUE(interruptInTheMiddle(run, rng, out))
            << "no kill left the delete cut short with its journal";
        const ino_t inode = inodeOf(run.file);
        overwriteInPlace(run.file, copied);
        ASSERT_EQ(inodeOf(run.file), inode);

        const Finished f = runKalovira(next.args, out);
        EXPECT_FALSE(f.timedOut || f.signal) << describe(f);
        const std::string bytes = readBytes(run.file);
        const std::string& expected =
            next.args[0] == "delete" && f.exitCode == 0 ? copiedWithoutFirst : copied;
        EXPECT_TRUE(bytes == expected)
            << "the old journal was applied to the copied file: "
            << stationDifference(bytes, expected) << "; " << next.name << ": " << describe(f);
        EXPECT_FALSE(fileThere(run.journal()))
            << "the unapplied journal still lies beside the file under its own name";
        EXPECT_NE(lower(f.err).find("journal"), std::string::npos)
            << "no message says the journal was not applied: " << describe(f);
    }
}

} // namespace
} // namespace kaltest
