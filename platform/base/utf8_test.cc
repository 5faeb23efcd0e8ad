// Tests of UTF-8 decoding and of the Unicode classes and case folding.
#include "platform/base/utf8.h"

#include <gtest/gtest.h>

#include "platform/base/unicode.h"

namespace base {
namespace {

TEST(UTF8, Decode) {
  struct Case {
    std::string in;
    char32_t rune;
    int size;
  } cases[] = {
      {"", utf8::RuneError, 0},
      {"a", 'a', 1},
      {"\xc3\xa9", 0xE9, 2},
      {"\xe4\xb8\x96", 0x4E16, 3},
      {"\xf0\x9f\x98\x80", 0x1F600, 4},
      {"\xef\xbf\xbd", 0xFFFD, 3},       // a real U+FFFD is 3 bytes wide
      {"\xc0\x80", utf8::RuneError, 1},  // overlong
      {"\xe0\x80\xaf", utf8::RuneError, 1},
      {"\xed\xa0\x80", utf8::RuneError, 1},      // surrogate
      {"\xf4\x90\x80\x80", utf8::RuneError, 1},  // beyond U+10FFFF
      {"\xe4\xb8", utf8::RuneError, 1},          // truncated
      {"\x80", utf8::RuneError, 1},
      {"\xff", utf8::RuneError, 1},
  };
  for (const auto& c : cases) {
    utf8::Decoded d = utf8::DecodeRune(c.in);
    EXPECT_EQ(d.rune, c.rune) << testing::PrintToString(c.in);
    EXPECT_EQ(d.size, c.size) << testing::PrintToString(c.in);
  }
  EXPECT_EQ(utf8::DecodeLastRune("a\xe4\xb8\x96").rune, 0x4E16u);
  EXPECT_EQ(utf8::DecodeLastRune("a\xb8\x96").size, 1);
  EXPECT_TRUE(utf8::Valid("héllo"));
  EXPECT_FALSE(utf8::Valid("h\xffllo"));
  EXPECT_EQ(utf8::RuneCount("a\xffé"), 3u);
  std::string s;
  for (char32_t r : {U'a', U'é', U'世', U'😀', char32_t{0xD800}}) utf8::AppendRune(s, r);
  EXPECT_EQ(s, "aé世😀\xef\xbf\xbd");
}

TEST(Unicode, Classes) {
  EXPECT_TRUE(unicode::IsLetter(U'é'));
  EXPECT_TRUE(unicode::IsLetter(U'世'));
  EXPECT_FALSE(unicode::IsLetter(U'1'));
  EXPECT_TRUE(unicode::IsDigit(U'٣'));  // Arabic-Indic digit three
  EXPECT_TRUE(unicode::IsLower(U'ß'));
  EXPECT_FALSE(unicode::IsLower(U'A'));
  EXPECT_TRUE(unicode::IsUpper(U'Ä'));
  for (char32_t r : {U' ', U'\t', U'\n', U'\v', U'\f', U'\r', char32_t{0x85}, char32_t{0xA0},
                     char32_t{0x2028}, char32_t{0x3000}})
    EXPECT_TRUE(unicode::IsSpace(r)) << static_cast<uint32_t>(r);
  EXPECT_FALSE(unicode::IsSpace(0x200B));
  EXPECT_FALSE(unicode::IsPrint(0xA0));
  EXPECT_TRUE(unicode::IsGraphic(0xA0));
  EXPECT_EQ(unicode::ToLower(U'Ä'), U'ä');
  EXPECT_EQ(unicode::ToUpper(U'ß'), U'ß');
}

TEST(Unicode, SimpleFoldOrbits) {
  // Each orbit, walked from its first member, visits every member once.
  std::vector<std::vector<char32_t>> orbits = {
      {U'A', U'a'},
      {U'K', U'k', char32_t{0x212A}},
      {U'S', U's', char32_t{0x17F}},
      {char32_t{0x3A3}, char32_t{0x3C2}, char32_t{0x3C3}},
      {U'1'},
  };
  for (const auto& orbit : orbits) {
    for (size_t i = 0; i < orbit.size(); i++) {
      EXPECT_EQ(unicode::SimpleFold(orbit[i]), orbit[(i + 1) % orbit.size()])
          << std::hex << static_cast<uint32_t>(orbit[i]);
    }
  }
}

}  // namespace
}  // namespace base
