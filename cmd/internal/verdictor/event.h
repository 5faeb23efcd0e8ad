// The JSON event of the test-output converter and its exact text: one object
// per line, members in the order Time, Action, Package, Test, Elapsed, Output,
// absent ones left out, no white space outside strings. Strings are escaped as
// Go's JSON encoder escapes them (HTML-safe, U+2028/U+2029 escaped, invalid
// UTF-8 replaced by \ufffd), so every line is valid UTF-8. Elapsed is the
// shortest round-trip number and Time an RFC 3339 local time with nanoseconds.
//
// An event holds views: whoever builds one keeps the viewed bytes alive until
// it has been encoded. All functions are pure and thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/status.h"

namespace verdictor {

// A point in time as the local wall clock shows it.
struct LocalTime {
  int64_t unixSeconds = 0;  // seconds since 1970-01-01T00:00:00Z
  int32_t nanos = 0;        // 0 to 999999999
  int32_t offset = 0;       // the local zone's offset east of UTC, in seconds
};

// Bytes whose text form is themselves, unchanged; in the JSON text they become
// a string holding the raw bytes.
struct textBytes {
  std::string_view bytes;
  std::string_view MarshalText() const { return bytes; }
};

struct event {
  std::optional<LocalTime> Time = {};
  std::string_view Action = {};
  std::string_view Package = {};  // left out when empty
  std::string_view Test = {};     // left out when empty
  std::optional<double> Elapsed = {};
  std::optional<textBytes> Output = {};
};

// The most bytes that writeEventLine may write for e.
size_t eventLineBound(const event& e);
// Writes the event's JSON text and a line feed at dst, which has room for
// eventLineBound(e) bytes, and sets *len to its length. Fails as
// appendEventLine does; what was written at dst is then of no use.
base::Status writeEventLine(char* dst, const event& e, size_t* len);

// Appends the event's JSON text and a line feed to out. Fails, leaving out
// unchanged, when Elapsed is infinite or not a number, or Time's year is
// outside 0 to 9999; the error message is the one the line reports.
base::Status appendEventLine(std::string& out, const event& e);

// Writes s escaped as the contents of a JSON string (no quotes) at dst, which
// has room for 6 * s.size() bytes, and returns the end of what it wrote.
char* writeJSONStringBody(char* dst, std::string_view s);

// The pieces of the event text, exposed for tests.
void appendJSONString(std::string& out, std::string_view s);
base::Status appendJSONNumber(std::string& out, double v);
base::Status appendRFC3339(std::string& out, const LocalTime& t);

}  // namespace verdictor
