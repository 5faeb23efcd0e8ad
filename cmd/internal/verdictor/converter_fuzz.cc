// Feeds arbitrary bytes to a converter in chunks chosen by the first input
// byte and checks the stream's promises.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmd/internal/verdictor/converter.h"
#include "cmd/internal/verdictor/stream_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t chunk = 1 + data[0] % 64;
  verdictor::Mode mode = (data[0] & 0x80) ? verdictor::Timestamp : 0;
  std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string> lines;
  auto c =
      verdictor::NewConverter([&lines](std::string_view l) { lines.emplace_back(l); }, "p", mode);
  for (size_t at = 0; at < input.size(); at += chunk)
    c->Write(std::string_view(input).substr(at, chunk));
  c->Close();
  std::string err = verdictor::checkStream(input, lines);
  if (!err.empty()) {
    std::fprintf(stderr, "%s\n", err.c_str());
    std::abort();
  }
  return 0;
}
