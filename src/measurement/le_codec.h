// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Little-endian field codec, independent of the host's byte order.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace kal::le {

// Builds and splits 32-bit words and doubles byte by byte with shifts, lowest byte first, so 01 02
// 00 00 reads as 513 on any host. Readers and writers are inverses; no length is checked, so
// callers must supply 4 or 8 bytes.
inline std::uint32_t u32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline double f64(const unsigned char* p) {
    // p[7] goes in first, so the later shifts carry it to the top.
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | p[i];
    return std::bit_cast<double>(v);
}
inline void putU32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void putF64(unsigned char* p, double d) {
    auto v = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

} // namespace kal::le
