// libFuzzer target: ReadFile over arbitrary file contents. The input is put in
// an in-memory file that ReadFile opens by path, so every reader runs exactly
// as it does on disk.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cmd/internal/stampex/stampex.h"

namespace {

int memFile() {
  static const int fd = [] {
    int f = memfd_create("stampex-fuzz", 0);
    if (f < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    return f;
  }();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = memFile();
  if (ftruncate(fd, 0) != 0) std::abort();
  size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(fd, data + done, size - done, off_t(done));
    if (n <= 0) std::abort();
    done += size_t(n);
  }
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  (void)stampex::ReadFile(path);
  return 0;
}
