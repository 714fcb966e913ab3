// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// What the benchmarks share: generated measurement files (blocks back to back, each link
// word pointing past its block), timing and peak memory.
#include "measurement/block_io.h"
#include "measurement/records.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <psapi.h>
// Left over from 16-bit Windows; they would swallow variables of those names.
#undef near
#undef far
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace kalbench {

class BlockFileWriter {
  public:
    explicit BlockFileWriter(const std::string& path)
        : path_(path), os_(path, std::ios::binary | std::ios::trunc) {}
    void add(const kal::TStandpunkt& ps, const kal::TZielpunkte& pz, int targets) {
        const std::uint64_t end = offset_ + kal::blockLengthV2(static_cast<std::uint32_t>(targets));
        const std::string block = kal::encodeStationV2(static_cast<std::uint32_t>(end + 1), ps,
                                                       kal::kProgramVersion * 1000, pz, targets);
        os_.write(block.data(), static_cast<std::streamsize>(block.size()));
        offset_ = end;
    }
    // Stops the benchmark when the file could not be written.
    void finish() {
        os_.close();
        if (!os_) {
            std::fprintf(stderr, "cannot write %s\n", path_.c_str());
            std::exit(1);
        }
    }

  private:
    std::string path_;
    std::ofstream os_;
    std::uint64_t offset_ = 0;
};

inline unsigned long processId() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(::getpid());
#endif
}

// A file name in the temporary folder, unique to this process.
inline std::string tempBenchPath(const std::string& stem) {
    return (std::filesystem::temp_directory_path() /
            (stem + "_" + std::to_string(processId()) + ".BIN"))
        .string();
}

// The process's peak resident memory so far.
inline long peakKiB() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
#endif
}

inline double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace kalbench
