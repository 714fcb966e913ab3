// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The coordinates of a large generated network (see generated_network.h) with the
// least-squares check, and without it for comparison. Prints the time of the whole computation
// (reading included), what was reached, the statuses and the peak memory.
// Usage: bench_coords [SIZE_MB]   (default 100)
#include "bench_support.h"
#include "generated_network.h"
#include "network/network_computation.h"
#include "network/observed_network.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace kal;
using kalbench::peakKiB;
using kalbench::seconds;

namespace {

// Best and median of three runs.
std::pair<double, double> timed(const std::string& path, const NetworkOptions& options,
                                Network& net) {
    // The path and options stay the same for all three runs, so the spread between the times comes
    // from the machine and the file cache and not from different work.
    std::vector<double> times;
    for (int r = 0; r < 3; ++r) {
        net = Network{}; // not held beside the next one
        const auto t0 = std::chrono::steady_clock::now();
        net = computeNetwork(path, options);
        times.push_back(seconds(t0));
    }
    std::sort(times.begin(), times.end());
    // Once sorted, three times have their median at index 1: runs of 2.9, 2.4 and 2.6 s give a
    // best of 2.4 and a median of 2.6. The network of the last run stays in net for the caller. A
    // different number of runs needs a different index here.
    return {times.front(), times[1]};
}

} // namespace

int main(int argc, char** argv) {
    const double mb = argc > 1 ? std::atof(argv[1]) : 100.0;
    const std::string path = kalbench::tempBenchPath("bench_coords");
    auto t0 = std::chrono::steady_clock::now();
    // Sizes are decimal megabytes, so an argument of 100 asks for 100,000,000 bytes. The printed
    // size is taken from the file itself and may differ from the request.
    const int blocks = kalbench::generateNetwork(path, static_cast<std::uint64_t>(mb * 1e6));
    std::printf("file: %d station blocks, %.1f MB, written in %.2f s\n", blocks,
                static_cast<double>(std::filesystem::file_size(path)) / 1e6, seconds(t0));
    // The peak is a high-water mark that never falls during the process. This first figure is the
    // baseline, and a later one exceeds it only if a later step needed more memory.
    const long afterGenerate = peakKiB();

    t0 = std::chrono::steady_clock::now();
    // Only the number of targets is kept. The network that was read is a temporary and is gone at
    // the end of this statement, so it does not sit in memory beside the computed ones.
    const std::size_t targets = readObservedNetwork(path).targets.size();
    const double readTime = seconds(t0);

    Network net;
    // The run without the adjustment has to come first. After the full check, the peak would
    // already include that check, and the figure for the approximate coordinates could no longer
    // be told apart.
    NetworkOptions approximate;
    approximate.adjust = false;
    const auto [approxBest, approxMedian] = timed(path, approximate, net);
    const long afterApproximate = peakKiB();
    // This call replaces the approximate network in net, so the counts below describe the result
    // with the default options.
    const auto [best, median] = timed(path, NetworkOptions{}, net);

    std::size_t reached = 0, controlled = 0, uncontrolled = 0, suspect = 0, flagged = 0;
    // Each comparison adds 1 when it holds and 0 otherwise. A point counts as reached as soon as
    // it has one determination, whatever its status.
    for (const NetworkPoint& p : net.points) {
        reached += p.determinations > 0;
        controlled += p.status == PointStatus::Controlled;
        uncontrolled += p.status == PointStatus::Uncontrolled;
        suspect += p.status == PointStatus::Suspect;
    }
    for (const NetworkObservation& o : net.observations)
        flagged += o.suspect;
    const std::size_t placed = static_cast<std::size_t>(std::count_if(
        net.blocks.begin(), net.blocks.end(), [](const NetworkBlock& b) { return b.placed; }));
    std::printf("reading alone %.3f s (%zu targets)\n", readTime, targets);
    std::printf("approximate coordinates only: best %.3f s, median %.3f s\n", approxBest,
                approxMedian);
    std::printf("with the least-squares check: best %.3f s, median %.3f s (goal under 3 s)\n", best,
                median);
    std::printf("points %zu, reached %zu (%zu controlled, %zu uncontrolled, %zu suspect), "
                "blocks placed %zu of %zu, %zu observations adjusted, %zu suspect, adjusted: %s\n",
                net.points.size(), reached, controlled, uncontrolled, suspect, placed,
                net.blocks.size(), net.observations.size(), flagged, net.adjusted ? "yes" : "no");
    std::printf("peak memory: %ld KiB after generating, %ld KiB after the approximate "
                "coordinates, %ld KiB after the check (goal under 300 MB)\n",
                afterGenerate, afterApproximate, peakKiB());
    // Only the presence of KEEP in the environment matters, not its value. When it is set, the
    // file stays and its path is printed.
    if (!std::getenv("KEEP"))
        std::filesystem::remove(path);
    else
        std::printf("%s\n", path.c_str());
    return 0;
}
