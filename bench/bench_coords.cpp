// Approximate coordinates of a large generated network (see generated_network.h). Prints the
// time of the whole computation (reading included), what was reached and the peak memory.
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

int main(int argc, char** argv) {
    const double mb = argc > 1 ? std::atof(argv[1]) : 100.0;
    const std::string path = kalbench::tempBenchPath("bench_coords");
    auto t0 = std::chrono::steady_clock::now();
    const int blocks = kalbench::generateNetwork(path, static_cast<std::uint64_t>(mb * 1e6));
    std::printf("file: %d station blocks, %.1f MB, written in %.2f s\n", blocks,
                static_cast<double>(std::filesystem::file_size(path)) / 1e6, seconds(t0));
    const long afterGenerate = peakKiB();

    constexpr int kRuns = 3;
    std::vector<double> times;
    Network net;
    for (int r = 0; r < kRuns; ++r) {
        t0 = std::chrono::steady_clock::now();
        net = computeNetwork(path);
        times.push_back(seconds(t0));
    }
    std::sort(times.begin(), times.end());
    t0 = std::chrono::steady_clock::now();
    const std::size_t targets = readObservedNetwork(path).targets.size();
    const double readTime = seconds(t0);
    std::size_t reached = 0;
    std::size_t over5cm = 0;
    double largestSpread = 0;
    for (const NetworkPoint& p : net.points)
        if (p.determinations > 0) {
            ++reached;
            largestSpread = std::max(largestSpread, p.spread);
            if (p.spread > 0.05) ++over5cm;
        }
    const std::size_t placed = static_cast<std::size_t>(std::count_if(
        net.blocks.begin(), net.blocks.end(), [](const NetworkBlock& b) { return b.placed; }));
    std::printf("coords: best %.3f s, median %.3f s (goal under 2 s); reading alone %.3f s "
                "(%zu targets)\n",
                times.front(), times[times.size() / 2], readTime, targets);
    std::printf("points %zu, reached %zu, blocks placed %zu of %zu, rays %zu, largest spread "
                "%.4f m, %zu spreads over 5 cm\n",
                net.points.size(), reached, placed, net.blocks.size(), net.rays.size(),
                largestSpread, over5cm);
    std::printf("peak memory: %ld KiB after generating, %ld KiB after the coordinates\n",
                afterGenerate, peakKiB());
    if (!std::getenv("KEEP"))
        std::filesystem::remove(path);
    else
        std::printf("%s\n", path.c_str());
    return 0;
}
