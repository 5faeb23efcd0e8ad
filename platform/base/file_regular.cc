// Reads of regular files sized at open: the source readers' part of the file
// layer (file.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/base/file.h"

namespace base {
namespace {

// The size of the regular file open as fd.
Result<size_t> regularSize(int fd, const std::string& path) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return PathError("read", path, errno);
  if (!S_ISREG(st.st_mode)) return Status::Error("read " + path + ": not a regular file");
  return static_cast<size_t>(st.st_size);
}

// Reads up to want bytes into p; fewer when the file ends first.
Result<size_t> readInto(int fd, const std::string& path, char* p, size_t want) {
  size_t got = 0;
  while (got < want) {
    ssize_t n = ::read(fd, p + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return PathError("read", path, errno);
    if (n == 0) break;  // the file shrank
    got += static_cast<size_t>(n);
  }
  return got;
}

Status readUpTo(int fd, const std::string& path, size_t want, std::string& out) {
  out.resize(want);
  Result<size_t> got = readInto(fd, path, out.data(), want);
  if (!got.ok()) {
    out.clear();
    return got.status();
  }
  out.resize(*got);
  return Status::OK();
}

}  // namespace

Result<Fd> OpenFileAt(int dirFd, const std::string& name, const std::string& path, int flags) {
  const bool at = dirFd >= 0;
  int fd;
  do {
    fd = ::openat(at ? dirFd : AT_FDCWD, at ? name.c_str() : path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return PathError("open", path, errno);
  return Fd(fd);
}

Result<Fd> OpenFileNoWait(const std::string& path, int flags) {
  Result<Fd> f = OpenFileAt(-1, path, path, flags | O_NONBLOCK);
  if (!f.ok() || (flags & O_NONBLOCK)) return f;
  int fl = ::fcntl(f->get(), F_GETFL);
  if (fl >= 0) (void)::fcntl(f->get(), F_SETFL, fl & ~O_NONBLOCK);
  return f;
}

Status ReadRegularPrefix(int fd, const std::string& path, size_t limit, std::string& out,
                         size_t* size) {
  Result<size_t> full = regularSize(fd, path);
  if (!full.ok()) return full.status();
  if (size != nullptr) *size = *full;
  return readUpTo(fd, path, std::min(limit, *full), out);
}

Status ReadRegularFile(int fd, const std::string& path, size_t maxBytes, std::string& out) {
  Result<size_t> full = regularSize(fd, path);
  if (!full.ok()) return full.status();
  if (*full > maxBytes) return Status::Error("read " + path + ": file too large", ErrFileTooLarge);
  return readUpTo(fd, path, *full, out);
}

Status ReadRegularFileInto(int fd, const std::string& path, size_t maxBytes,
                           const std::function<char*(size_t)>& buffer, std::string_view* out) {
  Result<size_t> full = regularSize(fd, path);
  if (!full.ok()) return full.status();
  if (*full > maxBytes) return Status::Error("read " + path + ": file too large", ErrFileTooLarge);
  char* p = *full > 0 ? buffer(*full) : nullptr;
  Result<size_t> got = readInto(fd, path, p, *full);
  if (!got.ok()) return got.status();
  *out = std::string_view(p, *got);
  return Status::OK();
}

}  // namespace base
