#include "cmd/internal/stampex/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace stampex {
namespace {

// Go spells system errors in lower case ("no such file or directory").
std::string errnoText(int err) {
  std::string s = std::strerror(err);
  if (s.size() > 1 && s[0] >= 'A' && s[0] <= 'Z' && !(s[1] >= 'A' && s[1] <= 'Z')) {
    s[0] = char(s[0] - 'A' + 'a');
  }
  return s;
}

}  // namespace

base::Status EOFError() { return base::Status::Error("EOF", ErrEOF); }
base::Status UnexpectedEOFError() {
  return base::Status::Error("unexpected EOF", ErrUnexpectedEOF);
}

base::Status File::opError(const char* op, int err) const {
  return base::Status::Error(std::string(op) + " " + name_ + ": " + errnoText(err));
}

base::Result<File> File::open(const std::string& name, int flags) {
  // O_NONBLOCK keeps a FIFO without a writer from blocking the open; it is
  // cleared at once so that reads behave normally.
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return base::Status::Error("open " + name + ": " + errnoText(errno));
  int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) (void)::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return File(fd, name);
}

base::Result<File> File::OpenReadOnly(const std::string& name) { return open(name, O_RDONLY); }
base::Result<File> File::OpenWriteOnly(const std::string& name) { return open(name, O_WRONLY); }

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
  }
  return *this;
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

base::Result<size_t> File::Read(std::span<uint8_t> buf) {
  if (fd_ < 0) return opError("read", EBADF);
  while (true) {
    ssize_t n = ::read(fd_, buf.data(), buf.size());
    if (n >= 0) return size_t(n);
    if (errno != EINTR) return opError("read", errno);
  }
}

ReadResult File::ReadFull(std::span<uint8_t> buf) {
  ReadResult r;
  while (r.n < buf.size()) {
    auto got = Read(buf.subspan(r.n));
    if (!got.ok()) {
      r.err = got.status();
      return r;
    }
    if (*got == 0) break;
    r.n += *got;
  }
  if (r.n < buf.size()) r.err = r.n == 0 ? EOFError() : UnexpectedEOFError();
  return r;
}

ReadResult File::ReadAt(std::span<uint8_t> buf, int64_t off) {
  ReadResult r;
  if (fd_ < 0) {
    r.err = opError("read", EBADF);
    return r;
  }
  if (off < 0) {
    r.err = base::Status::Error("readat " + name_ + ": negative offset");
    return r;
  }
  while (r.n < buf.size()) {
    ssize_t n = ::pread(fd_, buf.data() + r.n, buf.size() - r.n, off + int64_t(r.n));
    if (n < 0) {
      if (errno == EINTR) continue;
      r.err = opError("read", errno);
      return r;
    }
    if (n == 0) {
      r.err = EOFError();
      return r;
    }
    r.n += size_t(n);
  }
  return r;
}

base::Status File::Seek(int64_t off) {
  if (fd_ < 0) return opError("seek", EBADF);
  if (::lseek(fd_, off, SEEK_SET) < 0) return opError("seek", errno);
  return base::Status::OK();
}

base::Status File::WriteAt(std::span<const uint8_t> data, int64_t off) {
  if (fd_ < 0) return opError("write", EBADF);
  if (off < 0) return base::Status::Error("writeat " + name_ + ": negative offset");
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done, off + int64_t(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return opError("write", errno);
    }
    done += size_t(n);
  }
  return base::Status::OK();
}

base::Result<int64_t> File::Size() {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return opError("stat", fd_ < 0 ? EBADF : errno);
  return int64_t(st.st_size);
}

base::Status File::Close() {
  if (fd_ < 0) return opError("close", EBADF);
  int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && errno != EINTR) return opError("close", errno);
  return base::Status::OK();
}

}  // namespace stampex
