// A logger in the manner of Go's log package: each message is written with one
// call to the output, as prefix, optional local date and time, the text and a
// line feed unless the text ends with one. Thread-safe.
#pragma once

#include <fmt/format.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace base {

class Logger {
 public:
  enum Flags : int {
    Ldate = 1,          // 2009/01/23
    Ltime = 2,          // 01:23:23
    Lmicroseconds = 4,  // 01:23:23.123123 (implies Ltime)
    LUTC = 32,          // date and time in UTC
    LstdFlags = Ldate | Ltime,
  };

  explicit Logger(std::FILE* out = stderr, std::string prefix = "", int flags = LstdFlags)
      : out_(out), prefix_(std::move(prefix)), flags_(flags) {}

  void SetPrefix(std::string prefix);
  void SetFlags(int flags);
  void SetOutput(std::FILE* out);
  std::string Prefix() const;
  int Flags() const;

  // Writes one message.
  void Print(std::string_view text);
  template <typename... Args>
  void Printf(fmt::format_string<Args...> f, Args&&... args) {
    Print(fmt::format(f, std::forward<Args>(args)...));
  }
  // Print, then exit status 1.
  [[noreturn]] void Fatal(std::string_view text);
  template <typename... Args>
  [[noreturn]] void Fatalf(fmt::format_string<Args...> f, Args&&... args) {
    Fatal(fmt::format(f, std::forward<Args>(args)...));
  }

  // The complete line Print would write for text (exposed for tests).
  std::string Format(std::string_view text) const;

 private:
  mutable std::mutex mu_;
  std::FILE* out_;
  std::string prefix_;
  int flags_;
};

// The process-wide standard logger (stderr, no prefix, LstdFlags).
Logger& StdLog();

}  // namespace base
