// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "text/xml_text.h"

#include "text/cp1252.h"

namespace kal {

namespace {

// Length of the valid UTF-8 sequence at s[i] (no overlongs, no surrogates), else 0.
std::size_t utf8SequenceAt(std::string_view s, std::size_t i) {
    // Plain char may be signed, and then a byte such as C3h would be negative and miss the range
    // tests below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) return 1;
    std::size_t n = 0;
    std::uint32_t cp = 0;
    // C0h and C1h could only start overlong forms, so the range begins at C2h. Example: C3 BC
    // gives 3, then 3 << 6 | 3Ch = FCh, the letter ü.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07u;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    // Two-byte forms need no test here, as the lead byte already ensures at least 80h. F4 90 80 80
    // would give 110000h and is refused.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    // U+FFFE and U+FFFF are not XML characters.
    if (cp == 0xFFFE || cp == 0xFFFF) return 0;
    return n;
}

} // namespace

std::string xmlText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t n = utf8SequenceAt(utf8, i);
        if (n == 0) {
            // Just one byte is consumed, so a valid sequence starting at the next byte is still
            // recognised.
            out += cp1252ToUtf8(utf8.substr(i, 1));
            ++i;
            continue;
        }
        // All bytes of a longer sequence are 80h or above, so none can be a markup character and
        // the sequence is copied unchanged.
        if (n > 1) {
            out.append(utf8.substr(i, n));
            i += n;
            continue;
        }
        const char c = utf8[i++];
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
        }
    }
    return out;
}

} // namespace kal
