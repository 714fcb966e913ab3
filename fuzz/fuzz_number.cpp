// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The number texts of edit fields and the settings file, and the fixed formats of the BEB
// file. The input is a text for the parsers; its first bytes are also a double, a width and
// a number of decimals for the formats.
#include "check.h"

#include "text/number_format.h"

#include <cmath>
#include <cstring>
#include <string_view>

using namespace kal;

namespace {

void parsers(std::string_view text) {
    double v = 12345.0;
    if (tryParseNumber(text, v)) {
        FUZZ_REQUIRE(std::isfinite(v));
        // What the settings file stores must read back.
        double back = 0;
        FUZZ_REQUIRE(tryParseNumber(formatGeneral(v), back));
        FUZZ_REQUIRE(std::isfinite(back));
        FUZZ_REQUIRE(parseNumberOrZero(text) == v);
    } else {
        FUZZ_REQUIRE(v == 12345.0); // left alone
        FUZZ_REQUIRE(parseNumberOrZero(text) == 0.0);
    }
    // An integer read back from its own text is the same.
    const auto i = static_cast<std::int32_t>(parseIntegerOrZero(text));
    FUZZ_REQUIRE(static_cast<std::int32_t>(parseIntegerOrZero(formatInt(i))) == i);
}

void formats(const std::uint8_t* data, std::size_t size) {
    if (size < 10) return;
    double v;
    std::memcpy(&v, data, sizeof v);
    const int width = data[8] % 40;
    const int decimals = static_cast<int8_t>(data[9]); // negative ones too
    std::string fast, slow;
    appendFixed(fast, v, width, decimals);
    appendFixedDigitByDigit(slow, v, width, decimals);
    FUZZ_REQUIRE(fast == slow);
    FUZZ_REQUIRE(fast.size() >= static_cast<std::size_t>(width));
    if (std::isfinite(v)) {
        double back = 0;
        FUZZ_REQUIRE(tryParseNumber(fast, back));
        FUZZ_REQUIRE(tryParseNumber(formatGeneral(v), back));
        // 15 significant digits.
        FUZZ_REQUIRE(back == v || std::fabs(back - v) <= std::fabs(v) * 1e-14);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    parsers(std::string_view(reinterpret_cast<const char*>(data), size));
    formats(data, size);
    return 0;
}
