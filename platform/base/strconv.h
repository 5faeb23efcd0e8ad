// Number formatting and parsing with the texts of Go's strconv package.
// Pure and thread-safe; independent of the C locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/status.h"

namespace base {

// strconv.FormatFloat: fmt is 'e', 'E', 'f', 'g' or 'G'; prec -1 gives the
// shortest digits that read back as the same value of bitSize (32 or 64).
// Exponents have at least two digits ("1e+06"); infinities are "+Inf"/"-Inf",
// not-a-number "NaN".
std::string FormatFloat(double f, char fmt, int prec, int bitSize);

// strconv.ParseFloat for bitSize 64: decimal and hexadecimal (0x, with a
// mandatory p exponent) forms, underscores between digits as in Go literals,
// "inf", "infinity" (optionally signed) and "nan" in any case. The whole text
// must be a number; values too small for a double read as zero.
// Errors: `strconv.ParseFloat: parsing "TEXT": invalid syntax` and, for a
// finite text beyond the range of a double, `... value out of range`.
Result<double> ParseFloat(std::string_view s);

std::string FormatInt(int64_t v);
std::string FormatUint(uint64_t v);

}  // namespace base
