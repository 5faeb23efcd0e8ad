// Tests of ParseFloat on numbers in every Go form and on malformed input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/base/strconv.h"

namespace base {
namespace {

// Expected values were taken from Go 1.19's strconv.ParseFloat(s, 64).
TEST(ParseFloat, Numbers) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* in;
    double want;
  };
  const Case cases[] = {
      {"0", 0},
      {"0.00", 0},
      {"-0", -0.0},
      {"1.5", 1.5},
      {"+1.5", 1.5},
      {"00012", 12},
      {"1.", 1},
      {".5", 0.5},
      {"1E5", 1e5},
      {"1e-07", 1e-7},
      {"2.5e+3", 2500},
      {"0X1P3", 8},
      {"0x1.8p1", 3},
      {"0x.8p0", 0.5},
      {"0x1.p0", 1},
      {"0x1e1p0", 481},
      {"0x1P-1074", 5e-324},
      {"0x1.0000000000000801p0", 1.0000000000000002},  // rounds up past the half
      {"0x1.00000000000008p0", 1},                     // a tie rounds to even
      {"4.9e-324", 5e-324},
      {"2.4703282292062328e-324", 5e-324},
      {"2.4703282292062327e-324", 0},  // too small reads as zero
      {"1e-400", 0},
      {"-1e-400", -0.0},
      {"0x1p-1080", 0},
      {"0e9999999999999999", 0},
      {"1.7976931348623158e308", 1.7976931348623157e308},
      {"1_000.5", 1000.5},  // underscores between digits
      {"1e1_0", 1e10},
      {"0_1", 1},
      {"0x_1p0", 1},
      {"0x1_0p0", 16},
      {"0x1p1_0", 1024},
      {"inf", inf},
      {"+Inf", inf},
      {"-infinity", -inf},
      {"INFINITY", inf},
  };
  for (const Case& c : cases) {
    Result<double> got = ParseFloat(c.in);
    ASSERT_TRUE(got.ok()) << c.in;
    EXPECT_EQ(std::memcmp(&*got, &c.want, sizeof(double)), 0) << c.in << " read as " << *got;
  }
  for (const char* in : {"nan", "NaN", "nAn"}) {
    Result<double> got = ParseFloat(in);
    ASSERT_TRUE(got.ok()) << in;
    EXPECT_TRUE(std::isnan(*got)) << in;
  }
}

TEST(ParseFloat, Failures) {
  const char* cases[] = {
      "",
      "+",
      "-",
      ".",
      " 1",
      "1 ",
      "1s",
      "++1",
      "1.2.3",
      "1e",
      "1e+",
      ".e1",
      "infinit",
      "infinityx",
      "+nan",
      "-nan",
      "nan(1)",
      "0x",
      "0x1",
      "0x1.8",
      "0xp0",
      "0x.p1",
      "0b101",
      "0o17",
      "0x1e",
      "1_",
      "_1",
      "1__0",
      "1._5",
      "1_e5",
      "1e_5",
      "1e+_5",
      "0x1_p0",
      "0x1._8p0",
      "1e400",
      "-1e400",
      "1.7976931348623159e308",
      "0x1.fffffffffffff8p1023",
      "1e5000000000000000000000",
  };
  for (const char* in : cases) {
    EXPECT_FALSE(ParseFloat(in).ok()) << in;
  }
}

}  // namespace
}  // namespace base
