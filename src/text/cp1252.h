// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Windows-1252 bytes <-> UTF-8. The five bytes the code page leaves undefined
// (81 8D 8F 90 9D) map to the C1 controls of the same number, so every byte round-trips.
#include <string>
#include <string_view>

namespace kal {

std::string cp1252ToUtf8(std::string_view bytes);

// Converts UTF-8 to Windows-1252. Characters the code page cannot hold become '?', and
// `lossless` (when given) is set to false.
std::string utf8ToCp1252(std::string_view utf8, bool* lossless = nullptr);

// Number of Unicode characters in a UTF-8 text (for cutting edited texts to a field width).
std::size_t utf8Length(std::string_view utf8);

} // namespace kal
