// Files for the stampex library and command: positional and sequential reads
// and writes over the shared file layer (platform/base/file.h), with error
// values worded as the Go toolchain words them ("open NAME: no such file or
// directory", "read NAME: ...", "EOF", "unexpected EOF"), since those texts
// reach the user unchanged.
//
// A File owns its descriptor and closes it when destroyed (ignoring errors);
// Close reports them. A File is used by one thread at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/base/file.h"
#include "platform/base/status.h"

namespace stampex {

// Status codes of the end-of-file results.
inline constexpr int ErrEOF = 50;            // "EOF": no byte before the end
inline constexpr int ErrUnexpectedEOF = 51;  // "unexpected EOF": a buffer cut short

base::Status EOFError();
base::Status UnexpectedEOFError();

// The bytes a read produced and how it ended. n counts valid bytes even when
// err is not OK.
struct ReadResult {
  size_t n = 0;
  base::Status err;
};

class File {
 public:
  // Opens name for reading only. A FIFO or device that would block on open
  // does not: the open itself never waits.
  static base::Result<File> OpenReadOnly(const std::string& name);
  // Opens an existing name for writing only, without creating or truncating.
  static base::Result<File> OpenWriteOnly(const std::string& name);

  File(File&& other) noexcept = default;
  File& operator=(File&& other) noexcept = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() = default;

  const std::string& Name() const { return name_; }
  // The descriptor, for calls this class does not wrap (fstat, flock); -1
  // once closed.
  int Descriptor() const { return fd_.get(); }

  // One read from the current position (0 bytes at the end, not an error).
  base::Result<size_t> Read(std::span<uint8_t> buf);
  // Reads from the current position until buf is full: err is OK when full,
  // ErrUnexpectedEOF when cut short, ErrEOF when nothing was left (for a
  // non-empty buf), or the read error.
  ReadResult ReadFull(std::span<uint8_t> buf);
  // Reads buf.size() bytes at off without moving the position; a range that
  // runs past the end gives ErrEOF with the bytes that were there.
  ReadResult ReadAt(std::span<uint8_t> buf, int64_t off);
  // Moves the position to the absolute offset off.
  base::Status Seek(int64_t off);
  // Writes all of data at off without moving the position.
  base::Status WriteAt(std::span<const uint8_t> data, int64_t off);
  // The current size of the file.
  base::Result<int64_t> Size();
  // Closes the descriptor; further use fails.
  base::Status Close();

 private:
  File(base::Fd fd, std::string name) : fd_(std::move(fd)), name_(std::move(name)) {}
  static base::Result<File> open(const std::string& name, int flags);
  base::Status opError(const char* op, int err) const;
  base::Fd fd_;
  std::string name_;
};

}  // namespace stampex
