// White-space trimming, splitting and prefix cutting with Go's meaning.
#include "platform/base/strings.h"

#include "platform/base/unicode.h"
#include "platform/base/utf8.h"

namespace base::strings {
namespace {

// The width of the white-space character at the start of s (not empty), or 0.
size_t spaceAt(std::string_view s) {
  auto c = static_cast<unsigned char>(s.front());
  if (c < 0x80) return IsAsciiSpace(static_cast<char>(c)) ? 1 : 0;
  utf8::Decoded d = utf8::DecodeRune(s);
  // RuneError is not white space, so an invalid byte stops the scan.
  return unicode::IsSpace(d.rune) ? static_cast<size_t>(d.size) : 0;
}

// The width of the white-space character at the end of s (not empty), or 0.
size_t spaceBefore(std::string_view s) {
  auto c = static_cast<unsigned char>(s.back());
  if (c < 0x80) return IsAsciiSpace(static_cast<char>(c)) ? 1 : 0;
  utf8::Decoded d = utf8::DecodeLastRune(s);
  return unicode::IsSpace(d.rune) ? static_cast<size_t>(d.size) : 0;
}

}  // namespace

std::string_view TrimLeftSpace(std::string_view s) {
  while (!s.empty()) {
    size_t n = spaceAt(s);
    if (n == 0) break;
    s.remove_prefix(n);
  }
  return s;
}

std::string_view TrimRightSpace(std::string_view s) {
  while (!s.empty()) {
    size_t n = spaceBefore(s);
    if (n == 0) break;
    s.remove_suffix(n);
  }
  return s;
}

std::string_view TrimSpace(std::string_view s) { return TrimRightSpace(TrimLeftSpace(s)); }

std::string_view TrimRightAsciiSpace(std::string_view s) {
  while (!s.empty() && IsAsciiSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view TrimAsciiSpace(std::string_view s) {
  while (!s.empty() && IsAsciiSpace(s.front())) s.remove_prefix(1);
  return TrimRightAsciiSpace(s);
}

std::string_view Trim(std::string_view s, std::string_view cutset) {
  size_t first = s.find_first_not_of(cutset);
  if (first == std::string_view::npos) return s.substr(s.size());
  return s.substr(first, s.find_last_not_of(cutset) - first + 1);
}

std::vector<std::string_view> Fields(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0, start = std::string_view::npos;
  while (i < s.size()) {
    size_t n = spaceAt(s.substr(i));
    if (n > 0) {
      if (start != std::string_view::npos) {
        words.push_back(s.substr(start, i - start));
        start = std::string_view::npos;
      }
      i += n;
      continue;
    }
    if (start == std::string_view::npos) start = i;
    i++;
  }
  if (start != std::string_view::npos) words.push_back(s.substr(start));
  return words;
}

std::optional<std::string_view> CutPrefix(std::string_view s, std::string_view prefix) {
  if (!s.starts_with(prefix)) return std::nullopt;
  return s.substr(prefix.size());
}

std::optional<std::string_view> CutSuffix(std::string_view s, std::string_view suffix) {
  if (!s.ends_with(suffix)) return std::nullopt;
  return s.substr(0, s.size() - suffix.size());
}

}  // namespace base::strings
