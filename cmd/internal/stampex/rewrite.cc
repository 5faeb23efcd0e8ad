#include "cmd/internal/stampex/rewrite.h"

#include <algorithm>
#include <cstring>

#include "cmd/internal/stampex/file.h"

namespace stampex {
namespace {

// Reads until buf is full or the stream ends; returns the count.
base::Result<size_t> readFull(const ReadFunc& r, std::span<uint8_t> buf) {
  size_t n = 0;
  while (n < buf.size()) {
    auto got = r(buf.subspan(n));
    if (!got.ok()) return got.status();
    if (*got == 0) break;
    n += *got;
  }
  return n;
}

}  // namespace

base::Result<FindResult> FindAndHash(const ReadFunc& r, std::string_view id, int64_t bufSize,
                                     ZeroRange zeroed) {
  if (id.empty()) return base::Status::Error("stampex.FindAndHash: no build ID to search for");
  if (bufSize == 0) bufSize = defaultBufSize;
  if (bufSize < 0 || uint64_t(bufSize) < id.size()) {
    return base::Status::Error("stampex.FindAndHash: buffer too small");
  }
  const size_t size = size_t(bufSize);
  const size_t tiny = (id.size() + 127) & ~size_t(127);
  std::vector<uint8_t> buf(tiny + size, 0);
  const std::vector<uint8_t> zeros(id.size(), 0);
  base::Sha256 h;
  FindResult out;
  // buf[start, ...) is neither hashed nor passed over as a copy of id; the
  // search resumes at from, which is past start only after a candidate inside
  // zeroed was passed by.
  size_t start = tiny;
  size_t from = tiny;
  int64_t offset = 0;
  uint8_t* const b = buf.data();
  const bool zeroing = zeroed.size > 0 && zeroed.off >= 0;
  const int64_t zeroEnd = zeroing ? zeroed.off + zeroed.size : 0;
  const auto inZeroed = [&](int64_t at, int64_t n) {
    return zeroing && at < zeroEnd && at + n > zeroed.off;
  };

  while (true) {
    auto n = readFull(r, std::span(buf).subspan(tiny, size));
    if (!n.ok()) return n.status();
    const size_t end = tiny + *n;
    if (inZeroed(offset, int64_t(*n))) {
      const int64_t lo = std::max(zeroed.off, offset);
      const int64_t hi = std::min(zeroEnd, offset + int64_t(*n));
      std::memset(b + tiny + (lo - offset), 0, size_t(hi - lo));
    }
    while (from < end) {
      const void* hit = memmem(b + from, end - from, id.data(), id.size());
      if (!hit) break;
      const size_t at = size_t(static_cast<const uint8_t*>(hit) - b);
      const int64_t pos = offset + int64_t(at) - int64_t(tiny);
      if (inZeroed(pos, int64_t(id.size()))) {
        from = at + 1;
        continue;
      }
      out.matches.push_back(pos);
      h.Write(std::span(b + start, at - start));
      h.Write(zeros);
      start = at + id.size();
      from = start;
    }
    if (*n < size) {
      if (start < end) h.Write(std::span(b + start, end - start));
      break;
    }
    if (start < size) {
      h.Write(std::span(b + start, size - start));
      start = size;
    }
    // Every candidate that begins before start was found or passed by; those
    // that begin in the last id.size() - 1 bytes are looked at again once the
    // next read completes them.
    from = std::max(from, start);
    std::memmove(b, b + size, tiny);
    start -= size;
    from -= size;
    offset += bufSize;
  }
  out.hash = h.Sum();
  return out;
}

base::Status Rewrite(const WriteAtFunc& w, const std::vector<int64_t>& pos, std::string_view id) {
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(id.data()), id.size());
  for (int64_t off : pos) {
    BASE_RETURN_IF_ERROR(w(bytes, off));
  }
  return base::Status::OK();
}

base::Status WriteAllOrNothing(const WriteAtFunc& w, const std::vector<Change>& changes) {
  for (size_t i = 0; i < changes.size(); i++) {
    base::Status err = w(changes[i].bytes, changes[i].off);
    if (err.ok()) continue;
    base::Status undo;
    for (size_t j = i + 1; j-- > 0;) {
      base::Status st = w(changes[j].old, changes[j].off);
      // The failed change may have written nothing, and its range may be
      // exactly what cannot be written (past a file size limit, say).
      if (!st.ok() && j != i && undo.ok()) undo = st;
    }
    if (undo.ok()) return err;
    return base::Status::Error(
        err.message() + "; putting back the bytes already written failed: " + undo.message());
  }
  return base::Status::OK();
}

}  // namespace stampex
