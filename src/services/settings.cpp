// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "services/settings.h"

#include "io/error.h"
#include "io/file_ops.h"
#include "services/ini_document.h"
#include "text/number_format.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <optional>

namespace kal {

namespace {

// The sections of the settings file: two of numbers, each a table of keys and the members
// they hold, and the list of recent files.
template <class Values> struct NumberKey {
    const char* name;
    double Values::*field;
};
template <class Values, std::size_t N> struct NumberSection {
    const char* name;
    NumberKey<Values> keys[N];
};

constexpr NumberSection<Limits, std::size(kLimitNames)> kLimitsSection = [] {
    NumberSection<Limits, std::size(kLimitNames)> section{"KALOVIRAPAR", {}};
    for (std::size_t i = 0; i < std::size(kLimitNames); ++i)
        section.keys[i] = {kLimitNames[i].settingsKey, kLimitNames[i].field};
    return section;
}();
constexpr NumberSection<GamaStdevs, 4> kGamaSection{"GAMA",
                                                    {{"RICHTUNG_MGON", &GamaStdevs::directionMgon},
                                                     {"STRECKE_MM", &GamaStdevs::distanceMm},
                                                     {"STRECKE_PPM", &GamaStdevs::distancePpm},
                                                     {"ZENIT_MGON", &GamaStdevs::zenithMgon}}};
constexpr const char* kRecentSection = "ZULETZTGEOEFFNET";

std::string recentKey(std::size_t i) {
    return "DATEI" + std::to_string(i + 1);
}

// The file as it is, to change some keys and keep the rest; a missing file is an empty one.
IniDocument readIniDocument(const std::string& iniPath) {
    if (iniPath.empty()) throw KaloviraError(msg::InvalidFileName);
    std::string bytes;
    if (int e = readWholeFile(iniPath, bytes); e != 0 && e != ENOENT) throwIoError(e);
    return IniDocument(bytes);
}

void writeIniDocument(const std::string& iniPath, const IniDocument& doc) {
    createFolderOf(iniPath); // the user's configuration folder, before the first save
    replaceFileContents(iniPath, doc.bytes());
}

// Quotes around a value are not part of it, as with the usual INI readers.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// A value that is a finite number of 0 or more; none for anything else.
std::optional<double> nonNegativeValue(const IniDocument& doc, const char* section,
                                       const char* key) {
    const auto text = doc.value(section, key);
    double v = 0;
    if (text && tryParseNumber(unquote(*text), v) && std::isfinite(v) && v >= 0) return v;
    return std::nullopt;
}

// The values of a section of numbers over `values`: a key that is missing or unusable keeps
// its value there (the default).
template <class Values, std::size_t N>
Values readNumbers(const std::string& iniPath, const NumberSection<Values, N>& section,
                   Values values) {
    std::string bytes;
    if (readWholeFile(iniPath, bytes) != 0) return values;
    const IniDocument doc(bytes);
    for (const NumberKey<Values>& k : section.keys)
        if (auto v = nonNegativeValue(doc, section.name, k.name)) values.*k.field = *v;
    return values;
}

// Only the section's keys are rewritten; the rest of the file stays as it is.
template <class Values, std::size_t N>
void saveNumbers(const std::string& iniPath, const NumberSection<Values, N>& section,
                 const Values& values) {
    IniDocument doc = readIniDocument(iniPath);
    for (const NumberKey<Values>& k : section.keys)
        doc.setValue(section.name, k.name, formatGeneral(values.*k.field));
    writeIniDocument(iniPath, doc);
}

} // namespace

std::string settingsPathFor(const std::string& executablePath) {
    const std::size_t nameStart = fileNameStart(executablePath);
    std::size_t dot = executablePath.find_last_of('.');
    // A leading dot names a hidden file; it does not start an extension.
    if (dot == std::string::npos || dot <= nameStart) return executablePath + ".INI";
    return executablePath.substr(0, dot) + ".INI";
}

Limits ReadIniFile(const std::string& iniPath) {
    return readNumbers(iniPath, kLimitsSection, Limits{});
}

void SaveIniFile(const std::string& iniPath, const Limits& limits) {
    saveNumbers(iniPath, kLimitsSection, limits);
}

GamaStdevs ReadGamaStdevs(const std::string& iniPath) {
    const GamaStdevs defaults;
    GamaStdevs stdevs = readNumbers(iniPath, kGamaSection, defaults);
    // Each pair must still give a weight; one that does not falls back as a whole.
    if (!(stdevs.directionMgon > 0)) stdevs.directionMgon = defaults.directionMgon;
    if (!(stdevs.zenithMgon > 0)) stdevs.zenithMgon = defaults.zenithMgon;
    if (!(stdevs.distanceMm + stdevs.distancePpm > 0)) {
        stdevs.distanceMm = defaults.distanceMm;
        stdevs.distancePpm = defaults.distancePpm;
    }
    return stdevs;
}

void SaveGamaStdevs(const std::string& iniPath, const GamaStdevs& stdevs) {
    saveNumbers(iniPath, kGamaSection, stdevs);
}

std::vector<std::string> ReadRecentFiles(const std::string& iniPath) {
    std::vector<std::string> files;
    std::string bytes;
    if (readWholeFile(iniPath, bytes) != 0) return files;
    IniDocument doc(bytes);
    for (std::size_t i = 0; i < kRecentFileCount; ++i) {
        auto path = doc.value(kRecentSection, recentKey(i));
        if (path && !path->empty() && std::find(files.begin(), files.end(), *path) == files.end())
            files.push_back(*path);
    }
    return files;
}

void SaveRecentFiles(const std::string& iniPath, const std::vector<std::string>& files) {
    IniDocument doc = readIniDocument(iniPath);
    for (std::size_t i = 0; i < kRecentFileCount; ++i) {
        if (i < files.size())
            doc.setValue(kRecentSection, recentKey(i), files[i]);
        else
            doc.removeValue(kRecentSection, recentKey(i));
    }
    writeIniDocument(iniPath, doc);
}

std::vector<std::string> withRecentFile(std::vector<std::string> files, const std::string& opened) {
    std::erase(files, opened);
    files.insert(files.begin(), opened);
    if (files.size() > kRecentFileCount) files.resize(kRecentFileCount);
    return files;
}

} // namespace kal
