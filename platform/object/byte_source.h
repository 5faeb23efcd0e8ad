// Random-access byte sources for the object readers, and the fixed-width
// integer loads they share.
//
// A ByteSource is a bounded view of bytes that live elsewhere (a range of an
// open file, or a buffer in memory). It does not own what it reads from: the
// file or buffer must outlive every reader opened on the source. Readers never
// ask for bytes outside [0, size).
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <span>

#include "platform/base/status.h"

namespace object {

struct ByteSource {
  // Fills dst with the bytes at [off, off + dst.size()).
  // REQUIRES: 0 <= off and off + dst.size() <= size.
  std::function<base::Status(int64_t off, std::span<uint8_t> dst)> readAt;
  int64_t size = 0;
};

// A source over bytes held in memory. The bytes must outlive the source.
ByteSource MemorySource(std::span<const uint8_t> bytes);

// Reads dst.size() bytes at off, failing with a message naming what was read
// when the range does not lie inside the source.
base::Status ReadChecked(const ByteSource& src, int64_t off, std::span<uint8_t> dst,
                         const char* what);

// True when [off, off + n) lies inside [0, size), without overflow.
inline bool InRange(uint64_t off, uint64_t n, uint64_t size) {
  return off <= size && n <= size - off;
}

inline uint16_t Load16(const uint8_t* p, bool big) {
  return big ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
}
inline uint32_t Load32(const uint8_t* p, bool big) {
  return big ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
             : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
inline uint64_t Load64(const uint8_t* p, bool big) {
  uint64_t hi = Load32(big ? p : p + 4, big);
  uint64_t lo = Load32(big ? p + 4 : p, big);
  return hi << 32 | lo;
}

}  // namespace object
