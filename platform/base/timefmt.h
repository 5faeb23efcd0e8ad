// Time texts in the local time zone, as Go's time package writes them.
// Thread-safe (uses localtime_r).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/base/status.h"

namespace base {

// A moment broken down in some zone.
struct CivilTime {
  int64_t year;
  int month, day, hour, minute, second;
  int nanosecond;
  int offsetSeconds;  // zone offset east of UTC
};

// Breaks t down in the local time zone.
CivilTime LocalCivil(std::chrono::system_clock::time_point t);

// RFC 3339 with nanoseconds (time.RFC3339Nano): 2006-01-02T15:04:05.999999999Z07:00;
// the fraction has its trailing zeros removed and is left out when zero; the zone
// is "Z" for offset 0. Error for a year outside 0..9999, as Go's MarshalText.
Result<std::string> FormatRFC3339Nano(const CivilTime& t);

}  // namespace base
