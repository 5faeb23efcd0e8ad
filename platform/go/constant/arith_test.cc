// Operators, shifts, comparisons and conversions between kinds.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/go/constant/test_eval.h"
#include "platform/go/constant/value.h"

namespace go::constant {
namespace {

Value Eval(std::string_view expr) {
  auto v = EvalForTest(expr);
  EXPECT_TRUE(v.ok()) << expr << ": " << v.status().message();
  return v.ok() ? *v : Value();
}

// Untyped constant expressions and their exact texts.
TEST(Arith, Expressions) {
  struct Row {
    const char* expr;
    const char* exact;
  };
  const Row rows[] = {
      // integer division truncates toward zero; % follows it
      {"7 / 2", "3"},
      {"-7 / 2", "-3"},
      {"7 % -2", "1"},
      {"-7 % 2", "-1"},
      {"(-1 << 63) / -1", "9223372036854775808"},
      {"(-1 << 63) % -1", "0"},
      {"(1 << 100) / 3", "422550200076076467165567735125"},
      {"(1 << 100) % 7", "2"},
      {"7.0 / 2", "7/2"},
      {"7 / 2.0", "7/2"},
      // overflow of 64 bits moves to big integers and back
      {"(1<<63 - 1) + 1", "9223372036854775808"},
      {"(1<<63) - 1", "9223372036854775807"},
      {"-(-1 << 63)", "9223372036854775808"},
      {"(1 << 62) * 4", "18446744073709551616"},
      {"(1 << 62) * 4 / 8", "2305843009213693952"},
      {"3037000500 * 3037000500", "9223372037000250000"},
      // bit operations, two's complement for negative values
      {"12 & 10", "8"},
      {"12 | 10", "14"},
      {"12 ^ 10", "6"},
      {"12 &^ 10", "4"},
      {"-1 & 255", "255"},
      {"-256 | 15", "-241"},
      {"(1 << 70 | 1) &^ 1", "1180591620717411303424"},
      {"-(1 << 70) & (1 << 71 - 1)", "1180591620717411303424"},
      {"^0", "-1"},
      {"^-1", "0"},
      {"^(1 << 64)", "-18446744073709551617"},
      // shifts
      {"1 << 0", "1"},
      {"-1 >> 1", "-1"},
      {"-5 >> 1", "-3"},
      {"5 >> 1", "2"},
      {"1 >> 100", "0"},
      {"-1 >> 100", "-1"},
      {"-(1 << 100) >> 99", "-2"},
      {"(-(1 << 100) - 1) >> 99", "-3"},
      {"-(1 << 100) - 1 >> 99", "-1267650600228229401496703205376"},  // >> binds tighter
      {"3 << 62", "13835058055282163712"},
      {"1.0 << 3", "8"},
      // fractions
      {"1.0 / 3 + 2.0 / 3", "1"},
      {"0.1 + 0.2", "3/10"},
      {"0.1 * 3 - 0.3", "0"},
      {"(2.0 / 3) * 3", "2"},
      {"1.5 - 1", "1/2"},
      {"-(1.0 / 3)", "-1/3"},
      // complex
      {"(1 + 2i) + (3 - 1i)", "(4 + 1i)"},
      {"(1 + 2i) - 1", "(0 + 2i)"},
      {"(1 + 2i) / 2", "(1/2 + 1i)"},
      {"(4 + 2i) / (1 - 1i)", "(1 + 3i)"},
      {"-(1 + 2i)", "(-1 + -2i)"},
      // strings, booleans
      {"\"ab\" + \"\" + \"cd\"", "\"abcd\""},
      {"!true || false", "false"},
      {"true && !false", "true"},
  };
  for (const auto& r : rows) {
    Value v = Eval(r.expr);
    EXPECT_EQ(v.ExactString(), r.exact) << r.expr;
  }
}

// The constant expressions that the language definition uses as examples.
TEST(Arith, LanguageExamples) {
  struct Row {
    const char* expr;
    Kind kind;
    const char* exact;
  };
  const Row rows[] = {
      {"2 + 3.0", Kind::Float, "5"},
      {"15 / 4", Kind::Int, "3"},
      {"15 / 4.0", Kind::Float, "15/4"},
      {"3 / 2", Kind::Int, "1"},
      {"3 / 2.", Kind::Float, "3/2"},
      {"1 << 3.0", Kind::Int, "8"},
      {"1.0 << 3", Kind::Int, "8"},
      {"\"foo\" > \"bar\"", Kind::Bool, "true"},
      {"'w' + 1", Kind::Int, "120"},
      {"1 - 0.707i", Kind::Complex, "(1 + -707/1000i)"},
      {"1 - 0.707i + 2.0e-4", Kind::Complex, "(5001/5000 + -707/1000i)"},
      {"0 * 1i - 1 / 1i", Kind::Complex, "(0 + 1i)"},
      {"(1 << 100) >> 98", Kind::Int, "4"},
      {"^1", Kind::Int, "-2"},
  };
  for (const auto& r : rows) {
    Value v = Eval(r.expr);
    EXPECT_EQ(v.kind(), r.kind) << r.expr;
    EXPECT_EQ(v.ExactString(), r.exact) << r.expr;
  }
  // ^uint8(1) is 0xFE; uint8(^1) is uint8(-2), which does not exist.
  EXPECT_EQ(UnaryOp(Op::Xor, MakeInt64(1), 8).ExactString(), "254");
  EXPECT_FALSE(Representable(Eval("^1"), BasicType::Uint8, 8).has_value());
  EXPECT_EQ(Representable(Eval("^1"), BasicType::Int8, 8)->ExactString(), "-2");
  // const Four int8 = Huge >> 98: Four * 300 and Four * 100 do not fit int8.
  Value four = *Representable(Eval("(1 << 100) >> 98"), BasicType::Int8, 8);
  EXPECT_FALSE(Representable(MakeInt64(300), BasicType::Int8, 8).has_value());
  EXPECT_FALSE(
      Representable(BinaryOp(four, Op::Mul, MakeInt64(100)), BasicType::Int8, 8).has_value());
  EXPECT_FALSE(Representable(Eval("1 << 100"), BasicType::Int64, 8).has_value());
  EXPECT_FALSE(Representable(Eval("3.14"), BasicType::Int, 8).has_value());
  EXPECT_FALSE(Representable(Eval("-1"), BasicType::Uint, 8).has_value());
}

// Results that have no value: the type checker reports these itself.
TEST(Arith, UnknownResults) {
  const char* rows[] = {
      "1 / 0",     "1 % 0",       "1.0 / 0",        "1e5000 / 0", "(1 + 1i) / 0",  "1 / (0 + 0i)",
      "\"a\" + 1", "true + true", "1.5 % 1",        "1.5 & 1",    "\"a\" - \"b\"", "1 && true",
      "1i << 2",   "1.5 << 1",    "1 << (1 << 40)", "\"a\" * 2",
  };
  for (const char* expr : rows) {
    auto v = EvalForTest(expr);
    ASSERT_TRUE(v.ok()) << expr;
    EXPECT_EQ(v->kind(), Kind::Unknown) << expr << " gives " << v->ExactString();
  }
  // Unknown operands propagate.
  EXPECT_EQ(BinaryOp(Value(), Op::Add, MakeInt64(1)).kind(), Kind::Unknown);
  EXPECT_EQ(UnaryOp(Op::Sub, Value(), 0).kind(), Kind::Unknown);
  EXPECT_EQ(Shift(Value(), Op::Shl, 1).kind(), Kind::Unknown);
  EXPECT_FALSE(Compare(Value(), Op::Eql, Value()));
}

// Unary ^ on unsigned operands inverts only the type's bits.
TEST(Arith, ComplementWithWidth) {
  struct Row {
    int64_t x;
    unsigned prec;
    const char* exact;
  };
  const Row rows[] = {
      {0, 8, "255"},
      {1, 8, "254"},
      {255, 8, "0"},
      {0, 16, "65535"},
      {0, 32, "4294967295"},
      {0, 64, "18446744073709551615"},
      {5, 64, "18446744073709551610"},
      {0, 0, "-1"},
      {0, 128, "340282366920938463463374607431768211455"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(UnaryOp(Op::Xor, MakeInt64(r.x), r.prec).ExactString(), r.exact)
        << r.x << " " << r.prec;
  }
  EXPECT_EQ(UnaryOp(Op::Xor, MakeFloat64(1.5), 0).kind(), Kind::Unknown);
  EXPECT_EQ(UnaryOp(Op::Not, MakeInt64(1), 0).kind(), Kind::Unknown);
  EXPECT_EQ(UnaryOp(Op::Add, MakeString("s"), 0).kind(), Kind::Unknown);
}

TEST(Arith, Comparisons) {
  struct Row {
    const char* expr;
    bool want;
  };
  const Row rows[] = {
      {"1 < 2", true},
      {"2 <= 2", true},
      {"(1 << 100) > (1 << 99)", true},
      {"-(1 << 100) < 1", true},
      {"1.0 / 3 < 0.3333333333333333333333333", false},
      {"1.0 / 3 > 0.3333333333333333333333333", true},
      {"2.0 == 2", true},
      {"1e5000 > 1e400", true},
      {"1e5000 == 1e5000", true},
      {"-1e5000 < 1e-5000", true},
      {"1e-5000 > 0", true},
      {"1e-5000 < 1e-400", true},
      {"(1 + 2i) == (1 + 2i)", true},
      {"(1 + 2i) != (1 + 3i)", true},
      {"(2 + 0i) == 2", true},
      {"\"abc\" < \"abd\"", true},
      {"\"ab\" < \"abc\"", true},
      {"\"b\" >= \"abc\"", true},
      {"\"x\" == \"x\"", true},
      {"true == true", true},
      {"true != false", true},
      {"(1 + 2i) < (2 + 2i)", false},  // complex values are not ordered
      {"true < false", false},
      {"\"1\" == 1", false},
  };
  for (const auto& r : rows) {
    Value v = Eval(r.expr);
    ASSERT_EQ(v.kind(), Kind::Bool) << r.expr;
    EXPECT_EQ(BoolVal(v), r.want) << r.expr;
  }
}

TEST(Convert, ToKinds) {
  struct Row {
    const char* expr;
    const char* toInt;
    const char* toFloat;
    const char* toComplex;
  };
  const Row rows[] = {
      {"3", "3", "3", "(3 + 0i)"},
      {"3.0", "3", "3", "(3 + 0i)"},
      {"2.5", "unknown", "5/2", "(5/2 + 0i)"},
      {"(3 + 0i)", "3", "3", "(3 + 0i)"},
      {"(2.5 + 0i)", "unknown", "5/2", "(5/2 + 0i)"},
      {"(3 + 1i)", "unknown", "unknown", "(3 + 1i)"},
      {"1e400", nullptr, nullptr, nullptr},
      {"1e5000", "unknown", nullptr, nullptr},
      {"\"s\"", "unknown", "unknown", "unknown"},
      {"true", "unknown", "unknown", "unknown"},
      // a binary float a few bits away from an integer counts as one
      {"1e2000 / 1e1999", "10", nullptr, nullptr},
      {"(1e2000 + 1) / 1e2000", "1", nullptr, nullptr},
      {"(1e2000 + 1e1990) / 1e2000", "unknown", nullptr, nullptr},
  };
  for (const auto& r : rows) {
    Value v = Eval(r.expr);
    if (r.toInt) {
      EXPECT_EQ(ToInt(v).ExactString(), r.toInt) << r.expr;
    }
    if (r.toFloat) {
      EXPECT_EQ(ToFloat(v).ExactString(), r.toFloat) << r.expr;
    }
    if (r.toComplex) {
      EXPECT_EQ(ToComplex(v).ExactString(), r.toComplex) << r.expr;
    }
  }
  Value big = Eval("1e400");
  EXPECT_EQ(ToInt(big).ExactString(), "1" + std::string(400, '0'));
  EXPECT_EQ(ToInt(big).kind(), Kind::Int);
  EXPECT_EQ(ToFloat(Eval("1 << 5000")).kind(), Kind::Float);
  EXPECT_EQ(ToFloat(Eval("1 << 5000")).ExactString(), "0x.8p+5001");
}

TEST(Convert, PartsAndConstruction) {
  Value c = MakeComplex(MakeInt64(1), MakeFloat64(0.5));
  EXPECT_EQ(c.ExactString(), "(1 + 1/2i)");
  EXPECT_EQ(Real(c).ExactString(), "1");
  EXPECT_EQ(Imag(c).ExactString(), "1/2");
  EXPECT_EQ(Real(MakeInt64(7)).ExactString(), "7");
  EXPECT_EQ(Imag(MakeInt64(7)).ExactString(), "0");
  EXPECT_EQ(MakeImag(MakeInt64(3)).ExactString(), "(0 + 3i)");
  EXPECT_EQ(MakeImag(MakeString("x")).kind(), Kind::Unknown);
  EXPECT_EQ(MakeComplex(MakeString("x"), MakeInt64(1)).kind(), Kind::Unknown);
  EXPECT_EQ(Real(MakeBool(true)).kind(), Kind::Unknown);
  EXPECT_EQ(Num(Eval("-6.0 / 4")).ExactString(), "-3");
  EXPECT_EQ(Denom(Eval("-6.0 / 4")).ExactString(), "2");
  EXPECT_EQ(Num(Eval("1e-5000")).kind(), Kind::Int);
  EXPECT_EQ(Denom(Eval("0x1p-5000")).ExactString(),
            Shift(MakeInt64(1), Op::Shl, 5000).ExactString());
  EXPECT_EQ(Denom(MakeInt64(5)).ExactString(), "1");
}

TEST(Accessors, NativeValues) {
  EXPECT_EQ(Int64Val(MakeInt64(std::numeric_limits<int64_t>::min())).value,
            std::numeric_limits<int64_t>::min());
  EXPECT_FALSE(Int64Val(Eval("1 << 63")).exact);
  EXPECT_TRUE(Uint64Val(Eval("1<<64 - 1")).exact);
  EXPECT_EQ(Uint64Val(Eval("1<<64 - 1")).value, std::numeric_limits<uint64_t>::max());
  EXPECT_FALSE(Uint64Val(Eval("1 << 64")).exact);
  EXPECT_FALSE(Uint64Val(MakeInt64(-1)).exact);
  EXPECT_EQ(MakeUint64(std::numeric_limits<uint64_t>::max()).ExactString(), "18446744073709551615");
  EXPECT_FALSE(Int64Val(MakeFloat64(2)).exact);  // Float kinds need ToInt first

  struct Row {
    const char* expr;
    double value;
    bool exact;
  };
  const Row rows[] = {
      {"0.5", 0.5, true},
      {"0.1", 0.1, false},
      {"1 << 53 + 1", 9007199254740992.0, false},  // ties to even
      {"1 << 53 + 3", 9007199254740996.0, false},
      {"0x1p-1074", 4.9406564584124654e-324, true},
      {"0x1p-1075", 0.0, false},  // a tie: rounds to even, zero
      {"0x1p-1075 + 0x1p-1200", 4.9406564584124654e-324, false},
      {"0x1p1023 * (2 - 0x1p-53)", std::numeric_limits<double>::infinity(), false},
      {"0x1p1023 * (2 - 0x1p-53) - 0x1p900", 1.7976931348623157e308, false},
      {"-1e400", -std::numeric_limits<double>::infinity(), false},
      {"1e-400", 0.0, false},
      {"1e5000 / 1e4999", 10.0, true},  // the 512-bit quotient is 10 exactly
  };
  for (const auto& r : rows) {
    auto f = Float64Val(Eval(r.expr));
    EXPECT_EQ(f.value, r.value) << r.expr;
    EXPECT_EQ(f.exact, r.exact) << r.expr;
  }
  EXPECT_EQ(Float32Val(Eval("0x1p127 * (2 - 0x1p-23)")).value, std::numeric_limits<float>::max());
  EXPECT_TRUE(std::isinf(Float32Val(Eval("0x1p127 * (2 - 0x1p-24)")).value));
  EXPECT_EQ(Float32Val(Eval("0.1")).value, 0.1f);
  EXPECT_EQ(StringVal(MakeString(std::string("a\0b", 3))), std::string("a\0b", 3));
  EXPECT_TRUE(BoolVal(MakeBool(true)));
  EXPECT_FALSE(BoolVal(Value()));
}

TEST(Accessors, SignAndBitLen) {
  struct Row {
    const char* expr;
    int sign;
    int bitLen;
  };
  const Row rows[] = {
      {"0", 0, 0},     {"1", 1, 1},        {"-1", -1, 1},        {"255", 1, 8},
      {"-256", -1, 9}, {"1 << 63", 1, 64}, {"-1 << 63", -1, 64}, {"1 << 200", 1, 201},
      {"-0.5", -1, 0}, {"0.0", 0, 0},      {"1e5000", 1, 0},     {"-1e-5000", -1, 0},
      {"0i", 0, 0},    {"1i", 1, 0},
  };
  for (const auto& r : rows) {
    Value v = Eval(r.expr);
    EXPECT_EQ(Sign(v), r.sign) << r.expr;
    EXPECT_EQ(BitLen(v), r.bitLen) << r.expr;
  }
  EXPECT_EQ(Sign(Value()), 1);
}

// Results too large to keep are dropped instead of exhausting memory.
TEST(Arith, GrowthIsBounded) {
  Value x = Shift(MakeInt64(1), Op::Shl, kMaxIntBits - 1);
  EXPECT_EQ(x.kind(), Kind::Int);
  EXPECT_EQ(BinaryOp(x, Op::Mul, x).kind(), Kind::Unknown);
  EXPECT_EQ(Shift(x, Op::Shl, 10).kind(), Kind::Unknown);
  EXPECT_EQ(Shift(MakeInt64(1), Op::Shl, uint64_t{1} << 63).kind(), Kind::Unknown);
  EXPECT_EQ(Shift(MakeInt64(0), Op::Shl, uint64_t{1} << 63).ExactString(), "0");
  Value s = MakeString(std::string(1 << 20, 'x'));
  for (int i = 0; i < 9; i++) s = BinaryOp(s, Op::Add, s);  // 512 MiB would be past the limit
  EXPECT_EQ(s.kind(), Kind::Unknown);
  Value f = Eval("1e100000");
  EXPECT_EQ(BinaryOp(f, Op::Mul, f).kind(), Kind::Float);
}

}  // namespace
}  // namespace go::constant
