// Tests of the system clock's local zone and monotonic reading.
#include "cmd/internal/verdictor/clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

namespace verdictor {
namespace {

// Sets TZ for the life of the object (a POSIX zone string needs no zone files).
class scopedTZ {
 public:
  explicit scopedTZ(const char* tz) {
    if (const char* old = getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~scopedTZ() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(SystemClock, LocalZoneAndMonotonicReading) {
  struct Case {
    const char* tz;
    int32_t offset;
  };
  for (Case c : {Case{"XST-5:30", 19800}, Case{"YST+3", -10800}}) {
    scopedTZ tz(c.tz);
    Clock clock = SystemClock();
    // The offset is looked up once per second; wait for the next one.
    LocalTime first = clock.now();
    LocalTime t = first;
    while (t.unixSeconds == first.unixSeconds) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      t = clock.now();
    }
    EXPECT_EQ(t.offset, c.offset) << c.tz;
    EXPECT_GE(t.nanos, 0);
    EXPECT_LT(t.nanos, 1000000000);
    EXPECT_NEAR(static_cast<double>(t.unixSeconds), static_cast<double>(std::time(nullptr)), 2.0);
  }
  Clock clock = SystemClock();
  int64_t a = clock.monotonic();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  int64_t b = clock.monotonic();
  EXPECT_GE(b - a, 2000000);
}

}  // namespace
}  // namespace verdictor
