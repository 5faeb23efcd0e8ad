// The logger and the process-wide standard logger (log.h).
#include "platform/base/log.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace base {

void Logger::SetPrefix(std::string prefix) {
  std::lock_guard lock(mu_);
  prefix_ = std::move(prefix);
}
void Logger::SetFlags(int flags) {
  std::lock_guard lock(mu_);
  flags_ = flags;
}
void Logger::SetOutput(std::FILE* out) {
  std::lock_guard lock(mu_);
  out_ = out;
}
std::string Logger::Prefix() const {
  std::lock_guard lock(mu_);
  return prefix_;
}
int Logger::Flags() const {
  std::lock_guard lock(mu_);
  return flags_;
}

std::string Logger::Format(std::string_view text) const {
  std::string line;
  int flags;
  {
    std::lock_guard lock(mu_);
    line = prefix_;
    flags = flags_;
  }
  if (flags & (Ldate | Ltime | Lmicroseconds)) {
    auto now = std::chrono::system_clock::now();
    auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(micros / 1000000);
    std::tm tm{};
    if (flags & LUTC) {
      gmtime_r(&secs, &tm);
    } else {
      localtime_r(&secs, &tm);
    }
    if (flags & Ldate)
      line += fmt::format("{:04}/{:02}/{:02} ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    if (flags & (Ltime | Lmicroseconds)) {
      line += fmt::format("{:02}:{:02}:{:02}", tm.tm_hour, tm.tm_min, tm.tm_sec);
      if (flags & Lmicroseconds) line += fmt::format(".{:06}", micros % 1000000);
      line += ' ';
    }
  }
  line.append(text);
  if (text.empty() || text.back() != '\n') line.push_back('\n');
  return line;
}

void Logger::Print(std::string_view text) {
  std::string line = Format(text);
  std::lock_guard lock(mu_);
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fflush(out_);
}

void Logger::Fatal(std::string_view text) {
  Print(text);
  // Like Go's os.Exit: what was written stays written, nothing else runs.
  std::fflush(nullptr);
  std::_Exit(1);
}

Logger& StdLog() {
  static Logger logger;
  return logger;
}

}  // namespace base
