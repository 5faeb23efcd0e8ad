// Tables for the white-space helpers: every Unicode space, the ASCII-only
// variants, and bytes that are not valid UTF-8.
#include "platform/base/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace base::strings {
namespace {

using std::string_literals::operator""s;

TEST(Strings, TrimSpace) {
  struct Case {
    std::string in, both, left, right;
  } cases[] = {
      {"", "", "", ""},
      {" \t\n\v\f\r", "", "", ""},
      {"a", "a", "a", "a"},
      {" a b ", "a b", "a b ", " a b"},
      // U+0085, U+00A0, U+1680, U+2000, U+200A, U+2028, U+2029, U+202F,
      // U+205F, U+3000: every non-ASCII white space.
      {"\xc2\x85\xc2\xa0\xe1\x9a\x80x\xe2\x80\x80\xe2\x80\x8a", "x", "x\xe2\x80\x80\xe2\x80\x8a",
       "\xc2\x85\xc2\xa0\xe1\x9a\x80x"},
      {"\xe2\x80\xa8\xe2\x80\xa9\xe2\x80\xafy\xe2\x81\x9f\xe3\x80\x80", "y",
       "y\xe2\x81\x9f\xe3\x80\x80", "\xe2\x80\xa8\xe2\x80\xa9\xe2\x80\xafy"},
      // Look-alikes that are not white space: U+200B, U+180E, U+FEFF, U+FFFD.
      {"\xe2\x80\x8bz\xe1\xa0\x8e", "\xe2\x80\x8bz\xe1\xa0\x8e", "\xe2\x80\x8bz\xe1\xa0\x8e",
       "\xe2\x80\x8bz\xe1\xa0\x8e"},
      {"\xef\xbb\xbf \xef\xbf\xbd", "\xef\xbb\xbf \xef\xbf\xbd", "\xef\xbb\xbf \xef\xbf\xbd",
       "\xef\xbb\xbf \xef\xbf\xbd"},
      // Invalid bytes stop the trim, even a lone byte of a space's encoding.
      {" \xff ", "\xff", "\xff ", " \xff"},
      {" \t12\xc2\xa0 ", "12", "12\xc2\xa0 ", " \t12"},
      {"\xff 1", "\xff 1", "\xff 1", "\xff 1"},
      {"\xa0 1 \xc2", "\xa0 1 \xc2", "\xa0 1 \xc2", "\xa0 1 \xc2"},
      {"\xe2\x80 \x80", "\xe2\x80 \x80", "\xe2\x80 \x80", "\xe2\x80 \x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimSpace(c.in), c.both) << testing::PrintToString(c.in);
    EXPECT_EQ(TrimLeftSpace(c.in), c.left) << testing::PrintToString(c.in);
    EXPECT_EQ(TrimRightSpace(c.in), c.right) << testing::PrintToString(c.in);
  }
}

TEST(Strings, TrimAsciiSpace) {
  struct Case {
    std::string in, both, right;
  } cases[] = {
      {"", "", ""},
      {"\t\n\v\f\r a b \r\n", "a b", "\t\n\v\f\r a b"},
      // Non-ASCII white space and other control bytes stay.
      {"\xc2\xa0x\xc2\xa0", "\xc2\xa0x\xc2\xa0", "\xc2\xa0x\xc2\xa0"},
      {"\x1c\x00y\x1f"s, "\x1c\x00y\x1f"s, "\x1c\x00y\x1f"s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimAsciiSpace(c.in), c.both) << testing::PrintToString(c.in);
    EXPECT_EQ(TrimRightAsciiSpace(c.in), c.right) << testing::PrintToString(c.in);
  }
}

TEST(Strings, Trim) {
  EXPECT_EQ(Trim("", " \t"), "");
  EXPECT_EQ(Trim(" \t ", " \t"), "");
  EXPECT_EQ(Trim("\t import \"x\" ", " \t"), "import \"x\"");
  EXPECT_EQ(Trim("\fx\f", " \t"), "\fx\f");
}

TEST(Strings, Fields) {
  struct Case {
    std::string in;
    std::vector<std::string_view> words;
  } cases[] = {
      {"", {}},
      {" \t\n", {}},
      {"a", {"a"}},
      {"  a  bc\td\n", {"a", "bc", "d"}},
      {"x\xe3\x80\x80y\xc2\x85z", {"x", "y", "z"}},
      // An invalid byte is part of a word, never a separator.
      {"\xff \xc2 a\xa0", {"\xff", "\xc2", "a\xa0"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fields(c.in), c.words) << testing::PrintToString(c.in);
  }
}

TEST(Strings, Cut) {
  EXPECT_EQ(CutPrefix("go:build x", "go:build "), "x");
  EXPECT_EQ(CutPrefix("go:build", "go:build"), "");
  EXPECT_EQ(CutPrefix("go:buil", "go:build"), std::nullopt);
  EXPECT_EQ(CutSuffix("a_test.go", "_test.go"), "a");
  EXPECT_EQ(CutSuffix("a.go", "_test.go"), std::nullopt);
}

}  // namespace
}  // namespace base::strings
