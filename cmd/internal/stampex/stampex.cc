#include "cmd/internal/stampex/stampex.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <vector>

#include "cmd/internal/stampex/note.h"
#include "platform/base/quote.h"
#include "platform/base/unicode.h"
#include "platform/base/utf8.h"
#include "platform/object/byte_source.h"
#include "platform/object/elf.h"
#include "platform/object/xcoff.h"

namespace stampex {
namespace {

constexpr std::string_view bangArch = "!<arch>";
constexpr std::string_view pkgdef = "__.PKGDEF";
constexpr std::string_view goobject = "go object ";
constexpr std::string_view idLinePrefix = "build id ";

constexpr std::string_view archiveMagic = "!<arch>\n";
constexpr std::string_view bigArchiveMagic = "<bigaf>\n";

// The stamp member is a small object file (well under a KiB). A member
// declared longer than the file is read as far as the file goes, as a view of
// the member would be; more than this is refused, since the object readers
// keep several times a member's size in memory.
constexpr int64_t maxMemberBytes = 1 << 20;

std::string_view field(const uint8_t* hdr, size_t from, size_t to) {
  return std::string_view(reinterpret_cast<const char*>(hdr) + from, to - from);
}

// The Go package archive header: the ID on the fourth line, or nullopt when
// the header is not of that form (the caller then walks the members).
std::optional<std::string> goArchiveID(std::string_view data) {
  std::string_view lines[4];
  for (auto& line : lines) {
    size_t nl = data.find('\n');
    if (nl == std::string_view::npos) return std::nullopt;
    line = data.substr(0, nl);
    data.remove_prefix(nl + 1);
  }
  if (lines[0] != bangArch || !lines[1].starts_with(pkgdef) || !lines[2].starts_with(goobject)) {
    return std::nullopt;
  }
  if (!lines[3].starts_with(idLinePrefix)) return std::string();
  auto id = base::Unquote(lines[3].substr(idLinePrefix.size()));
  if (!id.ok()) return std::nullopt;
  return std::move(id).value();
}

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

}  // namespace

std::string_view trimSpace(std::string_view s) {
  while (!s.empty()) {
    auto d = base::utf8::DecodeRune(s);
    if (!base::unicode::IsSpace(d.rune) || (d.rune == base::utf8::RuneError && d.size == 1)) break;
    s.remove_prefix(size_t(d.size));
  }
  while (!s.empty()) {
    auto d = base::utf8::DecodeLastRune(s);
    if (!base::unicode::IsSpace(d.rune) || (d.rune == base::utf8::RuneError && d.size == 1)) break;
    s.remove_suffix(size_t(d.size));
  }
  return s;
}

std::optional<int64_t> parseInt(std::string_view s, int base, int bitSize) {
  bool neg = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  const bool base0 = base == 0;
  // Underscores may only separate digits (a base prefix counts as one).
  char last = '^';
  if (base0) {
    base = 10;
    if (s[0] == '0') {
      char b = s.size() >= 3 ? char(s[1] | 0x20) : 0;
      if (b == 'b' || b == 'o' || b == 'x') {
        base = b == 'b' ? 2 : b == 'o' ? 8 : 16;
        s.remove_prefix(2);
      } else {
        base = 8;
        s.remove_prefix(1);
      }
      last = '0';
    }
  }
  const uint64_t limit = (uint64_t(1) << (bitSize - 1)) - (neg ? 0 : 1);
  uint64_t v = 0;
  for (char c : s) {
    if (c == '_' && base0) {
      if (last != '0') return std::nullopt;
      last = '_';
      continue;
    }
    int d = digitValue(c);
    if (d >= base) return std::nullopt;
    last = '0';
    if (v > (limit - uint64_t(d)) / uint64_t(base)) return std::nullopt;
    v = v * uint64_t(base) + uint64_t(d);
  }
  if (last == '_') return std::nullopt;
  if (neg) return v == (uint64_t(1) << 63) ? std::numeric_limits<int64_t>::min() : -int64_t(v);
  return int64_t(v);
}

base::Result<std::string> ReadFile(const std::string& name) {
  auto opened = File::OpenReadOnly(name);
  if (!opened.ok()) return opened.status();
  File f = std::move(opened).value();  // closed by its destructor on every path
  return ReadFileFrom(name, f);
}

base::Result<std::string> ReadFileFrom(const std::string& name, File& f) {
  uint8_t magic[8];
  ReadResult r = f.ReadAt(magic, 0);
  if (!r.err.ok()) return r.err;
  std::string_view kind(reinterpret_cast<const char*>(magic), sizeof magic);
  if (kind == archiveMagic) {
    std::vector<uint8_t> buf(1024, 0);
    ReadResult hr = f.ReadFull(buf);
    if (!hr.err.ok() && hr.n == 0) return hr.err;
    auto id = goArchiveID(std::string_view(reinterpret_cast<const char*>(buf.data()), buf.size()));
    if (id) return std::move(*id);
    return readGccgoArchive(name, f);
  }
  if (kind == bigArchiveMagic) return readGccgoBigArchive(name, f);
  return readBinary(name, f);
}

base::Result<std::string> readGccgoArchive(const std::string& name, File& f) {
  auto fileSize = f.Size();
  if (!fileSize.ok()) return fileSize.status();
  int64_t off = 8;
  while (true) {
    BASE_RETURN_IF_ERROR(f.Seek(off));
    uint8_t hdr[60];
    ReadResult r = f.ReadFull(hdr);
    if (r.err.code() == ErrEOF) return std::string();
    if (!r.err.ok()) return r.err;
    auto size = parseInt(trimSpace(field(hdr, 48, 58)), 0, 64);
    // A negative size would move the walk backwards.
    if (!size || *size < 0) return malformedError(name);
    std::string_view memberName = trimSpace(field(hdr, 0, 16));
    const int64_t data = off + 60;
    if (memberName == "_stampex.o/") {
      // A file that grew since its size was taken, or a device whose size
      // reads as 0, can put data past fileSize.
      const int64_t avail = std::min(*size, std::max<int64_t>(*fileSize - data, 0));
      if (avail > maxMemberBytes) return malformedError(name);
      std::vector<uint8_t> member(static_cast<size_t>(avail));
      if (!f.ReadAt(member, data).err.ok()) return malformedError(name);
      auto ef = object::ElfFile::Open(std::move(member));
      if (!ef.ok()) return malformedError(name);
      auto id = ef->SectionContents(".go.stampex");
      if (!id.ok()) return malformedError(name);
      return std::move(id).value();
    }
    if (*size > std::numeric_limits<int64_t>::max() - data - 1) return malformedError(name);
    off = data + *size;
    if (off % 2 == 1) off++;
  }
}

base::Result<std::string> readGccgoBigArchive(const std::string& name, File& f) {
  auto fileSize = f.Size();
  if (!fileSize.ok()) return fileSize.status();
  BASE_RETURN_IF_ERROR(f.Seek(0));
  uint8_t fh[128];
  ReadResult r = f.ReadFull(fh);
  if (!r.err.ok()) return r.err;
  auto first = parseInt(trimSpace(field(fh, 68, 88)), 10, 64);
  if (!first) return malformedError(name);
  int64_t off = *first;
  // Members are at least a header long and do not overlap, so a chain longer
  // than the file could hold, or one that comes back to a member, is broken.
  std::unordered_set<int64_t> seen;
  const size_t maxMembers = size_t(*fileSize / 112) + 1;
  while (true) {
    if (off == 0) return std::string();
    // A negative offset is left to the seek, which refuses it.
    if (!seen.insert(off).second || seen.size() > maxMembers) return malformedError(name);
    BASE_RETURN_IF_ERROR(f.Seek(off));
    uint8_t hdr[112];
    r = f.ReadFull(hdr);
    if (!r.err.ok()) return r.err;
    auto namLen = parseInt(trimSpace(field(hdr, 108, 112)), 10, 32);
    if (!namLen) return malformedError(name);
    if (*namLen == 10) {
      uint8_t memberName[10];
      r = f.ReadFull(memberName);
      if (!r.err.ok()) return r.err;
      if (field(memberName, 0, 10) == "_stampex.o") {
        auto size = parseInt(trimSpace(field(hdr, 0, 20)), 10, 64);
        if (!size) return malformedError(name);
        int64_t data = off + 112 + *namLen + 2;  // off < file size: no overflow
        if (data % 2 == 1) data++;
        if (*size < 0) return malformedError(name);
        const int64_t avail = std::min(*size, std::max<int64_t>(*fileSize - data, 0));
        if (avail > maxMemberBytes) return malformedError(name);
        object::ByteSource src;
        src.size = avail;
        src.readAt = [&f, data](int64_t at, std::span<uint8_t> dst) {
          ReadResult rr = f.ReadAt(dst, data + at);
          return rr.err;
        };
        auto xf = object::OpenXcoff(std::move(src));
        if (!xf.ok()) return malformedError(name);
        auto id = xf->CsectContents(".go.stampex");
        if (!id.ok()) return malformedError(name);
        return std::move(id).value();
      }
    }
    auto next = parseInt(trimSpace(field(hdr, 20, 40)), 10, 64);
    if (!next) return malformedError(name);
    off = *next;
  }
}

}  // namespace stampex
