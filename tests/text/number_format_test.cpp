// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "text/number_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

using namespace kal;

// Checks how numbers become text and text becomes numbers, mostly through tables of input and
// expected result. The fixed-decimal cases run as one parameterised test; the general form,
// integers and padding, and the parsers have tests of their own. The last two tests need no
// expected texts: they run appendFixed and the slower appendFixedDigitByDigit on the same value
// and demand equal output, over random values and over chosen edges.
struct FixedCase {
    double value;
    int width, decimals;
    const char* expected;
};

// A failing case shows its call, the value in the shortest form that reads back the same.
void PrintTo(const FixedCase& c, std::ostream* os) {
    char value[32];
    // to_chars writes no closing zero, so the text's length comes from the returned end. The
    // shortest form of a double has at most 24 characters, so 32 are enough.
    const auto end = std::to_chars(value, value + sizeof value, c.value).ptr;
    *os << "formatFixed(" << std::string_view(value, static_cast<std::size_t>(end - value)) << ", "
        << c.width << ", " << c.decimals << ") = \"" << c.expected << "\"";
}

class FixedFormat : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedFormat, RoundsHalfAwayOnEighteenDigits) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(formatFixed(c.value, c.width, c.decimals), c.expected);
}

// A tie goes away from zero: 12.25 gives 12.3 and -12.25 gives -12.3. What decides is the stored
// double, not the literal: 1.0005 lies just below the tie and gives 1.000, while 0.0005 lies just
// above and gives 0.001. A result of only zeros loses its minus sign, as with -0.0004. Digits
// after the eighteenth significant one print as zeros, which is why 0.1 with 20 decimals ends in
// 600. The width is a minimum, so 123456789.0 overruns its 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedFormat,
    ::testing::Values(FixedCase{12.25, 0, 1, "12.3"}, FixedCase{-12.25, 0, 1, "-12.3"},
                      FixedCase{0.125, 0, 2, "0.13"}, FixedCase{-1e-10, 8, 4, "  0.0000"},
                      FixedCase{-1e-10, 10, 4, "    0.0000"}, FixedCase{-0.0, 0, 3, "0.000"},
                      FixedCase{1013.125, 8, 2, " 1013.13"}, FixedCase{12.25, 6, 1, "  12.3"},
                      // Stored as 2.67499999999999982..., so the 18-digit expansion rounds down.
                      FixedCase{2.675, 0, 2, "2.67"}, FixedCase{1.0005, 0, 3, "1.000"},
                      FixedCase{9.9996, 8, 3, "  10.000"}, FixedCase{999.99999, 0, 2, "1000.00"},
                      FixedCase{0.0005, 0, 3, "0.001"}, FixedCase{0.00049, 0, 3, "0.000"},
                      FixedCase{-0.0004, 0, 3, "0.000"}, FixedCase{-0.0005, 0, 3, "-0.001"},
                      FixedCase{630945.01, 12, 2, "   630945.01"},
                      FixedCase{123456789.0, 4, 1, "123456789.0"}, FixedCase{5.5, 0, 0, "6"},
                      FixedCase{-10.0, 8, 0, "     -10"},
                      FixedCase{1e20, 0, 1, "100000000000000000000.0"},
                      FixedCase{0.1, 0, 20, "0.10000000000000000600"},
                      FixedCase{std::numeric_limits<double>::quiet_NaN(), 6, 2, "   NAN"},
                      FixedCase{-std::numeric_limits<double>::infinity(), 0, 2, "-INF"}));

TEST(GeneralNumberForm, FifteenDigitsNoTrailingZeros) {
    EXPECT_EQ(formatGeneral(0.03), "0.03");
    EXPECT_EQ(formatGeneral(0.005), "0.005");
    EXPECT_EQ(formatGeneral(0.00016), "0.00016");
    EXPECT_EQ(formatGeneral(0.00001), "0.00001");
    EXPECT_EQ(formatGeneral(0.000001), "1E-6");
    EXPECT_EQ(formatGeneral(0.0000015), "1.5E-6");
    EXPECT_EQ(formatGeneral(12), "12");
    EXPECT_EQ(formatGeneral(-2.5), "-2.5");
    EXPECT_EQ(formatGeneral(0), "0");
    EXPECT_EQ(formatGeneral(0.1 + 0.2), "0.3");
    EXPECT_EQ(formatGeneral(123456789012345.0), "123456789012345");
    EXPECT_EQ(formatGeneral(1e15), "1E15");
}

// The settings file stores limits in this form: the largest doubles must not round up past
// the largest double and so read back as no number.
TEST(GeneralNumberForm, LargestValuesReadBack) {
    const double largest = std::numeric_limits<double>::max();
    for (double v : {largest, -largest, std::nextafter(largest, 0.0), 1.797693134862315e308}) {
        SCOPED_TRACE(v);
        double back = 0;
        ASSERT_TRUE(tryParseNumber(formatGeneral(v), back)) << formatGeneral(v);
        // Fifteen digits cannot give back every double exactly, so the value may differ by one
        // part in 10^14.
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-14);
    }
    // The largest double begins 1.7976931348623157; rounding it to fifteen digits would give
    // ...232E308, which is above the range, so the last digit has to stay 1.
    EXPECT_EQ(formatGeneral(largest), "1.79769313486231E308");
}

// A text longer than the width is kept whole: 4294967295 takes ten places although 7 are asked
// for, and seventeen letters pass through a width of 16 uncut.
TEST(Integers, WidthsAreMinimum) {
    EXPECT_EQ(formatInt(0, 6), "     0");
    EXPECT_EQ(formatInt(4294967295u, 7), "4294967295");
    EXPECT_EQ(formatInt(-5, 5), "   -5");
    EXPECT_EQ(padLeft("7", 2), " 7");
    EXPECT_EQ(padLeft("", 2), "  ");
    EXPECT_EQ(padRight("1001", 16), "1001            ");
    EXPECT_EQ(padRight("ABCDEFGHIJKLMNOPQ", 16), "ABCDEFGHIJKLMNOPQ");
}

// Blanks around the number are allowed but not inside it, and a comma is refused both as decimal
// sign and after a thousands point. A number too small for a double, such as 1e-400, counts as a
// valid zero.
TEST(ParseNumber, AcceptsOnlyPlainDecimal) {
    struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"12.5", true, 12.5},    {"  -3.25  ", true, -3.25},
                 {"+1e3", true, 1000},    {"0.", true, 0},
                 {"0", true, 0},          {".5", true, 0.5},
                 {"1.5E-2", true, 0.015}, {"12,5", false, 0},
                 {"", false, 0},          {"  ", false, 0},
                 {"abc", false, 0},       {"1e", false, 0},
                 {"1.000,5", false, 0},   {"1 000", false, 0},
                 {"-", false, 0},         {"1e-400", true, 0}};
    for (const auto& c : cases) {
        double v = -99;
        EXPECT_EQ(tryParseNumber(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
        // The zero returned for a refused text looks the same as a typed 0; only tryParseNumber
        // tells the two apart.
        EXPECT_EQ(parseNumberOrZero(c.text), c.ok ? c.value : 0.0) << c.text;
    }
}

// A typed number is finite or it is no number: infinity and NaN never come from a text.
TEST(ParseNumber, OverflowAndNonFiniteWordsAreNoNumbers) {
    // 1.8e308 lies just above the largest double, about 1.7977e308. In 99999999999999999999e300
    // the digits and the exponent would each fit alone, but together they make about 1e320.
    struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1e400", false, 0},     {"-1e400", false, 0},
        {"1e999", false, 0},     {"1.8e308", false, 0},
        {"  1E+309 ", false, 0}, {"99999999999999999999e300", false, 0},
        {"inf", false, 0},       {"-inf", false, 0},
        {"INF", false, 0},       {"Infinity", false, 0},
        {"nan", false, 0},       {"NAN", false, 0},
        {"1e308", true, 1e308},  {"-1.7976931348623157e308", true, -1.7976931348623157e308},
        {"1e-400", true, 0},     {"-1e-400", true, 0}};
    for (const auto& c : cases) {
        double v = -99;
        EXPECT_EQ(tryParseNumber(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -99) << c.text; // a refused text leaves the value alone
        EXPECT_EQ(parseNumberOrZero(c.text), c.value) << c.text;
    }
}

// The text is read as a signed 32-bit number and returned as its unsigned bit pattern: -1 becomes
// 4294967295, while 2147483648 is already out of range and gives 0. Hexadecimal needs one of the
// prefixes $, 0x or x. Leading blanks are accepted, a trailing one is not.
TEST(ParseInteger, SignedThirtyTwoBitPattern) {
    struct {
        const char* text;
        std::uint32_t value;
    } cases[] = {{"-1", 4294967295u},
                 {"2147483647", 2147483647u},
                 {"2147483648", 0},
                 {"  42", 42},
                 {"42 ", 0},
                 {"$FF", 255},
                 {"0x10", 16},
                 {"x1F", 31},
                 {"", 0},
                 {"12.5", 0},
                 {"-2147483648", 2147483648u},
                 {"abc", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(parseIntegerOrZero(c.text), c.value) << c.text;
}

namespace {

// appendFixed against the digit-by-digit reference.
void expectSameAsReference(double v, int decimals) {
    std::string fast, reference;
    appendFixed(fast, v, 10, decimals);
    appendFixedDigitByDigit(reference, v, 10, decimals);
    // A failed ASSERT leaves only this helper, so the calling loop goes on and reports later
    // mismatches too. The width of 10 puts the padding under comparison as well.
    ASSERT_EQ(fast, reference) << "value " << formatFixed(v, 0, 20) << " decimals " << decimals;
}

} // namespace

TEST(FixedFormatFastPath, AgreesWithTheDigitStringOnRandomValues) {
    // The constant seed repeats the same draws on each run with the same standard library, so a
    // mismatch can be reproduced.
    std::mt19937_64 rng(20080615);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 17);
    std::uniform_int_distribution<int> decimals(0, 12);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 300000; ++i) {
        const int d = decimals(rng);
        // Spread over many magnitudes.
        expectSameAsReference(mantissa(rng) * std::pow(10.0, exponent(rng)), d);
        // Measurement-like values: a few decimals more than printed, often ending in 5.
        const int extra = 1 + static_cast<int>(bits(rng) % 3);
        const auto digits = static_cast<long long>(bits(rng) % 100000000000ULL);
        // Parsing the decimal text gives the double nearest to it, as for a typed number: digits
        // 12345 with d = 2 and extra = 1 become 12.345, one decimal more than is printed.
        const double decimal = std::stod(std::to_string(digits) + "e-" + std::to_string(d + extra));
        expectSameAsReference(decimal, d);
        expectSameAsReference(-decimal, d);
        // Halves of the printed unit, exactly representable or not.
        const double half = (static_cast<double>(digits % 2000000) + 0.5) / std::pow(10.0, d);
        expectSameAsReference(half, d);
        // Any bit pattern (non-finite ones included).
        double raw;
        const std::uint64_t b = bits(rng);
        std::memcpy(&raw, &b, sizeof raw);
        expectSameAsReference(raw, d);
    }
}

TEST(FixedFormatFastPath, AgreesAtTheEdgesOfItsRange) {
    // Values where scaling or rounding in doubles is likely to slip. 0.49999999999999994 is the
    // last double below 0.5, and adding 0.5 to it gives 1. 9007199254740992 is 2^53, above which
    // not every integer has a double; 900719925474099.1 reaches one less than that when scaled by
    // 10. 4503599627370495.5 is the last double below 2^52 and still has a half. 999999.9999995
    // can carry through all its nines at six decimals.
    const double edges[] = {0.0,
                            -0.0,
                            5e-324,
                            -1e-10,
                            0.5,
                            0.49999999999999994,
                            2.5,
                            9007199254740991.0,
                            9007199254740992.0,
                            900719925474099.1,
                            900719925474.0995,
                            4503599627370495.5,
                            1e15 - 0.5,
                            1e16,
                            123456.78905,
                            999999.9999995};
    for (double v : edges)
        for (int d = 0; d <= 12; ++d) {
            expectSameAsReference(v, d);
            expectSameAsReference(-v, d);
            // The neighbouring doubles above and below are tried too, so a limit that is off by
            // one step shows up on either side.
            expectSameAsReference(std::nextafter(v, 1e300), d);
            expectSameAsReference(std::nextafter(v, -1e300), d);
        }
}
