// Test support: checks the converter's promises about a whole event stream,
// whatever the input was. Used by the unit tests and the fuzz target.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace verdictor {

// Returns an empty string when the sink calls in lines satisfy, for the given
// input: every call is one JSON object (or an internal-error line) ending in
// its only line feed, and valid UTF-8; the last call is the final event; the
// Output fields, decoded, concatenate to the input with each byte that starts
// no valid UTF-8 sequence replaced by U+FFFD. Otherwise describes the first
// broken promise.
std::string checkStream(std::string_view input, const std::vector<std::string>& lines);

}  // namespace verdictor
