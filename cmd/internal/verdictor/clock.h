// The converter's clock: the wall clock in the local time zone for event
// times, and a monotonic reading for the run's elapsed time. Tests give the
// converter a Clock of their own.
#pragma once

#include <cstdint>
#include <functional>

#include "cmd/internal/verdictor/event.h"

namespace verdictor {

struct Clock {
  std::function<LocalTime()> now;      // the current local time
  std::function<int64_t()> monotonic;  // nanoseconds from an arbitrary origin, never decreasing
};

// The system's clocks: std::chrono's system_clock with the local zone's offset
// (from localtime_r), and steady_clock. Thread-safe.
Clock SystemClock();

}  // namespace verdictor
