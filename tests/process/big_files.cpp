// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "process/big_files.h"

#include "support/fixtures.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <stdexcept>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kaltest {

namespace {

// Builds station files in memory, moves them to and from disk and reads their station names back
// by following the links between blocks. Tests compare whole files as byte strings; when these
// differ, stationDifference puts the mismatch into words with the help of stationNames. Failed
// writes throw, whereas readBytes answers a file it cannot open with an empty string and
// fileIndexOf answers with 0, so callers must expect those values.
std::string numbered(const std::string& prefix, int i) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", i);
    return prefix + digits;
}

} // namespace

std::string manyStations(const std::string& prefix, int stations, int targets) {
    BinBuilder b;
    for (int i = 1; i <= stations; ++i)
        b.station(simpleStation(numbered(prefix, i), targets));
    return b.bytes();
}

std::string manyStationsVersion1(const std::string& prefix, int stations, int targets) {
    BinBuilder b;
    for (int i = 1; i <= stations; ++i) {
        StationSpec s = simpleStation(numbered(prefix, i), targets);
        s.code = 7;
        b.stationV1(s);
    }
    return b.bytes();
}

std::string knobStations(const std::string& prefix, int stations, int targets) {
    // S1 sees S2 at 0 gon and the knob at 350; S2 sees S1 at 100 and the knob at 150.
    StationSpec s1 = simpleStation(prefix + "S1", 0);
    // The knob lies 50 gon to the left of S2 as seen from S1 (400 - 350) and 50 gon to the right
    // of S1 as seen from S2 (150 - 100). Both rays meet on the same side, with 100 gon left for
    // the angle at the knob.
    s1.targets = {knobTarget(350, 0.2, 98), sightTarget(prefix + "S2", 0, 100)};
    StationSpec s2 = simpleStation(prefix + "S2", 0);
    s2.targets = {sightTarget(prefix + "S1", 100, 100.02), knobTarget(150, 0.25, 98)};
    BinBuilder b;
    b.station(s1).station(s2);
    for (int i = 1; i <= stations; ++i) {
        StationSpec s = simpleStation(numbered(prefix, i), targets);
        // The knob goes before the plain targets. Its first value runs from 20 to 319 and its
        // third from 97 to 98.9: station 1 gets 21 and 97.1, and station 301 the same again.
        s.targets.insert(s.targets.begin(), knobTarget(20 + i % 300, 0.2, 97 + (i % 20) * 0.1));
        b.station(s);
    }
    return b.bytes();
}

std::vector<std::string> stationNames(const std::string& bytes) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // A block starts with the 1-based position of the next one: a single block of 104 bytes
        // holds 105, so next is 104, the file size, and the walk ends. A rest shorter than 104
        // bytes gives 0 and counts as broken.
        const std::size_t next = at + 104 <= bytes.size() ? u32At(bytes, at) - std::size_t{1} : 0;
        // Each step must lead forward, so a link back or to itself cannot loop forever. A link of
        // 0 wraps to a huge number and is caught by the upper bound.
        if (next <= at || next > bytes.size()) {
            names.push_back("<broken at " + std::to_string(at) + ">");
            break;
        }
        std::string name = bytes.substr(at + 4, 16);
        // Shorter names end at the first zero byte; one that fills all 16 bytes has none and is
        // kept whole.
        name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
        names.push_back(name);
        at = next;
    }
    return names;
}

std::string stationDifference(const std::string& actual, const std::string& expected) {
    const std::vector<std::string> a = stationNames(actual), e = stationNames(expected);
    std::string s =
        std::to_string(a.size()) + " stations where " + std::to_string(e.size()) + " were expected";
    std::set<std::string> seen;
    for (const std::string& name : a)
        if (!seen.insert(name).second) {
            // Only the first repeated name is reported, which keeps the message short.
            s += ", " + name + " twice";
            break;
        }
    // Runs to the end of the longer list, so a missing or surplus station at the end shows up as
    // well. Only the first difference is described, counted from 1.
    for (std::size_t i = 0; i < a.size() || i < e.size(); ++i) {
        const std::string got = i < a.size() ? a[i] : "<none>";
        const std::string want = i < e.size() ? e[i] : "<none>";
        if (got != want)
            return s.append("; station ")
                .append(std::to_string(i + 1))
                .append(" is ")
                .append(got)
                .append(" instead of ")
                .append(want);
    }
    return s + (actual == expected ? "" : "; the same stations, other bytes");
}

std::string readBytes(const std::filesystem::path& p) {
    // Opened at the end, so tellg gives the size; seekg then goes back to the start for the read.
    std::ifstream is(p, std::ios::binary | std::ios::ate);
    if (!is) return {};
    std::string bytes(static_cast<std::size_t>(is.tellg()), '\0');
    is.seekg(0);
    is.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream os(p, std::ios::binary | std::ios::trunc);
    os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open ends up here too: the stream is then already in its fail state and write does
    // nothing.
    if (!os) throw std::runtime_error("cannot write " + p.string());
}

void overwriteInPlace(const std::filesystem::path& p, const std::string& bytes) {
    // Without this check writeBytes would create a missing file, which would not be the existing
    // inode.
    if (!fileThere(p)) throw std::runtime_error("cannot open " + p.string());
    writeBytes(p, bytes); // opened with truncation: the same file, as cp writes it
}

std::uint64_t fileIndexOf(const std::filesystem::path& p) {
#ifdef _WIN32
    // Asks for attributes only and shares everything, deletion included, so the handle does not
    // keep other processes from writing, renaming or removing the file meanwhile.
    HANDLE h = CreateFileW(p.wstring().c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL got = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    // The high half is widened to 64 bits before the shift, as shifting a 32-bit value by 32 is
    // undefined. High 1 and low 2 give 4294967298.
    return got ? (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow : 0;
#else
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_ino) : 0;
#endif
}

bool fileThere(const std::filesystem::path& p) {
    // With the error code a failed query does not throw but counts as not there.
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

std::filesystem::path bigFileBase() {
#ifndef _WIN32
    std::filesystem::path shm = "/dev/shm";
    std::error_code ec;
    // The directory can exist without being writable for this user, so both are tested before the
    // temporary directory is used instead.
    if (std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0) return shm;
#endif
    return std::filesystem::temp_directory_path();
}

} // namespace kaltest
