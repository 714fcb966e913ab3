// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The check of a whole measurement file. Whatever the bytes, it reports and never fails; it
// counts the blocks the export reads, reports what the export cannot read, and a file it calls
// sound reads along the link words block for block as in sequence.
#include "check.h"
#include "input_file.h"

#include "io/byte_file.h"
#include "io/error.h"
#include "measurement/block_io.h"
#include "measurement/station_index.h"
#include "measurement/verify.h"

#include <vector>

using namespace kal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeInput("VERIFY.BIN", data, size);
    VerifyReport rep;
    try {
        rep = verifyMeasurementFile(path);
    } catch (const KaloviraError& e) {
        std::fprintf(stderr, "verify failed: %s\n", e.what());
        std::abort();
    }
    FUZZ_REQUIRE(rep.fileSize == size);
    FUZZ_REQUIRE(rep.findings.size() <= kMaxVerifyFindings);
    for (const VerifyFinding& f : rep.findings)
        FUZZ_REQUIRE(f.count >= 1 && f.lastOffset >= f.offset && !f.text.empty());
    // Block after block, as the export reads.
    std::vector<std::uint64_t> starts;
    bool readInSequence = true;
    try {
        TStandpunkt ps;
        TZielpunkte pz;
        ByteFile f(path, FileMode::Read);
        while (!f.atEnd()) {
            starts.push_back(f.position());
            readStationV2(f, ps, pz);
        }
    } catch (const KaloviraError&) {
        readInSequence = false;
    }
    // What the export cannot read the check must report; what it reads the check counts
    // alike, unless it stopped at once at a version-1 file.
    if (!readInSequence) FUZZ_REQUIRE(!rep.sound());
    const bool version1 = rep.blocks == 0 && !rep.findings.empty() &&
                          rep.findings[0].text.starts_with("die Datei hat das Format Ver. 1");
    if (readInSequence && !version1) FUZZ_REQUIRE(starts.size() == rep.blocks);

    // The walk reads the first block without a test: an empty file has none to read.
    if (!rep.sound() || size == 0) return 0;
    IndexList index;
    try {
        BuildPIndex(path, index);
    } catch (const KaloviraError& e) {
        std::fprintf(stderr, "sound, but the walk fails: %s\n", e.what());
        std::abort();
    }
    FUZZ_REQUIRE(static_cast<std::size_t>(index.count()) == starts.size());
    for (int i = 0; i < index.count(); ++i)
        FUZZ_REQUIRE(index.at(i).offset == starts[static_cast<std::size_t>(i)]);
    return 0;
}
