// The file layer: owning descriptors, non-blocking opens and bounded reads
// (file.h).
#include "platform/base/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace base {

std::string ErrnoText(int err) {
  std::string s = std::strerror(err);
  // Lower-case the first letter of a word, not of an acronym ("EOF").
  if (s.size() > 1 && s[0] >= 'A' && s[0] <= 'Z' && !(s[1] >= 'A' && s[1] <= 'Z')) {
    s[0] = char(s[0] - 'A' + 'a');
  }
  return s;
}

Status PathError(std::string_view op, std::string_view path, int err) {
  std::string msg(op);
  msg += ' ';
  msg += path;
  msg += ": ";
  msg += ErrnoText(err);
  return Status::Error(std::move(msg));
}

void Fd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

Result<Fd> OpenFile(const std::string& path, int flags) {
  return OpenFileAt(-1, path, path, flags);
}

Status ReadAll(int fd, const std::string& name, size_t maxBytes, std::string& out) {
  const size_t start = out.size();
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
      return Status::Error("read " + name + ": file too large", ErrFileTooLarge);
    }
    out.reserve(start + static_cast<size_t>(st.st_size));
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return PathError("read", name, errno);
    }
    if (n == 0) return Status::OK();
    if (out.size() - start + static_cast<size_t>(n) > maxBytes) {
      return Status::Error("read " + name + ": file too large", ErrFileTooLarge);
    }
    out.append(buf, static_cast<size_t>(n));
  }
}

Result<std::string> ReadFile(const std::string& path, size_t maxBytes) {
  Result<Fd> f = OpenFile(path, O_RDONLY);
  if (!f.ok()) return f.status();
  std::string data;
  BASE_RETURN_IF_ERROR(ReadAll(f->get(), path, maxBytes, data));
  return data;
}

}  // namespace base
