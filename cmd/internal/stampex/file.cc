#include "cmd/internal/stampex/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace stampex {

base::Status EOFError() { return base::Status::Error("EOF", ErrEOF); }
base::Status UnexpectedEOFError() {
  return base::Status::Error("unexpected EOF", ErrUnexpectedEOF);
}

base::Status File::opError(const char* op, int err) const {
  return base::PathError(op, name_, err);
}

base::Result<File> File::open(const std::string& name, int flags) {
  auto fd = base::OpenFileNoWait(name, flags);
  if (!fd.ok()) return fd.status();
  return File(std::move(fd).value(), name);
}

base::Result<File> File::OpenReadOnly(const std::string& name) { return open(name, O_RDONLY); }
base::Result<File> File::OpenWriteOnly(const std::string& name) { return open(name, O_WRONLY); }

base::Result<size_t> File::Read(std::span<uint8_t> buf) {
  if (!fd_.valid()) return opError("read", EBADF);
  while (true) {
    ssize_t n = ::read(fd_.get(), buf.data(), buf.size());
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
  if (!fd_.valid()) {
    r.err = opError("read", EBADF);
    return r;
  }
  if (off < 0) {
    r.err = base::Status::Error("readat " + name_ + ": negative offset");
    return r;
  }
  while (r.n < buf.size()) {
    ssize_t n = ::pread(fd_.get(), buf.data() + r.n, buf.size() - r.n, off + int64_t(r.n));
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
  if (!fd_.valid()) return opError("seek", EBADF);
  if (::lseek(fd_.get(), off, SEEK_SET) < 0) return opError("seek", errno);
  return base::Status::OK();
}

base::Status File::WriteAt(std::span<const uint8_t> data, int64_t off) {
  if (!fd_.valid()) return opError("write", EBADF);
  if (off < 0) return base::Status::Error("writeat " + name_ + ": negative offset");
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::pwrite(fd_.get(), data.data() + done, data.size() - done, off + int64_t(done));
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
  if (!fd_.valid()) return opError("stat", EBADF);
  if (::fstat(fd_.get(), &st) != 0) return opError("stat", errno);
  return int64_t(st.st_size);
}

base::Status File::Close() {
  if (!fd_.valid()) return opError("close", EBADF);
  const int fd = fd_.release();
  if (::close(fd) != 0 && errno != EINTR) return opError("close", errno);
  return base::Status::OK();
}

}  // namespace stampex
