// libFuzzer target: ReadFile over arbitrary file contents. The input is put in
// an in-memory file that ReadFile opens by path, so every reader runs exactly
// as it does on disk.
#include <cstdint>

#include "cmd/internal/stampex/fuzz_file.h"
#include "cmd/internal/stampex/stampex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)stampex::ReadFile(stampex::fuzzing::FillMemFile(std::span(data, size)));
  return 0;
}
