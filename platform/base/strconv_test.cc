// Tests of float formatting, parse error texts and RFC 3339 times.
#include "platform/base/strconv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/base/timefmt.h"

namespace base {
namespace {

TEST(FormatFloat, Table) {
  struct Case {
    double v;
    char fmt;
    int prec;
    std::string want;
  } cases[] = {
      {0, 'g', -1, "0"},
      {-0.0, 'g', -1, "-0"},
      {1, 'g', -1, "1"},
      {0.5, 'g', -1, "0.5"},
      {1e6, 'g', -1, "1e+06"},
      {123456, 'g', -1, "123456"},
      {1234567, 'g', -1, "1.234567e+06"},
      {0.0001, 'g', -1, "0.0001"},
      {0.00001, 'g', -1, "1e-05"},
      {1e21, 'g', -1, "1e+21"},
      {5e-324, 'g', -1, "5e-324"},
      {1.7976931348623157e308, 'g', -1, "1.7976931348623157e+308"},
      {0.1 + 0.2, 'g', -1, "0.30000000000000004"},
      {3.14159265, 'g', 3, "3.14"},
      {100, 'g', 2, "1e+02"},
      {123456789, 'g', 6, "1.23457e+08"},
      {1.5, 'e', -1, "1.5e+00"},
      {1234.5678, 'e', 2, "1.23e+03"},
      {1e-7, 'f', -1, "0.0000001"},
      {1e21, 'f', -1, "1000000000000000000000"},
      {2.5, 'f', 0, "2"},
      {1.005, 'f', 2, "1.00"},
      {std::numeric_limits<double>::infinity(), 'g', -1, "+Inf"},
      {-std::numeric_limits<double>::infinity(), 'g', -1, "-Inf"},
      {std::nan(""), 'g', -1, "NaN"},
      {3.4028234663852886e38, 'g', -1, "3.4028234663852886e+38"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFloat(c.v, c.fmt, c.prec, 64), c.want) << c.v << " " << c.fmt << " " << c.prec;
  }
  EXPECT_EQ(FormatFloat(3.4028234663852886e38, 'g', -1, 32), "3.4028235e+38");
}

TEST(ParseFloat, ErrorTexts) {
  Result<double> bad = ParseFloat("1s");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.status().message(), "strconv.ParseFloat: parsing \"1s\": invalid syntax");
  Result<double> big = ParseFloat("1e400");
  ASSERT_FALSE(big.ok());
  EXPECT_EQ(big.status().message(), "strconv.ParseFloat: parsing \"1e400\": value out of range");
}

TEST(FormatRFC3339Nano, Table) {
  struct Case {
    CivilTime t;
    std::string want;
  } cases[] = {
      {{2026, 12, 24, 3, 4, 5, 0, 0}, "2026-12-24T03:04:05Z"},
      {{2026, 1, 2, 13, 4, 5, 120000000, 3600}, "2026-01-02T13:04:05.12+01:00"},
      {{999, 1, 2, 3, 4, 5, 1, -(5 * 3600 + 30 * 60)}, "0999-01-02T03:04:05.000000001-05:30"},
      {{2026, 1, 2, 3, 4, 5, 999999999, 20700}, "2026-01-02T03:04:05.999999999+05:45"},
  };
  for (const auto& c : cases) {
    Result<std::string> got = FormatRFC3339Nano(c.t);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, c.want);
  }
  EXPECT_FALSE(FormatRFC3339Nano({10000, 1, 1, 0, 0, 0, 0, 0}).ok());
  EXPECT_FALSE(FormatRFC3339Nano({-1, 1, 1, 0, 0, 0, 0, 0}).ok());
}

}  // namespace
}  // namespace base
