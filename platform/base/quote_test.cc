// Tests of quoting and of unquoting valid and invalid literals.
#include "platform/base/quote.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(Quote, Table) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"", "\"\""},
      {"hello", "\"hello\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\a\b\f\n\r\t\v", "\"\\a\\b\\f\\n\\r\\t\\v\""},
      {std::string("\x00\x01\x7f", 3), "\"\\x00\\x01\\x7f\""},
      {"\xff", "\"\\xff\""},
      {"héllo, 世界", "\"héllo, 世界\""},
      {"\u00a0", "\"\\u00a0\""},                // no-break space is not printable in Go's sense
      {"\u2028", "\"\\u2028\""},                // line separator
      {"\U0001F600", "\"\U0001F600\""},         // emoji: printable
      {"\U000E0001", "\"\\U000e0001\""},        // language tag: a format character
      {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},  // an encoded surrogate is three bad bytes
  };
  for (const auto& c : cases) EXPECT_EQ(Quote(c.in), c.want) << c.in;
  EXPECT_EQ(QuoteToASCII("世"), "\"\\u4e16\"");
  EXPECT_EQ(QuoteRune('\''), "'\\''");
  EXPECT_EQ(QuoteRune(U'☺'), "'☺'");
}

TEST(Unquote, Valid) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"\"\"", ""},
      {"\"abc\"", "abc"},
      {"\"\\a\\b\\f\\n\\r\\t\\v\\\\\\\"\"", "\a\b\f\n\r\t\v\\\""},
      {"\"\\x41\\101\\u00e9\\U0001F600\"", "AA\u00e9\U0001F600"},
      {"\"\\xff\\377\"", "\xff\xff"},
      {"`raw\\n\r\nline`", "raw\\n\nline"},
      {"'a'", "a"},
      {"'\\''", "'"},
      {"'世'", "世"},
      {"'\\u4e16'", "世"},
      {"\"世界\"", "世界"},
      {"\"a\xff"
       "b\"",
       "a\uFFFDb"},  // an invalid byte reads as U+FFFD ...
      {"\"\\x41\xff\"", "A\uFFFD"},
      {"'\xff'", "\uFFFD"},
      {"`a\xff"
       "b`",
       "a\xff"
       "b"},  // ... except between back quotes
  };
  for (const auto& c : cases) {
    Result<std::string> got = Unquote(c.in);
    ASSERT_TRUE(got.ok()) << c.in << ": " << got.status().message();
    EXPECT_EQ(*got, c.want) << c.in;
  }
}

TEST(Unquote, Invalid) {
  const char* cases[] = {"",         "\"",      "\"abc",     "'ab'",        "''",
                         "\"\\'\"",  "'\\\"'",  "\"\\400\"", "\"\\uD800\"", "\"\\U00110000\"",
                         "\"\\x4\"", "\"\\q\"", "`a`b`",     "\"a\nb\"",    "abc",
                         "\"a\"b\""};
  for (const char* c : cases) {
    Result<std::string> got = Unquote(c);
    EXPECT_FALSE(got.ok()) << c;
    if (!got.ok()) {
      EXPECT_EQ(got.status().message(), "invalid syntax");
    }
  }
}

}  // namespace
}  // namespace base
