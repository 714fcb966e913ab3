// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "text/number_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kal {

namespace {

void appendPadded(std::string& out, const char* text, std::size_t len, int width) {
    if (static_cast<int>(len) < width) out.append(static_cast<std::size_t>(width) - len, ' ');
    out.append(text, len);
}

void appendNonFinite(std::string& out, double value, int width) {
    const char* text = std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
    appendPadded(out, text, std::strlen(text), width);
}

// Digits 0..9 of an integer part / fraction built as text, then right-aligned.
void fixedSlow(std::string& out, double value, int width, int decimals) {
    // 18 significant digits: d.ddddddddddddddddde+XX
    char sci[40];
    auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 17);
    *res.ptr = '\0';
    const char* p = sci;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    std::array<char, 18> digits{};
    int n = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits[static_cast<std::size_t>(n++)] = static_cast<char>(*p - '0');
    int exponent = std::atoi(p + 1);

    // Value = 0.D0D1...D17 * 10^(exponent+1); keep the digits down to 10^-decimals.
    int intDigits = exponent + 1; // digits before the decimal point (may be <= 0)
    int keep = intDigits + decimals;
    // Working digit string, with one spare leading place for a carry.
    char buf[400];
    int len = 0;
    bool roundUp = false;
    if (keep < 0) {
        keep = 0;
    } else if (keep < 18) {
        roundUp = digits[static_cast<std::size_t>(keep)] >= 5;
    }
    buf[len++] = 0; // carry place
    for (int i = 0; i < keep; ++i)
        buf[len++] = i < 18 ? digits[static_cast<std::size_t>(i)] : char{0};
    if (roundUp) {
        int i = len - 1;
        while (true) {
            if (++buf[i] < 10) break;
            buf[i] = 0;
            --i;
        }
    }
    // buf[0..len) holds the rounded value * 10^decimals with intDigits(+1) integer places.
    bool zero = true;
    for (int i = 0; i < len; ++i)
        if (buf[i] != 0) zero = false;

    char text[420];
    int t = 0;
    if (negative && !zero) text[t++] = '-';
    int integerPlaces = len - decimals; // places of buf belonging to the integer part
    bool started = false;
    for (int i = 0; i < integerPlaces; ++i) {
        if (buf[i] != 0 || started) {
            started = true;
            text[t++] = static_cast<char>('0' + buf[i]);
        }
    }
    if (!started) text[t++] = '0';
    if (decimals > 0) {
        text[t++] = '.';
        for (int i = 0; i < decimals; ++i) {
            int idx = integerPlaces + i;
            text[t++] = static_cast<char>('0' + (idx >= 0 ? buf[idx] : 0));
        }
    }
    appendPadded(out, text, static_cast<std::size_t>(t), width);
}

constexpr int kFastMaxDecimals = 9;
constexpr double kPow10[kFastMaxDecimals + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

constexpr char kDigitPairs[201] = "00010203040506070809101112131415161718192021222324252627282930"
                                  "31323334353637383940414243444546474849505152535455565758596061"
                                  "62636465666768697071727374757677787980818283848586878889909192"
                                  "93949596979899";

// Writes the digits of n backwards, ending at `end`; returns the first character written.
char* putDigitsBackwards(char* end, std::uint64_t n) {
    char* p = end;
    while (n >= 100) {
        const std::uint64_t pair = n % 100;
        n /= 100;
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * pair, 2);
    }
    if (n >= 10) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * n, 2);
    } else {
        *--p = static_cast<char>('0' + n);
    }
    return p;
}

// Decides a rounding half by the value's 18-digit expansion without producing it: near
// n + 0.5 (in units of the last printed decimal) that expansion reaches n + 0.5, and so
// rounds up, exactly when the value is at least n + 0.5 minus half a unit of its 18th
// digit. With a 64-bit mantissa the comparison is exact up to a margin far below the
// distances that occur; inside the margin, or without such a type, it gives no answer.
// Returns +1 (up), 0 (down) or -1 (undecided).
int roundsUpAtHalf(double magnitude, int decimals, std::uint64_t n) {
    if constexpr (std::numeric_limits<long double>::digits < 64) {
        return -1;
    } else {
        static constexpr long double kPow10Long[19] = {
            1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L, 1e9L,
            1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
        int intDigits = 0; // digits of n; the 18th significant digit lies 18 - intDigits below
        for (std::uint64_t k = n; k != 0; k /= 10)
            ++intDigits;
        const long double scaled =
            static_cast<long double>(magnitude) * static_cast<long double>(kPow10[decimals]);
        const long double threshold =
            (static_cast<long double>(n) + 0.5L) - 0.5L / kPow10Long[18 - intDigits];
        const long double margin = scaled * 0x1p-60L;
        if (scaled - threshold > margin) return 1;
        if (threshold - scaled > margin) return 0;
        return -1;
    }
}

// The common case without the digit string: scale, round, print the integer. The scaled
// product is off from the exact one by at most half an ulp, and the 18-digit expansion
// from the value by at most 5e-18 relative; both vanish against the margin below. Within
// that margin of a rounding half the answer depends on those digits: roundsUpAtHalf
// decides, or the slow path. Returns false when it has not written.
bool fixedFast(std::string& out, double value, int width, int decimals) {
    if (decimals > kFastMaxDecimals) return false;
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    const double scaled = magnitude * kPow10[decimals];
    if (!(scaled < 9007199254740992.0)) return false; // 2^53: every integer below is exact
    auto n = static_cast<std::uint64_t>(scaled);
    const double frac = scaled - static_cast<double>(n); // exact below 2^53
    const double margin = scaled * 0x1p-50;
    if (std::fabs(frac - 0.5) > margin) {
        if (frac > 0.5) ++n;
    } else {
        if (margin >= 0.25) return false; // the half is not told from its neighbours
        const int up = roundsUpAtHalf(magnitude, decimals, n);
        if (up < 0) return false;
        n += static_cast<std::uint64_t>(up);
    }

    // Fraction digits, point, integer digits, sign, blanks up to the width: one append.
    char text[64];
    char* const end = text + sizeof text;
    char* p = end;
    std::uint64_t rest = n;
    int k = decimals;
    for (; k >= 2; k -= 2) {
        const std::uint64_t pair = rest % 100;
        rest /= 100;
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * pair, 2);
    }
    if (k == 1) {
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    if (decimals > 0) *--p = '.';
    p = putDigitsBackwards(p, rest);
    if (negative && n != 0) *--p = '-';
    while (end - p < width && p > text)
        *--p = ' ';
    appendPadded(out, p, static_cast<std::size_t>(end - p), width);
    return true;
}

void clampDecimals(int& decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 30) decimals = 30;
}

} // namespace

void appendFixed(std::string& out, double value, int width, int decimals) {
    if (!std::isfinite(value)) {
        appendNonFinite(out, value, width);
        return;
    }
    clampDecimals(decimals);
    if (fixedFast(out, value, width, decimals)) return;
    fixedSlow(out, value, width, decimals);
}

void appendFixedDigitByDigit(std::string& out, double value, int width, int decimals) {
    if (!std::isfinite(value)) {
        appendNonFinite(out, value, width);
        return;
    }
    clampDecimals(decimals);
    fixedSlow(out, value, width, decimals);
}

std::string formatFixed(double value, int width, int decimals) {
    std::string s;
    appendFixed(s, value, width, decimals);
    return s;
}

void appendInt(std::string& out, std::int64_t value, int width) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    appendPadded(out, buf, static_cast<std::size_t>(res.ptr - buf), width);
}

std::string formatInt(std::int64_t value, int width) {
    std::string s;
    appendInt(s, value, width);
    return s;
}

std::string padLeft(std::string_view text, int width) {
    std::string s;
    appendPadded(s, text.data(), text.size(), width);
    return s;
}

void appendPadRight(std::string& out, std::string_view text, int width) {
    out.append(text);
    if (static_cast<int>(text.size()) < width)
        out.append(static_cast<std::size_t>(width) - text.size(), ' ');
}

std::string padRight(std::string_view text, int width) {
    std::string s;
    appendPadRight(s, text, width);
    return s;
}

std::string formatGeneral(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
    if (value == 0) return "0";
    char sci[40];
    auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14);
    *res.ptr = '\0';
    const char* p = sci;
    bool negative = *p == '-';
    if (negative) ++p;
    std::string digits;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits.push_back(*p);
    int exponent = std::atoi(p + 1);
    // The largest doubles round up past the largest double, a text that reads back as no
    // number; they get the largest 15 digits below it.
    if (exponent == 308 && digits > "179769313486231") digits = "179769313486231";
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent < -5 || exponent >= 15) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'E';
        if (exponent < 0) out += '-';
        out += std::to_string(std::abs(exponent));
        return out;
    }
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    std::size_t intPlaces = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intPlaces) {
        out += digits;
        out.append(intPlaces - digits.size(), '0');
    } else {
        out.append(digits, 0, intPlaces);
        out += '.';
        out.append(digits, intPlaces);
    }
    return out;
}

namespace {
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The power of ten of the first significant digit of an unsigned number text of checked
// shape (digits, ".", exponent); 0 for a text without a significant digit.
long decimalMagnitude(std::string_view s) {
    long intDigits = 0, position = 0, firstSignificant = -1;
    bool inFraction = false;
    std::size_t i = 0;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        if (s[i] == '.') {
            inFraction = true;
            continue;
        }
        if (firstSignificant < 0 && s[i] != '0') firstSignificant = position;
        ++position;
        if (!inFraction) ++intDigits;
    }
    if (firstSignificant < 0) return 0;
    long exponent = 0;
    if (i < s.size()) {
        ++i;
        bool negative = false;
        if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
        for (; i < s.size(); ++i)
            if (exponent < 1000000) exponent = exponent * 10 + (s[i] - '0');
        if (negative) exponent = -exponent;
    }
    return intDigits - 1 - firstSignificant + exponent;
}
} // namespace

bool tryParseNumber(std::string_view text, double& value) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    std::string_view s = text.substr(b, e - b);
    // Validate the shape first; from_chars accepts no leading '+'.
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::size_t start = i;
    int mantissaDigits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++mantissaDigits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        int expDigits = 0;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != s.size()) return false;
    double v = 0;
    auto res = std::from_chars(s.data() + start, s.data() + s.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Too small to hold is 0; too large is no number: infinity must never come from a
        // typed text and reach a field, a limit or the file.
        if (decimalMagnitude(s.substr(start)) > 0) return false;
        v = 0.0;
    } else if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v)) {
        return false;
    }
    value = negative ? -v : v;
    return true;
}

double parseNumberOrZero(std::string_view text) {
    double v = 0;
    return tryParseNumber(text, v) ? v : 0.0;
}

std::uint32_t parseIntegerOrZero(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    }
    if (i >= text.size()) return 0;
    std::int64_t v = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int d;
        if (isDigit(c))
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return 0;
        v = v * base + d;
        if (v > 0x100000000LL) return 0;
    }
    if (negative) v = -v;
    if (base == 10 && (v < INT32_MIN || v > INT32_MAX)) return 0;
    // Hex literals take the 32-bit pattern as written ($FFFFFFFF is -1).
    if (base == 16 && (v < INT32_MIN || v > 0xFFFFFFFFLL)) return 0;
    return static_cast<std::uint32_t>(v);
}

} // namespace kal
