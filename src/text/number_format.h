// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Number texts with fixed rounding rules, independent of the C locale.
#include <cstdint>
#include <string>
#include <string_view>

namespace kal {

// "%w.df": rounded half away from zero on the value's 18-significant-digit decimal
// expansion; a negative value that rounds to zero has no minus sign; w is a minimum width.
std::string formatFixed(double value, int width, int decimals);
void appendFixed(std::string& out, double value, int width, int decimals);
// The same through the full digit string, without the fast path of appendFixed; kept to
// check the fast path against.
void appendFixedDigitByDigit(std::string& out, double value, int width, int decimals);

// "%wd" and "%wu".
std::string formatInt(std::int64_t value, int width = 0);
void appendInt(std::string& out, std::int64_t value, int width = 0);

// "%ws" (right-aligned) and "%-ws" (left-aligned); nothing is cut.
std::string padLeft(std::string_view text, int width);
std::string padRight(std::string_view text, int width);
void appendPadRight(std::string& out, std::string_view text, int width);

// General number form: at most 15 significant digits, no trailing zeros, scientific
// notation ("1E-6") below 0.00001 in magnitude and from 1E15 on.
std::string formatGeneral(double value);

// Strict number: blanks around, optional sign, digits with "." and an optional exponent.
// A value too large for a double is no number; one too small to hold gives 0. On false the
// value is left alone.
bool tryParseNumber(std::string_view text, double& value);
// Lenient forms used by edit fields: anything unparsable (an overflow included) gives 0.
double parseNumberOrZero(std::string_view text);
// Integer: leading blanks, optional sign, decimal digits or hex after $, x or 0x, nothing
// after; outside the signed 32-bit range or unparsable gives 0. Returned as its 32-bit pattern.
std::uint32_t parseIntegerOrZero(std::string_view text);

} // namespace kal
