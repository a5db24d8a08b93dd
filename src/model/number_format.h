// Decimal text of numbers, as the statistics and the .asc writer print them.
#pragma once

#include <cstdint>

namespace quorlane {

// Decimal digits of value and a terminating zero; returns the position after the zero.
char* formatUnsigned(std::uint32_t value, char* out);

// Integer part, ".", one to six fraction digits; a set sign bit puts "-" in the byte before
// `out` (the caller leaves it free). Returns the position after the last digit; writes no zero.
char* formatFloat(float value, char* out);

}  // namespace quorlane
