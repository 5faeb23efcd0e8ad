// The file layer every unit reads files through: an owning descriptor, opens
// that wait for a FIFO's writer as cat does (for the files a user names) or
// never wait (for files met in a walk), a bounded whole-file read, and the
// error texts Go's os package prints ("open NAME: no such file or directory").
//
// All calls retry on EINTR and keep the real errno in their error text.
// Nothing here is shared state; an Fd is used by one thread at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/status.h"

namespace base {

// Status code of ReadFile's "file too large" error.
inline constexpr int ErrFileTooLarge = 60;

// The text Go gives the system error err: strerror's text with a lower-case
// first letter ("no such file or directory", "permission denied").
std::string ErrnoText(int err);

// op + " " + path + ": " + ErrnoText(err), Go's *PathError text.
Status PathError(std::string_view op, std::string_view path, int err);

// Owns a file descriptor and closes it on destruction; -1 when empty.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) reset(std::exchange(o.fd_, -1));
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Gives up ownership without closing.
  int release() { return std::exchange(fd_, -1); }
  // Closes the descriptor held (errors ignored) and takes fd.
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// Opens path with flags (O_CLOEXEC is added), as open(2) does: the open of a
// FIFO waits for its writer, and reads wait for data, as cat's do. With
// O_NONBLOCK in flags the open never waits and the descriptor stays
// non-blocking, which is what a walk over a source tree wants: the readers of
// regular files below then refuse whatever is not one.
// Errors: "open PATH: <errno text>".
Result<Fd> OpenFile(const std::string& path, int flags);

// Opens path as OpenFile does without O_NONBLOCK, except that the open itself
// never waits (a FIFO without a writer opens at once); reads then block as
// usual.
Result<Fd> OpenFileNoWait(const std::string& path, int flags);

// Reads the whole file at path, as cat reads it: a FIFO is waited for and read
// to its end. A file (or stream) longer than maxBytes is refused with "read
// PATH: file too large" (code ErrFileTooLarge) before more than maxBytes + 1
// bytes are held. Errors are path errors: "open PATH: ...", "read PATH: ...".
Result<std::string> ReadFile(const std::string& path, size_t maxBytes);

// Opens name inside the directory open as dirFd, as OpenFile does (which
// spares the system walking a long path for every file of a directory); with
// a negative dirFd it opens path. path names the file in errors.
Result<Fd> OpenFileAt(int dirFd, const std::string& name, const std::string& path, int flags);

// Reads the start of the regular file open as fd into out (replacing what out
// held; its capacity is kept, so a buffer reused from file to file allocates
// once): at most limit bytes, and never more than the size the file had when
// this began (a file that grows meanwhile is read to that size, one that
// shrinks to its end). *size, when given, gets that size. A file that is not
// regular is refused with "read PATH: not a regular file", so fd may have been
// opened with O_NONBLOCK kept (it changes nothing for a regular file and saves
// the two fcntl calls of clearing it).
Status ReadRegularPrefix(int fd, const std::string& path, size_t limit, std::string& out,
                         size_t* size = nullptr);

// The whole regular file open as fd into out, as ReadRegularPrefix reads it,
// refused with "read PATH: file too large" (code ErrFileTooLarge) before any
// read when it holds more than maxBytes.
Status ReadRegularFile(int fd, const std::string& path, size_t maxBytes, std::string& out);

// The whole regular file open as fd, read as ReadRegularFile reads it, into
// storage of the caller's: buffer(n) is called once, before any read, with the
// file's size n (not for an empty file) and returns room for n bytes. *out
// views the bytes read, fewer than n when the file shrank meanwhile.
Status ReadRegularFileInto(int fd, const std::string& path, size_t maxBytes,
                           const std::function<char*(size_t)>& buffer, std::string_view* out);

// Reads everything from fd into out (appending), refusing more than maxBytes
// in all; name is used for error texts as in ReadFile.
Status ReadAll(int fd, const std::string& name, size_t maxBytes, std::string& out);

}  // namespace base
