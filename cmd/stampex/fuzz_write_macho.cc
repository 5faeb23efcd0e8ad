// libFuzzer target: the -w mode over arbitrary Mach-O files. The input, with
// a 64-bit Mach-O magic number put in front of it, is a file in memory that
// WriteID opens by path, as they would a file on disk. WriteID
// may change bytes but never the file's size.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmd/internal/stampex/fuzz_file.h"
#include "cmd/stampex/write_id.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  const uint8_t magic[4] = {0xcf, 0xfa, 0xed, 0xfe};
  for (size_t i = 0; i < 4 && i < file.size(); i++) file[i] = magic[i];
  int fd = -1;
  const std::string& path = stampex::fuzzing::FillMemFile(file, &fd);
  std::vector<std::string> warnings;
  (void)stampex::WriteID(path, warnings);
  struct stat st;
  if (fstat(fd, &st) != 0 || size_t(st.st_size) != file.size()) std::abort();
  return 0;
}
