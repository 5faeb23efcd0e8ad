// Go's white-space trimming and word splitting over bytes that may not be
// valid UTF-8 (an invalid byte is never white space).
#include "platform/base/unicode.h"
#include "platform/base/utf8.h"
#include "platform/go/doc/comment/internal.h"

namespace go::doc::comment::internal {
namespace {

// The width of the white-space character at the start of s, or 0.
size_t spaceAt(std::string_view s) {
  unsigned char c = s[0];
  if (c < 0x80) {
    return (c == ' ' || (c >= '\t' && c <= '\r')) ? 1 : 0;
  }
  base::utf8::Decoded d = base::utf8::DecodeRune(s);
  if (d.rune == base::utf8::RuneError && d.size == 1) return 0;
  return base::unicode::IsSpace(d.rune) ? static_cast<size_t>(d.size) : 0;
}

// The width of the white-space character at the end of s, or 0.
size_t spaceBefore(std::string_view s) {
  unsigned char c = s.back();
  if (c < 0x80) {
    return (c == ' ' || (c >= '\t' && c <= '\r')) ? 1 : 0;
  }
  base::utf8::Decoded d = base::utf8::DecodeLastRune(s);
  if (d.rune == base::utf8::RuneError && d.size == 1) return 0;
  return base::unicode::IsSpace(d.rune) ? static_cast<size_t>(d.size) : 0;
}

}  // namespace

std::string_view TrimSpace(std::string_view s) {
  while (!s.empty()) {
    size_t n = spaceAt(s);
    if (n == 0) break;
    s.remove_prefix(n);
  }
  while (!s.empty()) {
    size_t n = spaceBefore(s);
    if (n == 0) break;
    s.remove_suffix(n);
  }
  return s;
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

std::vector<std::string_view> SplitLines(std::string_view s) {
  std::vector<std::string_view> lines;
  while (!s.empty()) {
    size_t nl = s.find('\n');
    lines.push_back(s.substr(0, nl));
    s = nl == std::string_view::npos ? std::string_view{} : s.substr(nl + 1);
  }
  return lines;
}

}  // namespace go::doc::comment::internal
