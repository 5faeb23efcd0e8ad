// Errors as values. A Status is success or an error with a message text and an
// optional numeric code that a unit may use to mark an error kind callers test
// for (for example the package locator's "no buildable Go source files").
// Result<T> holds either a value or a non-OK Status. A Result made from an OK
// Status would hold neither, so that is refused in every build: the process
// aborts with a message (base/check.h). Making one is a bug in the caller,
// never an outcome of input, and turning it into some error text instead would
// only hide where the bug is.
//
// Both are cheap to move; an OK Status holds no allocation.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/base/check.h"

namespace base {

class [[nodiscard]] Status {
 public:
  Status() = default;  // OK
  static Status OK() { return Status(); }
  // REQUIRES: message is not empty.
  static Status Error(std::string message, int code = 1) {
    Status s;
    s.message_ = std::move(message);
    s.code_ = code == 0 ? 1 : code;
    return s;
  }

  bool ok() const { return code_ == 0; }
  // 0 for OK, else the code given to Error (1 unless a unit chose another).
  int code() const { return code_; }
  // The error's text, as Go's err.Error() would print it; empty when OK.
  const std::string& message() const { return message_; }
  // The text %v prints: the message, or "<nil>" when OK.
  std::string String() const { return ok() ? std::string("<nil>") : message_; }

  // Returns a copy whose message is prefix + message (same code).
  Status Wrap(std::string_view prefix) const {
    if (ok()) return *this;
    return Error(std::string(prefix) + message_, code_);
  }

 private:
  std::string message_;
  int code_ = 0;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  // REQUIRES: !status.ok(); checked in every build (an OK status aborts).
  Result(Status status) : v_(std::in_place_index<1>, std::move(status)) {  // NOLINT
    BASE_CHECK(!std::get<1>(v_).ok(), "base::Result made from an OK Status");
  }

  bool ok() const { return v_.index() == 0; }
  // OK when a value is held.
  Status status() const { return ok() ? Status() : std::get<1>(v_); }

  // REQUIRES: ok().
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

 private:
  std::variant<T, Status> v_;
};

}  // namespace base

// Returns the Status of expr from the enclosing function when it is not OK.
#define BASE_RETURN_IF_ERROR(expr)               \
  do {                                           \
    ::base::Status base_status_ = (expr);        \
    if (!base_status_.ok()) return base_status_; \
  } while (0)
