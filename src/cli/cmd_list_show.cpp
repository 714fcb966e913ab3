// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/command_list.h"
#include "cli/standard_streams.h"
#include "io/error.h"
#include "measurement/station_index.h"
#include "measurement/verify.h"
#include "services/station_texts.h"
#include "text/cp1252.h"

#include <algorithm>
#include <ostream>

namespace kal::cli {

namespace {

// The stations of a sound file (the same test as verify's); any other file ends with the first
// finding.
bool requireSoundFile(const std::string& path, Io& io) {
    const VerifyReport report = verifyMeasurementFile(path);
    if (!report.sound()) throw KaloviraError(unsoundMessage(path, report), ErrorKind::DamagedFile);
    if (report.blocks > 0) return true;
    io.err << path << " enthält keine Standpunkte\n";
    return false;
}

// A name as text for a terminal: control characters of a hostile file are shown, not sent.
std::string printable(std::string_view cp1252) {
    std::string out;
    for (const char ch : cp1252ToUtf8(cp1252)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            static const char digits[] = "0123456789ABCDEF";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace

// The stations along the chain; a file that verify does not find sound lists what can be read
// of it and ends with its first finding.
int runList(const ParsedArgs& args, Io& io) {
    const InputFile in(args.positional(0), io);
    const std::string& path = in.path();
    const VerifyReport report = verifyMeasurementFile(path);
    if (report.sound() && report.blocks == 0) {
        io.err << path << " enthält keine Standpunkte\n";
        return 0;
    }
    IndexList index;
    try {
        BuildPIndex(path, index);
    } catch (const KaloviraError&) {
        if (report.sound()) throw;
    }
    for (const IndexEntry& e : index.entries())
        io.out << e.offset << '\t' << printable(e.text) << '\n';
    if (!report.sound()) throw KaloviraError(unsoundMessage(path, report), ErrorKind::DamagedFile);
    return 0;
}

int runShow(const ParsedArgs& args, Io& io) {
    const InputFile in(args.positional(0), io);
    const std::string& path = in.path();
    if (!requireSoundFile(path, io)) throw KaloviraError(path + " enthält keine Standpunkte");
    IndexList index;
    BuildPIndex(path, index);
    const std::uint32_t offset = args.has("--offset") ? args.count("--offset") : 0;
    const auto& entries = index.entries();
    if (std::none_of(entries.begin(), entries.end(),
                     [&](const IndexEntry& e) { return e.offset == offset; }))
        throw KaloviraError("Bei Offset " + std::to_string(offset) + " beginnt in " + path +
                            " kein Standpunktblock (\"kalovira list\" nennt die Blöcke)");
    const StationTexts station = readStationTexts(path, offset);

    static const char* titles[StationFieldCount] = {
        "Standpunktwahl", "Standpunkt", "Code", "Druck", "t°C", "F", "EDM", "Tag",
        "Zeit",           "Bemerkung"};
    for (int f = FieldEditPS; f < StationFieldCount; ++f)
        io.out << titles[f] << '\t' << station.fields[static_cast<std::size_t>(f)] << '\n';
    io.out << '\n';
    for (const GridRow& row : station.rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c) io.out << '\t';
            io.out << row[c];
        }
        io.out << '\n';
    }
    return 0;
}

} // namespace kal::cli
