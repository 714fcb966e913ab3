// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Cost of the journaled changes on a 100 MB measurement file: saves in place and with a
// moved block, deletes, an append, and the journal on its own against an unprotected move.
// Warm page cache, the copy already on disk; every figure is the median of a few runs on a fresh
// copy of the file.
#include "io/byte_file.h"
#include "io/file_hooks.h"
#include "io/new_file.h"
#include "measurement/append.h"
#include "measurement/block_chain.h"
#include "measurement/block_io.h"
#include "measurement/safe_change.h"
#include "measurement/station_delete.h"
#include "measurement/station_write.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace kal;
namespace fs = std::filesystem;

namespace {

// Times file changes against a prepared master file and prints the cost of each with its counted
// file operations. main builds the master and a small second file in a temporary directory, works
// out the block offsets once, and hands each operation to measure as a lambda. The offsets hold
// for every run because each one starts from an identical copy, so an operation may freely alter
// the file at its path. measure returns a Figure, which print turns into one line of the table.
constexpr int kTargets = 10;

void station(TStandpunkt& ps, TZielpunkte& pz, int i, int targets) {
    ps = TStandpunkt{};
    setFieldText(ps.sNR, "SP" + std::to_string(i));
    ps.iZiele = static_cast<std::uint32_t>(targets);
    ps.dLuftDruck = 1013.25;
    ps.dFernrohr = 1.5;
    for (int t = 0; t < targets; ++t) {
        TZielpunkt& z = pz[static_cast<std::size_t>(t)];
        z = TZielpunkt{};
        // Target names stay distinct across stations as long as a station has at most 100 targets:
        // station 3, target 4 gives P304.
        setFieldText(z.sNr, "P" + std::to_string(i * 100 + t));
        z.dHz1 = 10.0 * t;
        z.dHz2 = 10.0 * t + 200;
        z.dZD1 = 99.5;
        z.dZD2 = 300.5;
        z.dDist = 100.0 + t;
    }
}

// Writes stations of kTargets targets until `bytes` is reached; returns the station count.
int makeFile(const std::string& path, std::uint64_t bytes) {
    NewFile out(path);
    TStandpunkt ps;
    TZielpunkte pz;
    int n = 0;
    // The size is tested before each block, so the file ends at or less than one block above the
    // requested size.
    while (out.size() < bytes) {
        station(ps, pz, n++, kTargets);
        // The block carries the position of its successor, counted from 1: with blocks of length L
        // the first holds L + 1, the second 2L + 1. The cast to 32 bits limits how large a file
        // this can link.
        const std::uint64_t end = out.size() + blockLengthV2(kTargets);
        out.write(encodeStationV2(static_cast<std::uint32_t>(end + 1), ps, 202000, pz, kTargets));
    }
    out.close();
    return n;
}

// An operation that never happened has no entry, so readers must treat a missing key as zero.
struct Counts {
    std::map<FileOp, int> ops;
};

// The time is the median over the runs, while the counts come from the last run alone.
struct Figure {
    double ms = 0;
    Counts counts;
};

Figure measure(const std::string& master, const std::string& path,
               const std::function<void()>& op) {
    std::vector<double> times;
    Counts counts;
    for (int run = 0; run < 3; ++run) {
        fs::copy_file(master, path, fs::copy_options::overwrite_existing);
        {
            ByteFile settle(path); // the copy's dirty pages must not be charged to the op
            settle.sync();
        }
        // Starting again in each run keeps the counts from adding up over all three.
        counts = Counts{};
        setFileFaultHook([&](FileOp what) {
            ++counts.ops[what];
            return 0;
        });
        auto t0 = std::chrono::steady_clock::now();
        op();
        auto t1 = std::chrono::steady_clock::now();
        // The clock has already stopped, so removing the hook is not timed. The hook refers to the
        // local counts and must not outlive them.
        setFileFaultHook({});
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(times.begin(), times.end());
    // Index 1 is the middle of three sorted times; it has to change together with the number of
    // runs.
    return {times[1], counts};
}

void print(const char* what, const Figure& f) {
    std::printf("%-50s %8.1f ms   writes %5d  syncs %d  cuts %d\n", what, f.ms,
                f.counts.ops.count(FileOp::Write) ? f.counts.ops.at(FileOp::Write) : 0,
                f.counts.ops.count(FileOp::Sync) ? f.counts.ops.at(FileOp::Sync) : 0,
                f.counts.ops.count(FileOp::Truncate) ? f.counts.ops.at(FileOp::Truncate) : 0);
}

} // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / "kalovira-bench-write";
    fs::create_directories(dir);
    const std::string master = (dir / "MASTER.BIN").string();
    const std::string path = (dir / "WORK.BIN").string();
    const std::string small = (dir / "SMALL.BIN").string();
    const int n = makeFile(master, 100ull << 20);
    makeFile(small, 1ull << 20);
    const std::uint64_t size = fs::file_size(master);
    const std::uint32_t block = blockLengthV2(kTargets);
    // All blocks of the master have the same length, so the last one starts exactly one block
    // before the end. Offsets passed to the operations count from 0, unlike the link words.
    const std::uint32_t last = static_cast<std::uint32_t>(size - block);
    std::printf("file: %d stations of %d targets, %llu bytes, in %s\n\n", n, kTargets,
                static_cast<unsigned long long>(size), dir.string().c_str());

    TStandpunkt ps;
    TZielpunkte pz;
    // Filled with 11 targets, so the same record serves the saves with 10 targets, which fit the
    // old block, and those with 11, which outgrow it.
    station(ps, pz, 0, kTargets + 1);

    print("save in place (first station)",
          measure(master, path, [&] { writeStationBlock(path, 0, ps, pz, kTargets, 202000); }));
    print("save moving the first station to the end",
          measure(master, path, [&] { writeStationBlock(path, 0, ps, pz, kTargets + 1, 202000); }));
    print("save moving the last station", measure(master, path, [&] {
              writeStationBlock(path, last, ps, pz, kTargets + 1, 202000);
          }));
    print("delete the first station", measure(master, path, [&] { DeleteStandpunkt(path, 0); }));
    print("delete the last station", measure(master, path, [&] { DeleteStandpunkt(path, last); }));
    print("append a 1 MB file", measure(master, path, [&] { ImportKalovirabin(path, small); }));

    std::printf("\nthe mechanism on its own, for the first station:\n");
    print("  journal of the whole file, written and removed", measure(master, path, [&] {
              ByteFile f(path, FileMode::Change);
              ChangePlan plan;
              // The kept range spans the whole file and the change itself is empty, which leaves
              // the journal as the only cost.
              plan.keep = {{0, f.size()}};
              plan.minSize = plan.maxSize = plan.newSize = f.size();
              changeSafely(f, plan, [] {});
              f.close();
          }));
    print("  delete without journal (check, move, cut, sync)", measure(master, path, [&] {
              ByteFile f(path, FileMode::Change);
              BlockChain chain = walkCheckedChain(f);
              // The later blocks must move down over the first one before the cut, or the cut
              // would take off the last station's data.
              moveBlocksDown(f, chain, 1, block);
              f.truncate(f.size() - block);
              f.sync();
              f.close();
          }));
    fs::remove_all(dir);
    return 0;
}
