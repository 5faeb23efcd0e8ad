// Values of literal tokens, and the literals that must be refused.

#include <gtest/gtest.h>

#include <string>

#include "platform/go/constant/value.h"

namespace go::constant {
namespace {

struct Good {
  LiteralKind kind;
  const char* text;
  const char* exact;  // ExactString of the value
};

TEST(Literal, Values) {
  using K = LiteralKind;
  const Good rows[] = {
      // integers in every base, with separators
      {K::Int, "0", "0"},
      {K::Int, "42", "42"},
      {K::Int, "1_000_000", "1000000"},
      {K::Int, "0x2a", "42"},
      {K::Int, "0X_2A", "42"},
      {K::Int, "0o52", "42"},
      {K::Int, "0O_5_2", "42"},
      {K::Int, "052", "42"},
      {K::Int, "0_52", "42"},
      {K::Int, "0b101010", "42"},
      {K::Int, "0B_1010_10", "42"},
      {K::Int, "00", "0"},
      {K::Int, "9223372036854775807", "9223372036854775807"},
      {K::Int, "9223372036854775808", "9223372036854775808"},
      {K::Int, "0xffffffffffffffffffffffffffffffff", "340282366920938463463374607431768211455"},
      // decimal floats
      {K::Float, "1.5", "3/2"},
      {K::Float, "1.", "1"},
      {K::Float, ".25", "1/4"},
      {K::Float, "1e3", "1000"},
      {K::Float, "1E+3", "1000"},
      {K::Float, "15e-1", "3/2"},
      {K::Float, "1_0.2_5e0_1", "205/2"},
      {K::Float, "0123.5", "247/2"},
      {K::Float, "089e1", "890"},
      {K::Float, "0.000", "0"},
      {K::Float, "0e999999999999999999999", "0"},
      {K::Float, "7", "7"},
      // hexadecimal floats
      {K::Float, "0x1p-2", "1/4"},
      {K::Float, "0x1.8p1", "3"},
      {K::Float, "0X.8P0", "1/2"},
      {K::Float, "0x_1_0p-4", "1"},
      {K::Float, "0x1.fffffep+127", "340282346638528859811704183484516925440"},
      {K::Float, "0x15ep-2", "175/2"},  // the e is a digit, p the exponent
      // imaginary
      {K::Imag, "1i", "(0 + 1i)"},
      {K::Imag, "0i", "(0 + 0i)"},
      {K::Imag, "0123i", "(0 + 123i)"},
      {K::Imag, "0o17i", "(0 + 15i)"},
      {K::Imag, "0x10i", "(0 + 16i)"},
      {K::Imag, "0b11i", "(0 + 3i)"},
      {K::Imag, "1.5e1i", "(0 + 15i)"},
      {K::Imag, "0x1p-2i", "(0 + 1/4i)"},
      {K::Imag, "1_0i", "(0 + 10i)"},
      // runes
      {K::Char, "'a'", "97"},
      {K::Char, "'\\''", "39"},
      {K::Char, "'\"'", "34"},
      {K::Char, "'\\\\'", "92"},
      {K::Char, "'\\n'", "10"},
      {K::Char, "'\\a'", "7"},
      {K::Char, "'\\v'", "11"},
      {K::Char, "'\\x41'", "65"},
      {K::Char, "'\\377'", "255"},
      {K::Char, "'\\000'", "0"},
      {K::Char, "'\\u12e4'", "4836"},
      {K::Char, "'\\U00101234'", "1053236"},
      {K::Char, "'\u00e9'", "233"},
      {K::Char, "'\U0001F600'", "128512"},
      // strings
      {K::String, "\"\"", "\"\""},
      {K::String, "``", "\"\""},
      {K::String, "\"\\x41\\101\\u0041\\U00000041\"", "\"AAAA\""},
      {K::String, "`\\x41`", "\"\\\\x41\""},
  };
  for (const auto& r : rows) {
    auto v = MakeFromLiteral(r.text, r.kind);
    ASSERT_TRUE(v.ok()) << r.text << ": " << v.status().message();
    EXPECT_EQ(v->ExactString(), r.exact) << r.text;
  }
}

TEST(Literal, KindsOfResults) {
  struct Row {
    LiteralKind lit;
    const char* text;
    Kind kind;
  };
  const Row rows[] = {
      {LiteralKind::Int, "1", Kind::Int},       {LiteralKind::Float, "1.0", Kind::Float},
      {LiteralKind::Float, "1e2", Kind::Float}, {LiteralKind::Imag, "1i", Kind::Complex},
      {LiteralKind::Char, "'x'", Kind::Int},    {LiteralKind::String, "\"x\"", Kind::String},
  };
  for (const auto& r : rows) {
    auto v = MakeFromLiteral(r.text, r.lit);
    ASSERT_TRUE(v.ok()) << r.text;
    EXPECT_EQ(v->kind(), r.kind) << r.text;
  }
  // Imaginary parts are floating-point even when written as integers.
  EXPECT_EQ(Imag(*MakeFromLiteral("2i", LiteralKind::Imag)).kind(), Kind::Float);
  EXPECT_EQ(Real(*MakeFromLiteral("2i", LiteralKind::Imag)).kind(), Kind::Int);
}

TEST(Literal, Refused) {
  using K = LiteralKind;
  const std::pair<LiteralKind, const char*> rows[] = {
      {K::Int, ""},
      {K::Int, "0x"},
      {K::Int, "0x_"},
      {K::Int, "1__0"},
      {K::Int, "1_"},
      {K::Int, "_1"},
      {K::Int, "08"},
      {K::Int, "0_8"},
      {K::Int, "0b2"},
      {K::Int, "0o8"},
      {K::Int, "0b"},
      {K::Int, "1.5"},
      {K::Int, "1e3"},
      {K::Int, "12a"},
      {K::Int, "-1"},
      {K::Int, "0x1p2"},
      {K::Float, "1e"},
      {K::Float, "1e+"},
      {K::Float, "1e_1"},
      {K::Float, "1_.5"},
      {K::Float, "1._5"},
      {K::Float, "."},
      {K::Float, "0x1.8"},
      {K::Float, "0x1p"},
      {K::Float, "0x.p1"},
      {K::Float, "0b1.0"},
      {K::Float, "0o1e1"},
      {K::Float, "1p3"},
      {K::Float, "0x15e-2"},
      {K::Float, "1.5.5"},
      {K::Float, "0x_.8p0"},
      {K::Float, "1e1000000000"},
      {K::Imag, "i"},
      {K::Imag, "1"},
      {K::Imag, "1_i"},
      {K::Imag, "0b2i"},
      {K::Char, "''"},
      {K::Char, "'ab'"},
      {K::Char, "'''"},
      {K::Char, "'\\400'"},
      {K::Char, "'\\uD800'"},
      {K::Char, "'\\U00110000'"},
      {K::Char, "'\\x4'"},
      {K::Char, "'\\q'"},
      {K::Char, "'a"},
      {K::Char, "'\n'"},
      {K::Char, "'\xff'"},
      {K::Char, "a"},
      {K::String, "\"abc"},
      {K::String, "\"\\q\""},
      {K::String, "\"\\x4g\""},
      {K::String, "\"a\nb\""},
      {K::String, "\"\\'\""},
      {K::String, "'a'"},
      {K::String, "`abc"},
      {K::String, "\"\\uD800\""},
  };
  for (const auto& [kind, text] : rows) {
    auto v = MakeFromLiteral(text, kind);
    EXPECT_FALSE(v.ok()) << text << " gives " << (v.ok() ? v->ExactString() : "");
    if (!v.ok()) {
      EXPECT_FALSE(v.status().message().empty());
    }
  }
}

TEST(Literal, ErrorText) {
  auto v = MakeFromLiteral("0x_", LiteralKind::Int);
  ASSERT_FALSE(v.ok());
  EXPECT_EQ(v.status().message(), "malformed constant: 0x_");
}

// Inputs of hostile size stay bounded in time and memory.
TEST(Literal, HugeInputs) {
  std::string manyDigits(200000, '7');
  auto i = MakeFromLiteral(manyDigits, LiteralKind::Int);
  ASSERT_TRUE(i.ok());
  EXPECT_GT(BitLen(*i), 500000);
  auto f = MakeFromLiteral("0." + manyDigits + "e-3", LiteralKind::Float);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f->String(), "0.000777778");
  auto g = MakeFromLiteral(manyDigits + "." + manyDigits, LiteralKind::Float);
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g->String(), "7.77778e+199999");
  std::string tooMany(kMaxIntBits / 3 + 10, '9');
  EXPECT_FALSE(MakeFromLiteral(tooMany, LiteralKind::Int).ok());
  auto tiny = MakeFromLiteral("1e-99999999999999999999999999", LiteralKind::Float);
  ASSERT_TRUE(tiny.ok());
  EXPECT_EQ(tiny->ExactString(), "0");
  EXPECT_FALSE(MakeFromLiteral("0x1p99999999999999999999", LiteralKind::Float).ok());
}

}  // namespace
}  // namespace go::constant
