// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "fault_runner.h"
#include "measurement/append.h"
#include "measurement/station_delete.h"
#include "measurement/station_write.h"
#include "records_from_spec.h"

#include <gtest/gtest.h>

using namespace kal;
using namespace kaltest;

namespace {

// One change with the file's bytes before and after it. `run` gets the path of a file that already
// holds `before`.
struct Operation {
    const char* name;
    std::string before, after;
    std::function<void(const std::string& path)> run;
};

// Saving the station `spec` over the block at `offset`, as the editor does.
std::function<void(const std::string&)> saveAt(std::uint32_t offset, const StationSpec& spec) {
    // Offset and spec are captured by copy, because the returned function runs after the locals of
    // operations() are gone.
    return [offset, spec](const std::string& path) {
        TStandpunkt ps;
        TZielpunkte pz;
        stationRecords(spec, ps, pz);
        writeStationBlock(path, offset, ps, pz, 3, 202000);
    };
}

std::vector<Operation> operations(const TempDir& dir) {
    StationSpec a = simpleStation("A", 2);
    // A number other than the 202000 that saving writes shows which blocks were rewritten: a
    // deleted neighbour or an append must leave A's 111111 alone.
    a.version = 111111;
    const StationSpec b = simpleStation("B", 3);
    // A takes 104 + 2 * 153 = 410 bytes, so B starts at offset 410, and its 563 bytes end the file
    // at 973.
    const std::string ab = fileOf({a, b});

    StationSpec a3 = a; // A with a third target, as saving writes it
    a3.targets.push_back(simpleStation("x", 3).targets[2]);
    a3.version = 202000;
    StationSpec b2 = b; // B with other values, same number of targets
    b2.druck = 990.5;
    b2.targets[1].hz1 = 123.4567;

    // The source has B before A, so the append case also shows that the order of the source is
    // kept.
    const std::string src = dir.write("SRC.BIN", fileOf({b, a}));

    // The second patch starts at 667 and covers exactly B's second target, up to 820; the first
    // changes seven bytes in A's header.
    std::vector<BlockPatch> patches = {{4, "PATCHED"}, {410 + 104 + 153, std::string(153, 'p')}};
    std::string patched = ab;
    for (const BlockPatch& p : patches)
        patched.replace(p.offset, p.bytes.size(), p.bytes);

    // With a third target A needs 563 bytes instead of 410 and no longer fits its place, so the
    // expected file has it behind B. The same number of targets is saved in place.
    return {
        {"delete first", ab, fileOf({b}), [](const std::string& p) { DeleteStandpunkt(p, 0); }},
        {"delete last", ab, fileOf({a}), [](const std::string& p) { DeleteStandpunkt(p, 410); }},
        {"save with one more target", ab, fileOf({b, a3}), saveAt(0, a3)},
        {"save in place", ab, fileOf({a, b2}), saveAt(410, b2)},
        {"append", ab, fileOf({a, b, b, a}),
         [src](const std::string& p) { EXPECT_EQ(ImportKalovirabin(p, src), 2); }},
        {"block patches", ab, patched,
         [patches](const std::string& p) { applyBlockPatches(p, patches); }},
    };
}

class CrashSafety : public ::testing::TestWithParam<FaultMode> {};

TEST_P(CrashSafety, EveryFailingCallLeavesTheFileAsBeforeAndSuccessAsAfter) {
    TempDir dir;
    // The file is not created here: checkEveryFault writes `before` to this path ahead of each
    // run.
    const std::string path = dir.path("DATA.BIN").string();
    for (const Operation& op : operations(dir)) {
        SCOPED_TRACE(op.name);
        auto seen = checkEveryFault(
            path, op.before, op.after, [&] { op.run(path); }, GetParam());
        // The journal was written, made durable and removed.
        EXPECT_TRUE(seen.count(FileOp::Create));
        EXPECT_TRUE(seen.count(FileOp::Sync));
        EXPECT_TRUE(seen.count(FileOp::Remove));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, CrashSafety,
                         ::testing::Values(FaultMode::OneCall, FaultMode::FromCallOn),
                         [](const auto& instance) {
                             // The names become part of the test names; FromCallOn shows up as
                             // Crash, since every call after the failing one fails too.
                             return instance.param == FaultMode::OneCall ? std::string("OneCall")
                                                                         : std::string("Crash");
                         });

} // namespace
