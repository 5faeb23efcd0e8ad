// Locating every copy of a build ID in a stream while hashing the stream as if
// each copy were zeroed, and writing a replacement ID over those copies.
//
// FindAndHash reads its stream once, in order, with one buffer of about
// bufSize bytes; the hash does not depend on the ID's bytes, so rewriting an
// ID with the hash and hashing again gives the same hash. One byte range of
// the stream (a Mach-O code signature, which the pages it hashes cannot
// include) may be read as zeros and searched for no ID. WriteAllOrNothing
// makes a set of in-place changes whole or not at all. Reentrant.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/base/sha256.h"
#include "platform/base/status.h"

namespace stampex {

// One read from a stream into buf: the count (0 only at the end) or an error.
using ReadFunc = std::function<base::Result<size_t>(std::span<uint8_t> buf)>;
// Writes all of data at the offset, or fails.
using WriteAtFunc = std::function<base::Status(std::span<const uint8_t> data, int64_t off)>;

inline constexpr int64_t defaultBufSize = 31 * 1024;

// Stream bytes [off, off + size) that FindAndHash reads as zeros; size 0 for
// none.
struct ZeroRange {
  int64_t off = 0;
  int64_t size = 0;
};

struct FindResult {
  std::vector<int64_t> matches;  // ascending, non-overlapping
  base::Sha256::Digest hash{};
};

// Reads r to its end, returning the offsets of every copy of id and the
// SHA-256 of the stream with those copies zeroed. The bytes of zeroed are
// hashed as zeros, and no copy that overlaps them is reported. bufSize 0
// selects defaultBufSize. Errors: an empty id; bufSize below id's length
// ("stampex.FindAndHash: buffer too small"); a read error, unchanged.
base::Result<FindResult> FindAndHash(const ReadFunc& r, std::string_view id, int64_t bufSize,
                                     ZeroRange zeroed = {});

// Writes id at each offset in pos, in order, stopping at the first error.
// REQUIRES: id is as long as the text found at those offsets.
base::Status Rewrite(const WriteAtFunc& w, const std::vector<int64_t>& pos, std::string_view id);

// One in-place change: bytes to be written at off, over old.
// REQUIRES: old.size() == bytes.size().
struct Change {
  int64_t off = 0;
  std::vector<uint8_t> old;
  std::vector<uint8_t> bytes;
};

// Writes every change, in order. When a write fails, the old bytes are put
// back over that change (a write can fail half done) and every one before it,
// latest first, and the write's error is returned; if putting back fails too,
// its first error is added: "ERR; putting back the bytes already written
// failed: ERR2".
base::Status WriteAllOrNothing(const WriteAtFunc& w, const std::vector<Change>& changes);

}  // namespace stampex
