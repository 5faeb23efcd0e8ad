// Tests of the event text: string escaping, numbers, times and member order.
#include "cmd/internal/verdictor/event.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace verdictor {
namespace {

TEST(AppendJSONString, Escaping) {
  struct Case {
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\n\r\t", R"("\n\r\t")"},
      {std::string("\0", 1), R"("\u0000")"},
      {"\x01\x08\x0b\x0c\x1f", R"("\u0001\u0008\u000b\u000c\u001f")"},
      {"<a href=x>&amp;</a>", R"("\u003ca href=x\u003e\u0026amp;\u003c/a\u003e")"},
      {"\x7F", "\"\x7F\""},  // DEL is copied
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"\xE2\x80\xA8|\xE2\x80\xA9", R"("\u2028|\u2029")"},  // line and paragraph separators
      {"\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},                 // a real U+FFFD is copied
      {"a\xFFz", R"("a\ufffdz")"},                          // invalid byte
      {"\xC3", R"("\ufffd")"},                              // truncated sequence
      {"\xE2\x82z", R"("\ufffd\ufffdz")"},          // truncated three-byte sequence, byte by byte
      {"\xC0\xAF", R"("\ufffd\ufffd")"},            // overlong encoding
      {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},  // surrogate
      {"\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // beyond U+10FFFF
  };
  for (const Case& c : cases) {
    std::string out;
    appendJSONString(out, c.in);
    EXPECT_EQ(out, c.want) << testing::PrintToString(c.in);
  }
}

// Strings are scanned in blocks of 16, 8 and 4 bytes: each escape, at every
// position of strings of every length up to past two blocks, must come out
// as the table above has it, and plain text around it unchanged.
TEST(AppendJSONString, EscapesAtEveryPositionAndLength) {
  struct Piece {
    std::string in, want;
  };
  const Piece pieces[] = {
      {"\n", "\\n"},
      {"\"", "\\\""},
      {"<", "\\u003c"},
      {"&", "\\u0026"},
      {"\x1f", "\\u001f"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xFF", "\\ufffd"},
      {"\xE2\x80\xA9", "\\u2029"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xE2\x82", "\\ufffd\\ufffd"},
  };
  for (const Piece& piece : pieces) {
    for (size_t len = 0; len <= 40; ++len) {
      for (size_t at = 0; at <= len; ++at) {
        std::string before(at, 'a'), after(len - at, 'b');
        std::string out;
        appendJSONString(out, before + piece.in + after);
        EXPECT_EQ(out, "\"" + before + piece.want + after + "\"")
            << testing::PrintToString(piece.in) << " at " << at << " of " << len;
      }
    }
  }
}

TEST(AppendJSONNumber, ShortestRoundTrip) {
  struct Case {
    double in;
    std::string want;
  };
  const Case cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {1, "1"},
      {-2, "-2"},
      {0.01, "0.01"},
      {1.5, "1.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {123.456, "123.456"},
      {1e-6, "0.000001"},
      {9.99e-7, "9.99e-7"},
      {1e-7, "1e-7"},
      {1.5e-9, "1.5e-9"},
      {1e-10, "1e-10"},
      {-3e-8, "-3e-8"},
      {5e-324, "5e-324"},
      {1e20, "100000000000000000000"},
      {123456789012345680000.0, "123456789012345680000"},
      {999999999999999900000.0, "999999999999999900000"},
      {1e21, "1e+21"},
      {1.5e300, "1.5e+300"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {-1e21, "-1e+21"},
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_TRUE(appendJSONNumber(out, c.in).ok()) << c.want;
    EXPECT_EQ(out, c.want);
  }
}

TEST(AppendJSONNumber, NotFinite) {
  struct Case {
    double in;
    std::string message;
  };
  const Case cases[] = {
      {std::numeric_limits<double>::infinity(), "json: unsupported value: +Inf"},
      {-std::numeric_limits<double>::infinity(), "json: unsupported value: -Inf"},
      {std::nan(""), "json: unsupported value: NaN"},
  };
  for (const Case& c : cases) {
    std::string out = "kept";
    base::Status st = appendJSONNumber(out, c.in);
    EXPECT_FALSE(st.ok());
    EXPECT_EQ(st.message(), c.message);
  }
}

TEST(AppendRFC3339, Table) {
  struct Case {
    LocalTime in;
    std::string want;  // empty: the year is out of range
  };
  const Case cases[] = {
      {{0, 0, 0}, "1970-01-01T00:00:00Z"},
      {{-1, 0, 0}, "1969-12-31T23:59:59Z"},
      {{1709164800, 0, 0}, "2024-02-29T00:00:00Z"},
      {{1709164800, 500000000, 0}, "2024-02-29T00:00:00.5Z"},
      {{1709164800, 123456789, 0}, "2024-02-29T00:00:00.123456789Z"},
      {{1709164800, 1, 0}, "2024-02-29T00:00:00.000000001Z"},
      {{1709164800, 120000000, 3600}, "2024-02-29T01:00:00.12+01:00"},
      {{1709164800, 0, -(5 * 3600 + 30 * 60)}, "2024-02-28T18:30:00-05:30"},
      {{1709164800, 0, 14 * 3600}, "2024-02-29T14:00:00+14:00"},
      {{1709164800, 0, 20}, "2024-02-29T00:00:20+00:00"},  // offset below a minute
      {{-62167219200, 0, 0}, "0000-01-01T00:00:00Z"},
      {{253402300799, 999999999, 0}, "9999-12-31T23:59:59.999999999Z"},
      {{-62167219200, 0, 3600}, "0000-01-01T01:00:00+01:00"},
      {{-62167219201, 0, 0}, ""},
      {{253402300800, 0, 0}, ""},
      {{253402300799, 0, 1}, ""},  // the local year is what counts
      {{-62167219200, 0, -1}, ""},
      {{INT64_MAX, 0, 3600}, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    base::Status st = appendRFC3339(out, c.in);
    if (c.want.empty()) {
      EXPECT_FALSE(st.ok()) << c.in.unixSeconds;
      EXPECT_EQ(st.message(), "Time.MarshalJSON: year outside of range [0,9999]");
    } else {
      EXPECT_TRUE(st.ok()) << st.message();
      EXPECT_EQ(out, c.want);
    }
  }
}

TEST(AppendEventLine, MembersInOrder) {
  struct Case {
    event in;
    std::string want;
  };
  const Case cases[] = {
      {{.Action = "pass"}, "{\"Action\":\"pass\"}\n"},
      {{.Action = "run", .Package = "example.com/p", .Test = "TestA/b<c>"},
       "{\"Action\":\"run\",\"Package\":\"example.com/p\",\"Test\":\"TestA/b\\u003cc\\u003e\"}\n"},
      {{.Time = LocalTime{0, 0, 0}, .Action = "pass", .Test = "T", .Elapsed = 0.0},
       "{\"Time\":\"1970-01-01T00:00:00Z\",\"Action\":\"pass\",\"Test\":\"T\",\"Elapsed\":0}\n"},
      {{.Action = "output", .Package = "p", .Output = textBytes{"hi\n"}},
       "{\"Action\":\"output\",\"Package\":\"p\",\"Output\":\"hi\\n\"}\n"},
      {{.Action = "output", .Output = textBytes{""}}, "{\"Action\":\"output\",\"Output\":\"\"}\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_TRUE(appendEventLine(out, c.in).ok());
    EXPECT_EQ(out, c.want);
  }
}

TEST(AppendEventLine, FailuresLeaveOutUnchanged) {
  struct Case {
    event in;
    std::string message;
  };
  const Case cases[] = {
      {{.Action = "pass", .Elapsed = std::numeric_limits<double>::infinity()},
       "json: unsupported value: +Inf"},
      {{.Action = "pass", .Elapsed = std::nan("")}, "json: unsupported value: NaN"},
      {{.Time = LocalTime{253402300800, 0, 0}, .Action = "run"},
       "json: error calling MarshalJSON for type *time.Time: Time.MarshalJSON: year outside of "
       "range [0,9999]"},
  };
  for (const Case& c : cases) {
    std::string out = "before";
    base::Status st = appendEventLine(out, c.in);
    EXPECT_EQ(st.message(), c.message);
    EXPECT_EQ(out, "before");
  }
}

}  // namespace
}  // namespace verdictor
