// Checked standard output (output.h).
#include "platform/base/output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/base/file.h"

namespace base {

Status WriteAllTo(int fd, std::string_view b, std::string_view name) {
  while (!b.empty()) {
    ssize_t n = ::write(fd, b.data(), b.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return PathError("write", name, errno);
    }
    if (n == 0) return PathError("write", name, EIO);
    b.remove_prefix(static_cast<size_t>(n));
  }
  return Status::OK();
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

Status Output::put(std::string_view b) {
  if (err_.ok()) err_ = WriteAllTo(fd_, b, name_);
  return err_;
}

Status Output::Write(std::string_view b) {
  if (!err_.ok()) return err_;
  if (cap_ == 0) return put(b);
  while (!b.empty()) {
    if (buf_.empty() && b.size() >= cap_) return put(b);
    const size_t room = cap_ - buf_.size();
    const size_t n = b.size() < room ? b.size() : room;
    buf_.append(b.substr(0, n));
    b.remove_prefix(n);
    if (buf_.size() == cap_) {
      BASE_RETURN_IF_ERROR(put(buf_));
      buf_.clear();
    }
  }
  return err_;
}

Status Output::Flush() {
  if (!err_.ok() || buf_.empty()) return err_;
  Status st = put(buf_);
  buf_.clear();
  return st;
}

}  // namespace base
