// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "services/typed_numbers.h"

#include "text/number_format.h"

#include <charconv>

namespace kal {

namespace {

// Strips only spaces and tabs. The result is a view into the caller's text, so it must not outlive
// it; a text of blanks alone gives an empty view.
std::string_view withoutBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string quoted(std::string_view text) {
    return "„" + std::string(text) + "“";
}

// The shape of a number whose value a double cannot hold.
bool tooLarge(std::string_view s) {
    // from_chars accepts no leading '+', so the sign is taken off first.
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    double v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars reports a value too close to 0 as out of range too. typedNumber asks only after
    // tryParseNumber has refused the text, and that accepts such a value as 0, so 1e999 ends here
    // but 1e-999 does not.
    return res.ec == std::errc::result_out_of_range && res.ptr == s.data() + s.size();
}

} // namespace

TypedNumber typedNumber(std::string_view utf8) {
    TypedNumber n;
    const std::string_view s = withoutBlanks(utf8);
    if (s.empty()) {
        n.valid = true; // nothing typed: no value, as the file says with 0
        return n;
    }
    if (tryParseNumber(s, n.value)) {
        n.valid = true;
        return n;
    }
    n.value = 0;
    // The comma is tested first, so that 1,5 gets the hint about the decimal point.
    if (s.find(',') != std::string_view::npos)
        n.problem = quoted(utf8) + " ist keine Zahl: das Dezimalzeichen ist der Punkt";
    else if (tooLarge(s))
        n.problem = quoted(utf8) + " ist zu groß für eine Zahl";
    else
        n.problem = quoted(utf8) + " ist keine Zahl";
    return n;
}

TypedCode typedCode(std::string_view utf8) {
    TypedCode c;
    std::string_view s = withoutBlanks(utf8);
    if (s.empty()) {
        c.valid = true;
        return c;
    }
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // The prefix is looked for after the sign, so -$10 is read as -16.
    if (s.starts_with("0x") || s.starts_with("0X")) {
        base = 16;
        s.remove_prefix(2);
    } else if (!s.empty() && (s.front() == '$' || s.front() == 'x' || s.front() == 'X')) {
        base = 16;
        s.remove_prefix(1);
    }
    std::uint64_t v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v, base);
    // A lone "$" leaves no digits, and from_chars then stops at the end at once; the test for
    // empty rejects it. On overflow it still passes over all the digits, so digitsOnly stays true
    // and picks the message about size.
    const bool digitsOnly = !s.empty() && res.ptr == s.data() + s.size();
    if (!digitsOnly || res.ec != std::errc()) {
        c.problem = digitsOnly ? quoted(utf8) + " ist zu groß für einen Code"
                               : quoted(utf8) + " ist keine ganze Zahl";
        return c;
    }
    const std::uint64_t limit = negative ? 0x80000000ull : 0xFFFFFFFFull;
    if (v > limit) {
        c.problem = quoted(utf8) + " liegt außerhalb der Codes (-2147483648 bis 4294967295)";
        return c;
    }
    c.valid = true;
    // Forms the two's complement: -1 gives 0x100000000 - 1 = 0xFFFFFFFF. For -0 the difference is
    // 0x100000000, which the cast cuts to 0.
    c.value = static_cast<std::uint32_t>(negative ? 0x100000000ull - v : v);
    return c;
}

} // namespace kal
