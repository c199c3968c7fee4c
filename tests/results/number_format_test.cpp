/*
 * Checks formatPrintf, which formats printf-style arguments into a std::string, against fixed
 * expected text. Two rules are pinned by the tables. Halfway values round away from zero, judged
 * on the exact binary value of the double. Exponents are written with three digits, as in
 * 1.2e+007. Integers, strings, %% and width or precision taken from arguments follow ordinary
 * printf.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/format.h"

namespace {

// One case: the format, the single double it is applied to, and the exact text expected.
struct DoubleCase {
    const char* format;
    double value;
    const char* expected;
};

// Halfway values are decided on the exact binary value: 1.25, 0.125 and
// 2.5 are exact ties, 0.15 and 0.35 lie just below their apparent halves.
const DoubleCase FIXED_CASES[] = {
    {"%.1f", 1.25, "1.3"},
    {"%.1f", 12.25, "12.3"},
    {"%.1f", 10.25, "10.3"},
    {"%.1f", 10.75, "10.8"},
    {"%.2f", 0.125, "0.13"},
    {"%.1f", -1.25, "-1.3"},
    {"%.1f", 0.15, "0.1"},
    {"%.1f", 0.35, "0.3"},
    {"%.1f", 0.25, "0.3"},
    {"%.0f", 2.5, "3"},
    {"%.0f", 0.5, "1"},
    {"%.0f", -0.5, "-1"},
    {"%.1f", 40.0, "40.0"},
    {"%8.1f", 10.25, "    10.3"},
    {"%8.1f", 10.1875, "    10.2"},
    {"%12.1f", 5000.0, "      5000.0"},
    {"%7.2f", 0.5, "   0.50"},
    {"%7.1f", 16.0, "   16.0"},
    {"%-7.1f|", 1.25, "1.3    |"},
    {"%f", 0.0078125, "0.007813"},
    {"%f", 0.0000005, "0.000000"},
};

// 999999.5 is an exact tie and rounds up to 1000000, which no longer fits six significant digits
// and so turns to exponent form; 999999.4 stays 999999. In %010g the zeros go after the sign,
// padding to width 10.
const DoubleCase EXPONENT_CASES[] = {
    {"%g", 12000000.0, "1.2e+007"},
    {"%g", 0.00001, "1e-005"},
    {"%g", 999999.5, "1e+006"},
    {"%g", 999999.4, "999999"},
    {"%g", 5000.0, "5000"},
    {"%g", 307200.0, "307200"},
    {"%g", 5000.0 / 307200.0, "0.016276"},
    {"%g", 0.0, "0"},
    {"%g", 0.0001, "0.0001"},
    {"%g", 1e100, "1e+100"},
    {"%g", 1e-300, "1e-300"},
    {"%.2g", 0.125, "0.13"},
    {"%.2g", 1250000.0, "1.3e+006"},
    {"%.1g", -2.5, "-3"},
    {"%e", 1.0, "1.000000e+000"},
    {"%.1e", 1.25, "1.3e+000"},
    {"%E", 0.00001, "1.000000E-005"},
    {"%10g", 0.00001, "    1e-005"},
    {"%-10g|", 0.00001, "1e-005    |"},
    {"%010g", -0.00001, "-0001e-005"},
    {"%+g", 12000000.0, "+1.2e+007"},
};

TEST(NumberFormat, FixedPointRoundsExactHalvesAwayFromZero)
{
    for (const DoubleCase& c : FIXED_CASES)
        EXPECT_EQ(formatPrintf(c.format, c.value), c.expected) << c.format << " " << c.value;
}

TEST(NumberFormat, ExponentsHaveThreeDigitsAndHalvesRoundAway)
{
    for (const DoubleCase& c : EXPONENT_CASES)
        EXPECT_EQ(formatPrintf(c.format, c.value), c.expected) << c.format << " " << c.value;
}

TEST(NumberFormat, IntegersTextAndPercentFollowPrintf)
{
    EXPECT_EQ(formatPrintf("%5d %3d %3d %3d ", 2, 200, 30, 40), "    2 200  30  40 ");
    // 59.98 rounds to 60.0 at one decimal, and the %s argument is copied unchanged with its own
    // spaces.
    EXPECT_EQ(formatPrintf("%10d  %7.1f  %s\n", 2999, 59.98, "     -         -"),
              "      2999     60.0       -         -\n");
    EXPECT_EQ(formatPrintf("占有率(%%)"), "占有率(%)");
    // Multibyte text around the conversions passes through byte for byte.
    EXPECT_EQ(formatPrintf("№（%d）%s", 7, "ａ"), "№（7）ａ");
    EXPECT_EQ(formatPrintf("%-4d|%04d|%x|%c", 7, 7, 255, 'Z'), "7   |0007|ff|Z");
    // The widths and precisions come from the arguments: width 5 for 42, and precision 1 for 0.25,
    // which is a tie and rounds to 0.3.
    EXPECT_EQ(formatPrintf("%*d|%.*f", 5, 42, 1, 0.25), "   42|0.3");
    EXPECT_EQ(formatPrintf("%ld %lld %zu", -5L, 1LL << 40, static_cast<size_t>(9)), "-5 1099511627776 9");
}

} // namespace
