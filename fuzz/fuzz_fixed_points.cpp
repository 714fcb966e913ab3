// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// A file of known points as typed by hand, and the network taken onto them. A line that does
// not fit or points that give no transformation end with a KaloviraError; otherwise every
// point of the network has finite coordinates.
#include "check.h"

#include "io/error.h"
#include "network/fixed_points.h"

#include <cmath>
#include <string_view>

using namespace kal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const std::vector<KnownPoint> known = parseKnownPoints(text);
        for (const KnownPoint& k : known)
            FUZZ_REQUIRE(std::isfinite(k.y) && std::isfinite(k.x) &&
                         (!k.height || std::isfinite(*k.height)));
        std::vector<GamaPoint> points = {{"1001", 0.0, 0.0, 0.0},
                                         {"1002", 100.0, 0.0, 1.5},
                                         {"1003", 50.0, 80.0, std::nullopt},
                                         {"2001", std::nullopt, std::nullopt, std::nullopt}};
        const KnownPointFit fit = fitToKnownPoints(points, known);
        FUZZ_REQUIRE(fit.common >= 2 && std::isfinite(fit.scale) && std::isfinite(fit.rotationGon));
        for (const GamaPoint& p : points) {
            FUZZ_REQUIRE(!p.y || std::isfinite(*p.y));
            FUZZ_REQUIRE(!p.x || std::isfinite(*p.x));
            FUZZ_REQUIRE(!p.height || std::isfinite(*p.height));
        }
    } catch (const KaloviraError&) {
    }
    return 0;
}
