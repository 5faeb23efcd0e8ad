// Durations in Go's time.Duration syntax, for settings read from the
// environment (GOTOOLS_WAIT_DELAY, GOTOOLS_GO_TIMEOUT) and for messages that
// print a duration the way a Go program prints one ("10m0s", "500ms",
// "1.5µs"). Pure and thread-safe.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/base/status.h"

namespace base {

// time.ParseDuration: an optional sign, then one or more decimal numbers, each
// with an optional fraction and a unit ("ns", "us", "µs", "μs", "ms", "s",
// "m", "h"), such as "300ms", "-1.5h" or "2h45m"; "0" alone needs no unit.
// Errors: `time: invalid duration "TEXT"` (also on overflow), `time: missing
// unit in duration "TEXT"`, `time: unknown unit "UNIT" in duration "TEXT"`.
Result<std::chrono::nanoseconds> ParseDuration(std::string_view s);

// time.Duration.String: "0s"; below a second one unit of ns, µs or ms with
// the fraction needed ("1.5ms"); else hours, minutes and seconds as needed
// ("1h0m0s", "2m3.5s", "10s"); a leading "-" when negative.
std::string FormatDuration(std::chrono::nanoseconds d);

// The duration in the environment variable name when it is set and parses to
// a value of at least zero; otherwise fallback.
std::chrono::nanoseconds DurationFromEnv(const char* name, std::chrono::nanoseconds fallback);

}  // namespace base
