// Checks that hold in every build, Release included: a broken internal
// contract (a downcast to the wrong kind, an error value made from success)
// stops the process with a message on standard error instead of running on
// into undefined behaviour. Unlike assert, nothing here depends on NDEBUG.
//
// Use these only for the program's own invariants, never for input: input
// errors are Status values.
#pragma once

#include <string_view>

namespace base {

// Writes "fatal error: " + what + "\n" to standard error and aborts.
[[noreturn]] void CheckFailed(std::string_view what);

}  // namespace base

// Aborts through base::CheckFailed(what) when cond is false; what is evaluated
// only then.
#define BASE_CHECK(cond, what)                                   \
  do {                                                           \
    if (__builtin_expect(!(cond), 0)) ::base::CheckFailed(what); \
  } while (0)
