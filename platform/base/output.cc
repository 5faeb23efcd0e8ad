// Checked standard output (output.h).
#include "platform/base/output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/base/file.h"

namespace base {

Status WriteAllTo(int fd, std::string_view b, std::string_view name) {
  int err = WriteAll(fd, b);
  return err == 0 ? Status::OK() : PathError("write", name, err);
}

Status WriteStdout(std::string_view b) { return WriteAllTo(1, b, "/dev/stdout"); }

Status FlushStdio() {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return Status::OK();
  // stdio keeps no errno of its own; the failed write(2) left it set.
  return PathError("write", "/dev/stdout", errno != 0 ? errno : EIO);
}

void ReserveStandardFds() {
  for (int fd = 0; fd <= 2; fd++) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // open takes the lowest free descriptor: fd, since those below are open
    // by now. Not close-on-exec, so that a child finds its standard
    // descriptors taken too.
    if (::open("/dev/null", O_RDONLY) < 0) return;
  }
}

Output::Output(int fd, size_t bufferSize, std::string name)
    : fd_(fd), cap_(bufferSize), name_(std::move(name)) {
  buf_.reserve(cap_);
}

void Output::put(std::string_view b) {
  if (!err_.ok()) return;
  if (int err = WriteAll(fd_, b); err != 0) err_ = PathError("write", name_, err);
}

void Output::Put(std::string_view b) {
  if (!err_.ok()) return;
  if (cap_ == 0) {
    put(b);
    return;
  }
  while (!b.empty() && err_.ok()) {
    if (buf_.empty() && b.size() >= cap_) {
      put(b);
      return;
    }
    const size_t room = cap_ - buf_.size();
    const size_t n = b.size() < room ? b.size() : room;
    buf_.append(b.substr(0, n));
    b.remove_prefix(n);
    if (buf_.size() == cap_) {
      put(buf_);
      buf_.clear();
    }
  }
}

Status Output::Write(std::string_view b) {
  Put(b);
  return err_;
}

Status Output::Flush() {
  if (err_.ok() && !buf_.empty()) {
    put(buf_);
    buf_.clear();
  }
  return err_;
}

}  // namespace base
