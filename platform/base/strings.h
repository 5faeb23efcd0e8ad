// Small string helpers with Go's meaning (package strings), shared so that
// every unit trims and splits white space the same way. White space is what
// unicode::IsSpace says; a byte that starts no valid UTF-8 sequence is never
// white space. Every function is pure and thread-safe, and every returned view
// points into the argument, so it lives as long as the argument's buffer.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace base::strings {

// True for the six ASCII white-space bytes: \t \n \v \f \r and space.
inline bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// s without leading and trailing Unicode white space (Go's strings.TrimSpace).
std::string_view TrimSpace(std::string_view s);
// s without leading Unicode white space.
std::string_view TrimLeftSpace(std::string_view s);
// s without trailing Unicode white space.
std::string_view TrimRightSpace(std::string_view s);

// s without leading and trailing ASCII white space; other bytes stay, so this
// suits syntax whose white space is ASCII by definition.
std::string_view TrimAsciiSpace(std::string_view s);
// s without trailing ASCII white space.
std::string_view TrimRightAsciiSpace(std::string_view s);

// s without the leading and trailing bytes found in cutset (Go's strings.Trim
// for an ASCII cutset).
std::string_view Trim(std::string_view s, std::string_view cutset);

// The words of s: the maximal runs of bytes that are not Unicode white space
// (Go's strings.Fields).
std::vector<std::string_view> Fields(std::string_view s);

// s after prefix when s starts with it, nothing otherwise (Go's
// strings.CutPrefix).
std::optional<std::string_view> CutPrefix(std::string_view s, std::string_view prefix);
// s before suffix when s ends with it, nothing otherwise.
std::optional<std::string_view> CutSuffix(std::string_view s, std::string_view suffix);

}  // namespace base::strings
