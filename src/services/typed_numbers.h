// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// What a text typed into a number field or cell means: its value, or why it has none. Such a
// text is never stored as some other value (a comma or an overflow once became 0); empty text
// is 0, which the file reads as "absent".
#include <cstdint>
#include <string>
#include <string_view>

namespace kal {

struct TypedNumber {
    bool valid = false;
    double value = 0;
    std::string problem; // German, when not valid: the text and why it is no number
};

// Blanks around, an optional sign, digits with "." as the decimal separator, an optional
// exponent; finite.
TypedNumber typedNumber(std::string_view utf8);

struct TypedCode {
    bool valid = false;
    std::uint32_t value = 0;
    std::string problem;
};

// Blanks around, an optional sign, decimal digits (or hexadecimal after $, x or 0x). Every
// code the window shows can be typed back: 0 to 4294967295, and -1 to -2147483648 for the
// same 32-bit patterns.
TypedCode typedCode(std::string_view utf8);

} // namespace kal
