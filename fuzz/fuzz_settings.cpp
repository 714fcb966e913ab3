// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The settings file: any bytes give four finite limits of 0 or more. The text keeps every
// line it does not change, and a value written reads back.
#include "check.h"
#include "input_file.h"

#include "services/ini_document.h"
#include "services/settings.h"
#include "text/number_format.h"

#include <cmath>
#include <string_view>

using namespace kal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::writeInput("SETTINGS.INI", data, size);
    const Limits limits = ReadIniFile(path);
    for (double v : {limits.MaxDH, limits.MaxDI, limits.MaxHz, limits.MaxZD})
        FUZZ_REQUIRE(std::isfinite(v) && v >= 0);

    IniDocument doc(bytes);
    FUZZ_REQUIRE(doc.bytes() == bytes);
    // As SaveIniFile writes them; the value of the key written must be what it reads.
    const char* keys[] = {"MAXDH", "MAXDI", "MAXHZ", "MAXZD"};
    const double values[] = {limits.MaxDH, 0.000001, 1e15, 12.5};
    for (int i = 0; i < 4; ++i)
        doc.setValue("KALOVIRAPAR", keys[i], formatGeneral(values[i]));
    IniDocument again(doc.bytes());
    for (int i = 0; i < 4; ++i) {
        auto text = again.value("KALOVIRAPAR", keys[i]);
        FUZZ_REQUIRE(text && *text == formatGeneral(values[i]));
    }
    return 0;
}
