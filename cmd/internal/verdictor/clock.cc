// The converter's system clock: local wall time and a monotonic reading
// (clock.h).
#include "cmd/internal/verdictor/clock.h"

#include <time.h>

#include <chrono>
#include <cstdint>

namespace verdictor {

namespace {

LocalTime systemNow() {
  using std::chrono::duration_cast;
  using std::chrono::nanoseconds;
  int64_t ns =
      duration_cast<nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  int64_t sec = ns / 1000000000;
  int64_t frac = ns % 1000000000;
  if (frac < 0) {
    frac += 1000000000;
    sec--;
  }
  LocalTime t;
  t.unixSeconds = sec;
  t.nanos = static_cast<int32_t>(frac);
  // The zone's offset can change only from one second to the next, and
  // localtime_r costs more than the rest of an event: ask once per second.
  thread_local int64_t cachedSec = INT64_MIN;
  thread_local int32_t cachedOffset = 0;
  if (sec != cachedSec) {
    time_t tt = static_cast<time_t>(sec);
    struct tm tm;
    cachedOffset = localtime_r(&tt, &tm) != nullptr ? static_cast<int32_t>(tm.tm_gmtoff) : 0;
    cachedSec = sec;
  }
  t.offset = cachedOffset;
  return t;
}

int64_t steadyNow() {
  using std::chrono::duration_cast;
  using std::chrono::nanoseconds;
  return duration_cast<nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Clock SystemClock() { return Clock{systemNow, steadyNow}; }

}  // namespace verdictor
