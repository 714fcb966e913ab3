// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The conversion of a version-1 file, as old recorders wrote them, into its "$$$" file (never
// renamed over the input). A damaged file ends it with a KaloviraError; a converted file reads
// block after block and along its link words alike.
#include "check.h"
#include "input_file.h"

#include "io/byte_file.h"
#include "io/error.h"
#include "measurement/block_io.h"
#include "measurement/conversion.h"
#include "measurement/station_index.h"

#include <vector>

using namespace kal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeInput("CONVERT.BIN", data, size);
    const std::string converted = fuzz::tempDir() + "/CONVERT.$$$";
    ConversionOutcome outcome;
    try {
        outcome = ModifyKalovirabin(
            path, 202, [](const std::string&) {}, [](const std::string&) { return false; });
    } catch (const KaloviraError&) {
        return 0;
    }
    if (outcome != ConversionOutcome::Converted) return 0;

    std::vector<std::uint64_t> starts;
    try {
        TStandpunkt ps;
        TZielpunkte pz;
        ByteFile f(converted, FileMode::Read);
        while (!f.atEnd()) {
            starts.push_back(f.position());
            readStationV2(f, ps, pz);
        }
    } catch (const KaloviraError& e) {
        std::fprintf(stderr, "converted, but reading in sequence fails: %s\n", e.what());
        std::abort();
    }
    if (starts.empty()) return 0;
    IndexList index;
    try {
        BuildPIndex(converted, index);
    } catch (const KaloviraError& e) {
        std::fprintf(stderr, "converted, but the walk fails: %s\n", e.what());
        std::abort();
    }
    FUZZ_REQUIRE(static_cast<std::size_t>(index.count()) == starts.size());
    for (int i = 0; i < index.count(); ++i)
        FUZZ_REQUIRE(index.at(i).offset == starts[static_cast<std::size_t>(i)]);
    return 0;
}
