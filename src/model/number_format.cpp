// Decimal text of unsigned integers and floats, as the statistics and the .asc writer print them.
#include "model/number_format.h"

#include <cmath>

namespace quorlane {

char* formatUnsigned(std::uint32_t value, char* out) {
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) *out++ = digits[--n];
    *out++ = '\0';
    return out;
}

// The fraction digits are taken one at a time (fraction * 10, truncate, subtract), at most six,
// ending early once the fraction is exactly zero. The steps run in double, where they are exact
// for every float (24 bits plus at most 4 per step stay below 53): so the nearest float to 0.1
// prints as 0.100000 (in float arithmetic 10 x 0.1f would round to exactly 1) and 1e-7 as
// 0.000000.
char* formatFloat(float value, char* out) {
    const bool negative = std::signbit(value);
    const float magnitude = std::fabs(value);
    char* start = out;
    // An integer part beyond 32 bits (or an infinity or NaN, which no caller prints) has no
    // 32-bit text: it is written as the largest value (NaN as 0) with the fraction 0, instead
    // of converting an out-of-range float.
    if (!(magnitude < 4294967296.0f)) {
        out = formatUnsigned(std::isnan(magnitude) ? 0u : 0xFFFFFFFFu, out);
        out[-1] = '.';
        *out++ = '0';
        if (negative) start[-1] = '-';
        return out;
    }
    const float whole = std::trunc(magnitude);
    out = formatUnsigned(static_cast<std::uint32_t>(whole), out);
    out[-1] = '.';
    double fraction = static_cast<double>(magnitude) - whole;
    for (int i = 0; i < 6; ++i) {
        fraction *= 10.0;
        const double digit = std::trunc(fraction);
        fraction -= digit;
        *out++ = static_cast<char>('0' + static_cast<int>(digit));
        if (fraction == 0.0) break;
    }
    if (negative) start[-1] = '-';
    return out;
}

}  // namespace quorlane
