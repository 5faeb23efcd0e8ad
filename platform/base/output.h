// Standard output for the programs: every write is checked, and the first
// failure is kept and returned from then on, so that a program never reports
// success after losing output. Errors read as Go's os.Stdout words them:
// "write /dev/stdout: no space left on device", "write /dev/stdout: broken
// pipe", "write /dev/stdout: bad file descriptor" (standard output closed).
// Each program's main reports the error in its own fatal form and exits 1.
//
// An Output is used by one thread at a time; it does not own its descriptor.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/status.h"

namespace base {

// Writes all of b to fd with write(2), one call unless the descriptor takes
// less, again after EINTR; 0, or the errno of the write that failed (EIO for
// one that took nothing). Inline, so that a loop writing one event per call
// pays no extra frame per write.
inline int WriteAll(int fd, std::string_view b) {
  while (!b.empty()) {
    ssize_t n = ::write(fd, b.data(), b.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    b.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// Writes all of b to fd with write(2), one call unless the descriptor takes
// less; name is the file named in the error ("write NAME: ...").
Status WriteAllTo(int fd, std::string_view b, std::string_view name);

// WriteAllTo(1, b, "/dev/stdout").
Status WriteStdout(std::string_view b);

// Flushes C stdio's stdout, for output printed with printf and friends, and
// returns the first error its writes met in the same words as WriteStdout.
Status FlushStdio();

// Opens the null device, read-only, on each of the descriptors 0, 1 and 2
// that is not open, so that no file the program opens later lands there and
// receives what was meant for standard output or standard error; writes to
// such a descriptor fail with "bad file descriptor", as they would have. Call
// first thing in main, before any thread starts.
void ReserveStandardFds();

class Output {
 public:
  // Writes to fd (standard output by default) through a buffer of
  // bufferSize bytes; 0 passes each Write straight on, so that one Write is
  // one write(2) call.
  explicit Output(int fd = 1, size_t bufferSize = 4096, std::string name = "/dev/stdout");
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  // Does not flush: what is still buffered is lost unless Flush was called.
  ~Output() = default;

  // Buffers b, writing out what fills the buffer; a piece at least as long as
  // the buffer goes out directly. Returns the first error met so far (later
  // bytes are then dropped).
  Status Write(std::string_view b);
  // Write for callers that look at status() later: no Status is made on the
  // way (verdictor's one write per event).
  void Put(std::string_view b);
  // Writes out what is buffered; the first error met so far.
  Status Flush();
  // The first error met so far; OK while every write succeeded.
  const Status& status() const { return err_; }

 private:
  void put(std::string_view b);

  int fd_;
  size_t cap_;
  std::string name_;
  std::string buf_;
  Status err_;
};

}  // namespace base
