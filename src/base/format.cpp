/*
 * Formats printf-style text into a std::string by walking the format, reading each conversion's
 * flags, width, precision and length into a Conversion, and handing it back to snprintf with the
 * matching va_arg. Integer, character, string and pointer conversions pass straight through.
 * Floating conversions go through appendFloating, which uses the value's exact decimal expansion
 * to check whether it sits exactly on a rounding tie and, if so, moves it one step away from zero.
 * Exponential and general output then has its exponent widened to three digits and is padded here,
 * because the width was left out of the library call.
 */
#include "base/format.h"

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// One conversion, as read from the format.
struct Conversion {
    // Holds at most eight flag characters; readConversion drops any beyond that, and a repeated
    // flag takes a slot of its own.
    char flags[8];
    int flagCount;
    int width;     // -1: none
    int precision; // -1: none
    // At most two length letters and a terminating zero, as readConversion stores them.
    char length[3];
    char conversion;
};

bool hasFlag(const Conversion& s, char f)
{
    return std::memchr(s.flags, f, static_cast<size_t>(s.flagCount)) != nullptr;
}

// Rebuilds one conversion ("%-8.2f") for the C library, with the given width and
// precision (-1 leaves them out).
std::string conversionText(const Conversion& s, int width, int precision, const char* length)
{
    std::string t = "%";
    t.append(s.flags, static_cast<size_t>(s.flagCount));
    if (width >= 0)
        t += std::to_string(width);
    if (precision >= 0)
        t += "." + std::to_string(precision);
    t += length;
    t += s.conversion;
    return t;
}

// printf into a std::string; conversion holds exactly one.
template <typename T>
void appendFormatted(std::string& out, const std::string& conversion, T value)
{
    // Most conversions fit these 256 bytes; when snprintf reports a longer result n, the value is
    // formatted a second time into a string of n + 1 bytes.
    char small[256];
    int n = std::snprintf(small, sizeof small, conversion.c_str(), value);
    // A negative n is an error from the library, and nothing is appended for the conversion.
    if (n < 0)
        return;
    if (static_cast<size_t>(n) < sizeof small) {
        out.append(small, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), conversion.c_str(), value);
    out.append(big.data(), static_cast<size_t>(n));
}

// Number of decimal places that write |v| exactly: the position of its lowest
// set bit below the binary point.
int exactFractionDigits(double v)
{
    int exponent = 0;
    double mantissa = std::frexp(std::fabs(v), &exponent);
    // frexp gives a mantissa in [0.5, 1), and scaling it by 2^53 yields the integer significand,
    // so |v| = bits * 2^(exponent - 53); for 0.375 = 0.75 * 2^-1, bits = 3 * 2^51, trailing = 51,
    // and places = 53 + 1 - 51 = 3.
    uint64_t bits = static_cast<uint64_t>(std::ldexp(mantissa, 53));
    if (bits == 0)
        return 0;
    int trailing = 0;
    while ((bits & 1u) == 0) {
        bits >>= 1;
        ++trailing;
    }
    int places = 53 - exponent - trailing;
    // Integers with zero bits above the point give a negative count, for example 8 gives 53 - 4 -
    // 52 = -3, which is clamped to 0.
    return places > 0 ? places : 0;
}

// True when rounding |v| to keep the given digits falls exactly halfway:
// the digits dropped are one '5' and nothing else. keepSignificant counts
// from the first non-zero digit; otherwise keep counts places after the point.
bool isExactTie(double v, int keep, bool keepSignificant)
{
    // A value whose exact expansion would not fit these 1200 bytes is treated as no tie.
    char buffer[1200];
    int places = exactFractionDigits(v);
    int n = std::snprintf(buffer, sizeof buffer, "%.*f", places, std::fabs(v));
    if (n < 0 || static_cast<size_t>(n) >= sizeof buffer)
        return false;
    std::string digits;
    // pointAt is the index in digits where the fraction begins; with places 0 no point is written,
    // and it stays n, which is then the number of digits.
    int pointAt = n;
    for (int i = 0; i < n; ++i) {
        if (buffer[i] == '.')
            pointAt = static_cast<int>(digits.size());
        else
            digits += buffer[i];
    }
    size_t cut;
    // For %e and %g the kept digits count from the first non-zero one: 0.125 kept to 2 significant
    // digits gives digits "0125", cut 3, a lone '5', so a tie; for %f 2.5 kept to 0 places gives
    // "25", cut 1, also a tie.
    if (keepSignificant) {
        size_t first = digits.find_first_not_of('0');
        if (first == std::string::npos)
            return false;
        cut = first + static_cast<size_t>(keep);
    } else {
        cut = static_cast<size_t>(pointAt) + static_cast<size_t>(keep);
    }
    // A cut at or past the end means every digit is kept and nothing is rounded.
    if (cut >= digits.size() || digits[cut] != '5')
        return false;
    return digits.find_first_not_of('0', cut + 1) == std::string::npos;
}

// Widens every exponent to at least three digits.
void widenExponent(std::string& text)
{
    size_t e = text.find_first_of("eE");
    if (e == std::string::npos || e + 1 >= text.size())
        return;
    size_t digitsAt = e + 2; // past the sign the C library always writes
    size_t count = text.size() - digitsAt;
    // e+07 has two digits after the sign, so one '0' is inserted to give e+007; exponents of three
    // or more digits are left as they are.
    if (count < 3)
        text.insert(digitsAt, 3 - count, '0');
}

void appendFloating(std::string& out, const Conversion& s, double v)
{
    char c = s.conversion;
    bool fixed = c == 'f' || c == 'F';
    bool exponential = c == 'e' || c == 'E';
    bool general = c == 'g' || c == 'G';
    // Infinities, NaN and the hexadecimal %a/%A go to the library unchanged, width and precision
    // included.
    if (!std::isfinite(v) || !(fixed || exponential || general)) {
        appendFormatted(out, conversionText(s, s.width, s.precision, ""), v);
        return;
    }
    // A missing precision counts as 6, as printf takes it, so the tie is judged at the digits
    // actually written.
    int precision = s.precision < 0 ? 6 : s.precision;
    bool tie;
    // %f keeps precision places after the point, %e keeps one leading digit plus precision, and %g
    // keeps precision significant digits with 0 counting as 1.
    if (fixed)
        tie = isExactTie(v, precision, false);
    else if (exponential)
        tie = isExactTie(v, precision + 1, true);
    else
        tie = isExactTie(v, precision == 0 ? 1 : precision, true);
    if (tie) {
        // One step past the tie away from zero: every output boundary is at
        // least that far off, so the library's correct rounding now goes
        // away from zero.
        double away = std::nextafter(v, v < 0 ? -HUGE_VAL : HUGE_VAL);
        // At the largest finite magnitude the step would give infinity, so the value is kept and
        // the library's own rounding applies.
        if (std::isfinite(away))
            v = away;
    }
    // Fixed output has no exponent to widen, so width and flags go to the library in one call.
    if (fixed) {
        appendFormatted(out, conversionText(s, s.width, precision, ""), v);
        return;
    }
    std::string text;
    // The width is left out here because widening the exponent lengthens the text afterwards;
    // padding is applied below to the final text.
    appendFormatted(text, conversionText(s, -1, precision, ""), v);
    widenExponent(text);
    int width = s.width;
    if (width > static_cast<int>(text.size())) {
        size_t pad = static_cast<size_t>(width) - text.size();
        // The '-' flag wins over '0', as in printf.
        if (hasFlag(s, '-')) {
            text.append(pad, ' ');
        } else if (hasFlag(s, '0')) {
            // Zeros go after a leading sign or space, so -1.0e+005 padded to width 11 becomes
            // -001.0e+005.
            size_t signs = (text[0] == '-' || text[0] == '+' || text[0] == ' ') ? 1 : 0;
            text.insert(signs, pad, '0');
        } else {
            text.insert(0, pad, ' ');
        }
    }
    out += text;
}

void appendInteger(std::string& out, const Conversion& s, va_list& args)
{
    bool isSigned = s.conversion == 'd' || s.conversion == 'i';
    std::string len = s.length;
    // j is read as long long and z and t as long, and the library call gets the matching ll or l
    // in place of the letter given.
    if (len == "ll" || len == "j") {
        if (isSigned)
            appendFormatted(out, conversionText(s, s.width, s.precision, "ll"), va_arg(args, long long));
        else
            appendFormatted(out, conversionText(s, s.width, s.precision, "ll"), va_arg(args, unsigned long long));
    } else if (len == "l" || len == "z" || len == "t") {
        if (isSigned)
            appendFormatted(out, conversionText(s, s.width, s.precision, "l"), va_arg(args, long));
        else
            appendFormatted(out, conversionText(s, s.width, s.precision, "l"), va_arg(args, unsigned long));
    } else {
        // int, and the narrower types promoted to int
        if (isSigned)
            appendFormatted(out, conversionText(s, s.width, s.precision, s.length), va_arg(args, int));
        else
            appendFormatted(out, conversionText(s, s.width, s.precision, s.length), va_arg(args, unsigned));
    }
}

// Reads one conversion after its '%'; returns the position after it, or
// nullptr when the format ends inside it.
const char* readConversion(const char* p, Conversion& s, va_list& args)
{
    s.flagCount = 0;
    while (*p && std::strchr("-+ #0", *p)) {
        if (s.flagCount < static_cast<int>(sizeof s.flags))
            s.flags[s.flagCount++] = *p;
        ++p;
    }
    s.width = -1;
    if (*p == '*') {
        // A '*' width is taken from the arguments before the value; a negative one means
        // left-justify, so '-' is added as a flag and the width made positive.
        int w = va_arg(args, int);
        if (w < 0) {
            if (s.flagCount < static_cast<int>(sizeof s.flags))
                s.flags[s.flagCount++] = '-';
            w = -w;
        }
        s.width = w;
        ++p;
    } else if (*p >= '0' && *p <= '9') {
        s.width = 0;
        while (*p >= '0' && *p <= '9')
            s.width = s.width * 10 + (*p++ - '0');
    }
    s.precision = -1;
    if (*p == '.') {
        ++p;
        // A '.' with no digits means precision 0.
        s.precision = 0;
        if (*p == '*') {
            int q = va_arg(args, int);
            // A negative '*' precision counts as none.
            s.precision = q < 0 ? -1 : q;
            ++p;
        } else {
            while (*p >= '0' && *p <= '9')
                s.precision = s.precision * 10 + (*p++ - '0');
        }
    }
    int n = 0;
    // At most two length letters are taken; a third is read as the conversion letter and falls to
    // the default case.
    while (*p && std::strchr("hlLjzt", *p) && n < 2)
        s.length[n++] = *p++;
    s.length[n] = '\0';
    // The caller then writes the unfinished conversion from its '%' on as plain text.
    if (*p == '\0')
        return nullptr;
    s.conversion = *p;
    return p + 1;
}

} // namespace

std::string formatPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out;
    const char* p = format;
    while (*p) {
        const char* percent = std::strchr(p, '%');
        if (percent == nullptr) {
            out += p;
            break;
        }
        out.append(p, static_cast<size_t>(percent - p));
        Conversion s{};
        const char* next = readConversion(percent + 1, s, args);
        if (next == nullptr) {
            out += percent;
            break;
        }
        p = next;
        switch (s.conversion) {
        case '%':
            // Writes one '%' and ignores any flags or width read with it.
            out += '%';
            break;
        case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
            appendInteger(out, s, args);
            break;
        case 'c':
            // A char arrives promoted to int, and precision is left out for %c.
            appendFormatted(out, conversionText(s, s.width, -1, ""), va_arg(args, int));
            break;
        case 's':
            appendFormatted(out, conversionText(s, s.width, s.precision, ""), va_arg(args, const char*));
            break;
        case 'p':
            appendFormatted(out, conversionText(s, s.width, -1, ""), va_arg(args, void*));
            break;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
            // A long double argument is narrowed to double, so the output keeps only double
            // precision.
            if (std::strchr(s.length, 'L'))
                appendFloating(out, s, static_cast<double>(va_arg(args, long double)));
            else
                appendFloating(out, s, va_arg(args, double));
            break;
        default:
            // Not a conversion this program writes: shown as it stands.
            out.append(percent, static_cast<size_t>(p - percent));
            break;
        }
    }
    va_end(args);
    return out;
}
