// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The export of one measurement file into its BEB file. A damaged file ends it with a
// KaloviraError after the complete stations before the damage.
#include "check.h"
#include "input_file.h"

#include "beb/export_run.h"
#include "io/error.h"
#include "measurement/records.h"

using namespace kal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeInput("EXPORT.BIN", data, size);
    TStandpunkt ps;
    TZielpunkte pz;
    std::uint32_t iVer = 0;
    std::uint64_t reported = 0;
    try {
        ExportResult r =
            KaloviraInBEB(path, 202, ps, pz, iVer, [&](std::uint64_t done, std::uint64_t total) {
                FUZZ_REQUIRE(done > reported && done <= total && total == size);
                reported = done;
            });
        FUZZ_REQUIRE(reported == size);
        FUZZ_REQUIRE(r.stations <= size / kStationHeaderV2);
    } catch (const KaloviraError&) {
    }
    return 0;
}
