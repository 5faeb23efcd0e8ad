// Representability of constants in basic types and the rounding of typed
// floating-point constants.

#include <gtest/gtest.h>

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

// For each integer type and word size: min and max fit, one beyond fails.
TEST(Representable, IntegerBoundaries) {
  struct Row {
    BasicType type;
    int wordSize;
    const char* min;
    const char* max;
  };
  const Row rows[] = {
      {BasicType::Int8, 8, "-1 << 7", "1<<7 - 1"},
      {BasicType::Int16, 8, "-1 << 15", "1<<15 - 1"},
      {BasicType::Int32, 8, "-1 << 31", "1<<31 - 1"},
      {BasicType::Int64, 4, "-1 << 63", "1<<63 - 1"},
      {BasicType::Int, 4, "-1 << 31", "1<<31 - 1"},
      {BasicType::Int, 8, "-1 << 63", "1<<63 - 1"},
      {BasicType::Uint8, 8, "0", "1<<8 - 1"},
      {BasicType::Uint16, 8, "0", "1<<16 - 1"},
      {BasicType::Uint32, 8, "0", "1<<32 - 1"},
      {BasicType::Uint64, 4, "0", "1<<64 - 1"},
      {BasicType::Uint, 4, "0", "1<<32 - 1"},
      {BasicType::Uint, 8, "0", "1<<64 - 1"},
      {BasicType::Uintptr, 4, "0", "1<<32 - 1"},
      {BasicType::Uintptr, 8, "0", "1<<64 - 1"},
  };
  for (const auto& r : rows) {
    std::string min = r.min, max = r.max;
    SCOPED_TRACE(std::to_string(static_cast<int>(r.type)) + " word " + std::to_string(r.wordSize));
    for (const std::string& ok : {min, max, "(" + max + ") / 2"}) {
      auto v = Representable(Eval(ok), r.type, r.wordSize);
      ASSERT_TRUE(v.has_value()) << ok;
      EXPECT_EQ(v->ExactString(), Eval(ok).ExactString());
    }
    for (const std::string& bad :
         {"(" + min + ") - 1", "(" + max + ") + 1", "-(" + max + ") * 4"}) {
      EXPECT_FALSE(Representable(Eval(bad), r.type, r.wordSize).has_value()) << bad;
    }
  }
}

// Untyped constants converted to typed ones: which succeed, and the value
// the typed constant then holds.
TEST(Representable, Conversions) {
  struct Row {
    const char* expr;
    BasicType type;
    const char* value;  // nullptr: not representable
  };
  const Row rows[] = {
      // integers from floating-point and complex constants
      {"2.0", BasicType::Int, "2"},
      {"2.5", BasicType::Int, nullptr},
      {"1e3", BasicType::Uint16, "1000"},
      {"(3 + 0i)", BasicType::Uint8, "3"},
      {"(3 + 1i)", BasicType::Int, nullptr},
      {"-1", BasicType::Uint, nullptr},
      {"256", BasicType::Uint8, nullptr},
      {"'a'", BasicType::Uint8, "97"},
      {"'\\u00e9'", BasicType::Int8, nullptr},
      {"1e400", BasicType::Int64, nullptr},
      {"\"1\"", BasicType::Int, nullptr},
      {"true", BasicType::Int, nullptr},
      // floats round to their type; overflow fails
      {"0.1", BasicType::Float64, "3602879701896397/36028797018963968"},
      {"0.1", BasicType::Float32, "13421773/134217728"},
      {"1 << 100", BasicType::Float32, "1267650600228229401496703205376"},
      {"1 << 1000", BasicType::Float32, nullptr},
      {"1e39", BasicType::Float32, nullptr},
      {"0x1p127 * (1 + (1 - 0x1p-23))", BasicType::Float32,
       "340282346638528859811704183484516925440"},
      // above MaxFloat32 but below the midpoint to the next power: rounds down
      {"0x1p127 * (2 - 0x1p-24) - 1", BasicType::Float32,
       "340282346638528859811704183484516925440"},
      // the midpoint itself rounds to even, which is 2^128: overflow
      {"0x1p127 * (2 - 0x1p-24)", BasicType::Float32, nullptr},
      {"0x1p1023 * (2 - 0x1p-53)", BasicType::Float64, nullptr},
      {"1e309", BasicType::Float64, nullptr},
      {"-1e309", BasicType::Float64, nullptr},
      {"1e-400", BasicType::Float64, "0"},  // underflow is not an error
      {"0x1p-150", BasicType::Float32, "0"},
      {"0x1p-149", BasicType::Float32, "1/713623846352979940529142984724747568191373312"},
      {"7", BasicType::Float64, "7"},
      {"(2.5 + 0i)", BasicType::Float64, "5/2"},
      {"(2.5 + 1i)", BasicType::Float64, nullptr},
      {"\"x\"", BasicType::Float64, nullptr},
      // complex
      {"1 + 0.1i", BasicType::Complex64, "(1 + 13421773/134217728i)"},
      {"1 + 0.1i", BasicType::Complex128, "(1 + 3602879701896397/36028797018963968i)"},
      {"2", BasicType::Complex128, "(2 + 0i)"},
      {"1e39i", BasicType::Complex64, nullptr},
      {"1e39i", BasicType::Complex128, "(0 + 999999999999999939709166371603178586112i)"},
      {"1e39i", BasicType::UntypedComplex, "(0 + 1000000000000000000000000000000000000000i)"},
      {"true", BasicType::Complex128, nullptr},
      // other kinds
      {"\"s\"", BasicType::String, "\"s\""},
      {"\"s\"", BasicType::UntypedString, "\"s\""},
      {"'s'", BasicType::String, nullptr},
      {"true", BasicType::Bool, "true"},
      {"1", BasicType::Bool, nullptr},
      {"true", BasicType::UntypedBool, "true"},
      {"0", BasicType::UnsafePointer, nullptr},
      {"0", BasicType::UntypedNil, nullptr},
      {"'x'", BasicType::UntypedRune, "120"},
  };
  for (const auto& r : rows) {
    Value x = Eval(r.expr);
    auto v = Representable(x, r.type, 8);
    if (r.value) {
      ASSERT_TRUE(v.has_value()) << r.expr << " as " << static_cast<int>(r.type);
      EXPECT_EQ(v->ExactString(), r.value) << r.expr;
    } else {
      EXPECT_FALSE(v.has_value()) << r.expr << " as " << static_cast<int>(r.type) << " gives "
                                  << v->ExactString();
    }
  }
  // Untyped constants have no range limit here (the type checker bounds
  // them); a whole fraction is an integer.
  EXPECT_TRUE(Representable(Eval("1e400"), BasicType::UntypedInt, 8).has_value());
  EXPECT_TRUE(Representable(Eval("1 << 600"), BasicType::UntypedInt, 8).has_value());
  EXPECT_EQ(Representable(Eval("1e5000"), BasicType::UntypedFloat, 8)->String(), "1e+5000");
  EXPECT_EQ(Representable(Eval("0x1p1023 * (1 + (1 - 0x1p-52))"), BasicType::Float64, 8)->String(),
            "1.79769e+308");
  EXPECT_FALSE(Representable(Value(), BasicType::UntypedInt, 8).has_value());
}

// The examples that the language definition gives for representability.
TEST(Representable, LanguageExamples) {
  struct Row {
    const char* expr;
    BasicType type;
    bool ok;
  };
  const Row rows[] = {
      {"'a'", BasicType::Uint8, true},
      {"97", BasicType::Int32, true},
      {"\"foo\"", BasicType::String, true},
      {"1024", BasicType::Int16, true},
      {"42.0", BasicType::Uint8, true},
      {"1e10", BasicType::Uint64, true},
      {"2.718281828459045", BasicType::Float32, true},
      {"-1e-1000", BasicType::Float64, true},
      {"0i", BasicType::Int, true},
      {"(42 + 0i)", BasicType::Float32, true},
      {"0", BasicType::Bool, false},
      {"'a'", BasicType::String, false},
      {"1024", BasicType::Uint8, false},
      {"-1", BasicType::Uint16, false},
      {"1.1", BasicType::Int, false},
      {"42i", BasicType::Float32, false},
      {"1e1000", BasicType::Float64, false},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(Representable(Eval(r.expr), r.type, 8).has_value(), r.ok) << r.expr;
  }
  // 2.718281828459045 rounds to 2.7182817; -1e-1000 to IEEE -0.0, which is 0.
  EXPECT_EQ(Float32Val(*Representable(Eval("2.718281828459045"), BasicType::Float32, 8)).value,
            2.7182817f);
  EXPECT_EQ(Representable(Eval("-1e-1000"), BasicType::Float64, 8)->ExactString(), "0");
  EXPECT_EQ(Representable(Eval("(42 + 0i)"), BasicType::Float32, 8)->ExactString(), "42");
}

TEST(Rounding, TypedFloats) {
  EXPECT_EQ(RoundFloat64(Eval("1.0 / 3")).ExactString(), "6004799503160661/18014398509481984");
  EXPECT_EQ(RoundFloat32(Eval("1.0 / 3")).ExactString(), "11184811/33554432");
  EXPECT_EQ(RoundFloat64(Eval("1e5000 / 1e4999")).ExactString(), "10");
  EXPECT_EQ(RoundFloat64(Eval("1e400")).kind(), Kind::Unknown);
  EXPECT_EQ(RoundFloat64(Eval("1 + 1i")).kind(), Kind::Unknown);
  EXPECT_EQ(RoundComplex64(Eval("1.0/3 + 1i")).ExactString(), "(11184811/33554432 + 1i)");
  // Rounding is correct even when the fraction sits just past a midpoint.
  EXPECT_EQ(RoundFloat64(Eval("1 + 0x1p-53 + 0x1p-3000")).ExactString(),
            "4503599627370497/4503599627370496");
  EXPECT_EQ(RoundFloat64(Eval("1 + 0x1p-53")).ExactString(), "1");
}

}  // namespace
}  // namespace go::constant
