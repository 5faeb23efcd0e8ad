// For the stampex fuzz targets: one in-memory file per process that holds the
// current input, opened by path exactly as a file on disk would be.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace stampex::fuzzing {

// Replaces the in-memory file's contents with data; returns its path. Aborts
// when the system refuses (the fuzz run is meaningless then).
inline const std::string& FillMemFile(std::span<const uint8_t> data, int* fdOut = nullptr) {
  static const int fd = [] {
    int f = memfd_create("stampex-fuzz", 0);
    if (f < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    return f;
  }();
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (ftruncate(fd, 0) != 0) std::abort();
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = pwrite(fd, data.data() + done, data.size() - done, off_t(done));
    if (n <= 0) std::abort();
    done += size_t(n);
  }
  if (fdOut) *fdOut = fd;
  return path;
}

}  // namespace stampex::fuzzing
