// Tests of Go duration texts: parsing, formatting, values from the environment.
#include "platform/base/duration.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <limits>

namespace base {
namespace {

using std::chrono::nanoseconds;
constexpr int64_t us = 1000, ms = 1000 * us, sec = 1000 * ms, minute = 60 * sec, hour = 60 * minute;

TEST(Duration, Parse) {
  struct Case {
    const char* in;
    int64_t want;
  } cases[] = {
      {"0", 0},
      {"-0", 0},
      {"+0", 0},
      {"5s", 5 * sec},
      {"30s", 30 * sec},
      {"1478s", 1478 * sec},
      {"-5s", -5 * sec},
      {"+5s", 5 * sec},
      {"-0s", 0},
      {"5.0s", 5 * sec},
      {"5.6s", 5 * sec + 600 * ms},
      {"5.s", 5 * sec},
      {".5s", 500 * ms},
      {"1.004s", 1 * sec + 4 * ms},
      {"100.00100s", 100 * sec + 1 * ms},
      {"10ns", 10},
      {"11us", 11 * us},
      {"12\xc2\xb5s", 12 * us},
      {"12\xce\xbcs", 12 * us},
      {"13ms", 13 * ms},
      {"500ms", 500 * ms},
      {"15m", 15 * minute},
      {"16h", 16 * hour},
      {"3h30m", 3 * hour + 30 * minute},
      {"10.5s4m", 4 * minute + 10 * sec + 500 * ms},
      {"-2m3.4s", -(2 * minute + 3 * sec + 400 * ms)},
      {"1h2m3s4ms5us6ns", hour + 2 * minute + 3 * sec + 4 * ms + 5 * us + 6},
      {"39h9m14.425s", 39 * hour + 9 * minute + 14 * sec + 425 * ms},
      {"52763797000ns", 52763797000},
      {"0.3333333333333333333h", 20 * minute},
      {"9007199254740993ns", (int64_t(1) << 53) + 1},
      {"9223372036854775807ns", std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808ns", std::numeric_limits<int64_t>::min()},
      {"0.100000000000000000000h", 6 * minute},
  };
  for (const Case& c : cases) {
    Result<nanoseconds> got = ParseDuration(c.in);
    ASSERT_TRUE(got.ok()) << c.in << ": " << got.status().message();
    EXPECT_EQ(got->count(), c.want) << c.in;
  }
}

TEST(Duration, ParseErrors) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"", "time: invalid duration \"\""},
      {"3", "time: missing unit in duration \"3\""},
      {"-", "time: invalid duration \"-\""},
      {"s", "time: invalid duration \"s\""},
      {".", "time: invalid duration \".\""},
      {"-.", "time: invalid duration \"-.\""},
      {".s", "time: invalid duration \".s\""},
      {"+.s", "time: invalid duration \"+.s\""},
      {"1d", "time: unknown unit \"d\" in duration \"1d\""},
      {"1.5", "time: missing unit in duration \"1.5\""},
      {"2s3", "time: missing unit in duration \"2s3\""},
      {" 1s", "time: invalid duration \" 1s\""},
      {"9223372036854775808ns", "time: invalid duration \"9223372036854775808ns\""},
      {"9223372036854775807ns1ns", "time: invalid duration \"9223372036854775807ns1ns\""},
      {"3000000h", "time: invalid duration \"3000000h\""},
      {"99999999999999999999s", "time: invalid duration \"99999999999999999999s\""},
  };
  for (const Case& c : cases) {
    Result<nanoseconds> got = ParseDuration(c.in);
    ASSERT_FALSE(got.ok()) << c.in;
    EXPECT_EQ(got.status().message(), c.want) << c.in;
  }
}

TEST(Duration, Format) {
  struct Case {
    int64_t in;
    const char* want;
  } cases[] = {
      {0, "0s"},
      {1, "1ns"},
      {1100, "1.1\xc2\xb5s"},
      {2200 * us, "2.2ms"},
      {3300 * ms, "3.3s"},
      {2 * sec, "2s"},
      {500 * ms, "500ms"},
      {4 * minute + 5 * sec, "4m5s"},
      {4 * minute + 5001 * ms, "4m5.001s"},
      {5 * hour + 6 * minute + 7001 * ms, "5h6m7.001s"},
      {8 * minute + 1, "8m0.000000001s"},
      {10 * minute, "10m0s"},
      {hour, "1h0m0s"},
      {-1 * sec, "-1s"},
      {-1100, "-1.1\xc2\xb5s"},
      {std::numeric_limits<int64_t>::max(), "2562047h47m16.854775807s"},
      {std::numeric_limits<int64_t>::min(), "-2562047h47m16.854775808s"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDuration(nanoseconds(c.in)), c.want) << c.in;
    // What is printed reads back as the same duration.
    Result<nanoseconds> back = ParseDuration(c.want);
    ASSERT_TRUE(back.ok()) << c.want;
    EXPECT_EQ(back->count(), c.in) << c.want;
  }
}

TEST(Duration, FromEnvironment) {
  const char* name = "DURATION_TEST_SETTING";
  const nanoseconds fallback(7 * sec);
  struct Case {
    const char* value;  // nullptr: unset
    int64_t want;
  } cases[] = {
      {nullptr, 7 * sec}, {"", 7 * sec},  {"500ms", 500 * ms}, {"0", 0},
      {"-1s", 7 * sec},   {"2", 7 * sec}, {"soon", 7 * sec},
  };
  for (const Case& c : cases) {
    if (c.value) {
      ::setenv(name, c.value, 1);
    } else {
      ::unsetenv(name);
    }
    EXPECT_EQ(DurationFromEnv(name, fallback).count(), c.want) << (c.value ? c.value : "unset");
  }
  ::unsetenv(name);
}

}  // namespace
}  // namespace base
