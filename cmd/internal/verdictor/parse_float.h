// Reading a duration's number the way Go's strconv.ParseFloat(s, 64) reads
// it: decimal and hexadecimal (0x, with a mandatory p exponent) floating-point
// literals with Go's rules for underscores between digits, and the
// case-insensitive forms inf, infinity (optionally signed) and nan. The whole
// text must be the number. Values too small for a double read as zero; values
// too large are a failure. Pure and thread-safe.
#pragma once

#include <optional>
#include <string_view>

namespace verdictor {

std::optional<double> parseFloat(std::string_view s);

}  // namespace verdictor
