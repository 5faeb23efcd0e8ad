// The in-memory byte source and the checked reads of the object readers
// (byte_source.h).
#include "platform/object/byte_source.h"

#include <string>

namespace object {

ByteSource MemorySource(std::span<const uint8_t> bytes) {
  ByteSource src;
  src.size = int64_t(bytes.size());
  src.readAt = [bytes](int64_t off, std::span<uint8_t> dst) {
    std::memcpy(dst.data(), bytes.data() + off, dst.size());
    return base::Status::OK();
  };
  return src;
}

base::Status ReadChecked(const ByteSource& src, int64_t off, std::span<uint8_t> dst,
                         const char* what) {
  if (off < 0 || src.size < 0 || !InRange(uint64_t(off), dst.size(), uint64_t(src.size))) {
    return base::Status::Error(std::string(what) + " lies outside the file");
  }
  if (dst.empty()) return base::Status::OK();
  return src.readAt(off, dst);
}

}  // namespace object
