// The pieces of Compare, visible to the tests. The views returned point into
// the string parsed.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace semver::internal {

struct parsed {
  std::string_view major, minor, patch;
  std::string_view prerelease;  // empty, or "-..." up to the '+' or the end
  std::string_view build;       // empty, or "+..." to the end
};

// The five parts of v, or nullopt when v is not a valid version.
std::optional<parsed> parse(std::string_view v);

// Each parser takes the text at the front of v; on success it returns the
// text taken and leaves v at the rest, on failure it returns nullopt (v is
// then unspecified).
//
// One or more decimal digits; more than one must not begin with 0.
std::optional<std::string_view> parseInt(std::string_view& v);
// '-' and dot-separated identifiers of [0-9A-Za-z-], none empty, no all-digit
// one with a leading zero; ends at '+' or the end.
std::optional<std::string_view> parsePrerelease(std::string_view& v);
// '+' and dot-separated identifiers of [0-9A-Za-z-], none empty, to the end.
std::optional<std::string_view> parseBuild(std::string_view& v);

// Non-empty and all decimal digits.
bool isNum(std::string_view v);
// All digits, more than one, beginning with 0.
bool isBadNum(std::string_view v);

// Orders two prerelease parts (each empty or starting with '-').
int comparePrerelease(std::string_view x, std::string_view y);
// Splits s at its first '.': the identifier before it and the rest from the
// '.' on (empty when there is none).
std::pair<std::string_view, std::string_view> nextIdent(std::string_view s);

}  // namespace semver::internal
