// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "support/fixtures.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

namespace kaltest {

namespace {
// Turns station and target specs into the bytes of a measurement file, field by field, so that
// tests can compare or damage known input. The builder's calls each append one block, made by the
// put helpers, to one growing string, and a block's link depends on how long that string already
// is. The two readers at fixed offsets undo the number encoding. The temporary folder holds the
// files written for a test and deletes its whole tree when it goes out of scope.
void putU32(std::string& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putF64(std::string& b, double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i)
        b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// The width counts bytes: a longer text is cut, even inside a UTF-8 character, and a shorter one
// is filled with zero bytes. A text of exactly the full width has no zero after it.
void putText(std::string& b, const std::string& t, std::size_t width) {
    std::string f = t.substr(0, width);
    f.resize(width, '\0');
    b += f;
}
} // namespace

namespace {
// A station block of either version: version 1 has no version word and no dEDMNR.
std::string stationBlock(const StationSpec& s, std::size_t start, bool version2) {
    // The sizes are the sums of the fields written below and must change with them. A version 2
    // target is 16 + 4 + 11*8 + 8 + 2*8 + 1 + 20 = 153 bytes; without the 8 bytes of edmnr it is
    // 145.
    const std::size_t header = version2 ? 104 : 100, target = version2 ? 153 : 145;
    std::string b;
    // The link counts from 1: a version 2 block at offset 0 with two targets ends at 104 + 306 =
    // 410 and links to 411. A link or count set in the spec is written as it stands, even when it
    // contradicts the targets that follow.
    putU32(b, s.link.value_or(
                  static_cast<std::uint32_t>(start + header + target * s.targets.size() + 1)));
    putText(b, s.name, 16);
    if (version2) putU32(b, s.version);
    putU32(b, s.code);
    putU32(b, s.count.value_or(static_cast<std::uint32_t>(s.targets.size())));
    for (double d : {s.druck, s.temp, s.fernrohr, s.edm})
        putF64(b, d);
    putText(b, s.bem, 20);
    putU32(b, s.tag);
    putU32(b, s.monat);
    putU32(b, s.jahr);
    putF64(b, s.zeit);
    for (const TargetSpec& t : s.targets) {
        putText(b, t.name, 16);
        putU32(b, t.code);
        for (double d : {t.tafel, t.reflektor, t.hz0, t.hz1, t.hz2, t.strecke, t.seitw, t.dh, t.zd0,
                         t.zd1, t.zd2})
            putF64(b, d);
        if (version2) putF64(b, t.edmnr);
        putF64(b, t.dist);
        putF64(b, t.exz);
        b.push_back(static_cast<char>(t.lDI));
        putText(b, t.bem, 20);
    }
    return b;
}
} // namespace

BinBuilder& BinBuilder::station(const StationSpec& s) {
    bytes_ += stationBlock(s, bytes_.size(), true);
    return *this;
}

BinBuilder& BinBuilder::stationV1(const StationSpec& s) {
    bytes_ += stationBlock(s, bytes_.size(), false);
    return *this;
}

BinBuilder& BinBuilder::raw(const std::string& bytes) {
    bytes_ += bytes;
    return *this;
}

std::string fileOf(std::initializer_list<StationSpec> stations) {
    BinBuilder b;
    for (const StationSpec& s : stations)
        b.station(s);
    return b.bytes();
}

// T1 gets the directions 10 and 210 and the distance 101. The zenith distances add up to 400 gon.
// Face II is not reduced to a full circle, so it reaches 400 from T20 on.
StationSpec simpleStation(const std::string& name, int targets) {
    StationSpec s;
    s.name = name;
    s.fernrohr = 1.5;
    s.druck = 1013.25;
    s.temp = 12.5;
    for (int i = 1; i <= targets; ++i) {
        TargetSpec t;
        t.name = "T" + std::to_string(i);
        t.hz1 = 10.0 * i;
        t.hz2 = 10.0 * i + 200;
        t.zd1 = 99.5;
        t.zd2 = 300.5;
        t.dist = 100.0 + i;
        s.targets.push_back(t);
    }
    return s;
}

TempDir::TempDir() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("kalovira-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
}

TempDir::TempDir(const std::filesystem::path& base) {
    std::random_device rd;
    dir_ = base / ("kalovira-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
}

namespace {
// remove_all removes while it reads the folder; under Wine it was seen trying one removed file
// over and over, never ending. Reading the names first and removing afterwards always ends.
void removeTree(const std::filesystem::path& p) {
    // Errors land in this code and are dropped, because the destructor calls this and must not
    // throw.
    std::error_code ec;
    // The status of the link itself is asked for, so a link to a folder is removed as a link and
    // its target's contents stay.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(p, ec))) {
        // A test may have taken away the owner's rights; without them the folder's entries could
        // not be listed or removed.
        std::filesystem::permissions(p, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::vector<std::filesystem::path> entries;
        for (std::filesystem::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(it->path());
        for (const auto& entry : entries)
            removeTree(entry);
    }
    std::filesystem::remove(p, ec);
}
} // namespace

TempDir::~TempDir() {
    removeTree(dir_);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream os(path(name), std::ios::binary | std::ios::trunc);
    os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!os) throw std::runtime_error("cannot write fixture " + name);
    return path(name).string();
}

// A file that cannot be opened reads as an empty string, just like an empty one.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream is(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(is), {});
}

// Starts at the highest byte and shifts down: 01 02 00 00 gives 0x0201 = 513. Reading past the end
// throws, and the cast keeps bytes from 0x80 up from turning negative.
std::uint32_t u32At(const std::string& b, std::size_t o) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b.at(o + static_cast<std::size_t>(i)));
    return v;
}

double f64At(const std::string& b, std::size_t o) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b.at(o + static_cast<std::size_t>(i)));
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

// For centre 100 and width 2 the directions are 99 and 301; turned back by 200, the second is 101,
// and the mean is the centre again. Centre 300 gives 299 and 101. A centre below half the width
// makes hz1 negative.
TargetSpec knobTarget(double centre, double width, double zenith, const std::string& name,
                      double tafel) {
    TargetSpec t;
    t.name = name;
    t.hz1 = centre - width / 2;
    t.hz2 = centre >= 200 ? centre - 200 + width / 2 : centre + 200 + width / 2;
    t.zd1 = zenith;
    t.zd2 = 400 - zenith;
    t.tafel = tafel;
    return t;
}

TargetSpec sightTarget(const std::string& name, double hz, double dist) {
    TargetSpec t;
    t.name = name;
    t.hz1 = hz;
    t.hz2 = hz + 200;
    t.zd1 = 100;
    t.zd2 = 300;
    t.dist = dist;
    return t;
}

} // namespace kaltest
