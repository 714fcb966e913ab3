// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Test fixtures: a temporary directory and a byte-level builder of measurement files that
// shares no code with the readers and writers under test.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace kaltest {

struct TargetSpec {
    std::string name;
    std::uint32_t code = 0;
    double tafel = 0, reflektor = 0, hz0 = 0, hz1 = -1, hz2 = -1, strecke = 0, seitw = 0, dh = 0,
           zd0 = 0, zd1 = 0, zd2 = 0, edmnr = 0, dist = 0, exz = 0;
    std::uint8_t lDI = 0;
    std::string bem;
};

struct StationSpec {
    std::string name;
    std::uint32_t version = 202000;
    std::uint32_t code = 0;
    double druck = 0, temp = 0, fernrohr = 0, edm = 0;
    std::string bem;
    std::uint32_t tag = 0, monat = 0, jahr = 0;
    double zeit = 0;
    std::vector<TargetSpec> targets;
    std::optional<std::uint32_t> link;  // default: offset after the block + 1
    std::optional<std::uint32_t> count; // default: targets.size()
};

// Little-endian bytes of a version-2 file.
class BinBuilder {
  public:
    BinBuilder& station(const StationSpec& s);
    // A version-1 station block (no version word, no dEDMNR).
    BinBuilder& stationV1(const StationSpec& s);
    BinBuilder& raw(const std::string& bytes);
    const std::string& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

  private:
    std::string bytes_;
};

// The bytes of a version-2 file of these stations.
std::string fileOf(std::initializer_list<StationSpec> stations);

// A knob target seen at its left edge in face I and its right edge in face II: width `width`
// and centre direction `centre` (gon), with the board height `tafel`.
TargetSpec knobTarget(double centre, double width, double zenith, const std::string& name = "K",
                      double tafel = 0.3);
// Another station observed in both faces, horizontally (zenith distance 100 gon).
TargetSpec sightTarget(const std::string& name, double hz, double dist);

// Station with n plain targets named T1..Tn.
StationSpec simpleStation(const std::string& name, int targets);

class TempDir {
  public:
    TempDir();
    // A fresh directory under `base` instead of the system's temporary directory.
    explicit TempDir(const std::filesystem::path& base);
    ~TempDir();
    // `name` in UTF-8, also on Windows, where a path made of a std::string reads it in the C
    // runtime's code page.
    std::filesystem::path path(const std::string& name) const {
        return dir_ / std::filesystem::path(std::u8string(name.begin(), name.end()));
    }
    std::string write(const std::string& name, const std::string& bytes) const;

  private:
    std::filesystem::path dir_;
};

std::string readFile(const std::filesystem::path& p);
std::uint32_t u32At(const std::string& bytes, std::size_t offset);
double f64At(const std::string& bytes, std::size_t offset);

} // namespace kaltest
