// Feeds arbitrary bytes to the go list stream decoder: it must return records
// or an error, never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cmd/api/listing_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  (void)api::decodeListing(in);
  return 0;
}
