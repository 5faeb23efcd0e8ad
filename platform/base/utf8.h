// UTF-8 decoding and encoding with Go's rules: an invalid, truncated, overlong
// or surrogate encoding decodes as RuneError with width 1, so a scan always
// advances. All functions are pure and thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base::utf8 {

inline constexpr char32_t RuneError = 0xFFFD;
inline constexpr char32_t MaxRune = 0x10FFFF;
inline constexpr int UTFMax = 4;

struct Decoded {
  char32_t rune;  // RuneError for an invalid sequence
  int size;       // bytes consumed: 0 only for empty input
};

// Decodes the first character of s.
Decoded DecodeRune(std::string_view s);
// Decodes the last character of s.
Decoded DecodeLastRune(std::string_view s);
// True when s is entirely valid UTF-8.
bool Valid(std::string_view s);
// True for a code point that UTF-8 may encode (not a surrogate, not > MaxRune).
bool ValidRune(char32_t r);
// Number of characters in s, counting each invalid byte as one.
size_t RuneCount(std::string_view s);
// Appends the encoding of r (RuneError's for an invalid r) to out.
void AppendRune(std::string& out, char32_t r);
// Length of the encoding of r, or -1 when r is not a valid rune.
int RuneLen(char32_t r);
// True when b can start an encoding (it is not a continuation byte).
inline bool RuneStart(unsigned char b) { return (b & 0xC0) != 0x80; }

}  // namespace base::utf8
