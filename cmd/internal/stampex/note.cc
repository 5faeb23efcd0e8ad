// Reads build IDs from ELF notes, Mach-O files and raw markers (note.h).
#include "cmd/internal/stampex/note.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/base/quote.h"
#include "platform/base/utf8.h"
#include "platform/object/byte_source.h"
#include "platform/object/elf.h"
#include "platform/object/macho.h"

namespace stampex {
namespace {

constexpr std::string_view goBuildPrefix("\xff Go build ID: \"", 16);
constexpr std::string_view goBuildEnd("\"\n \xff", 4);
constexpr std::string_view elfPrefix(
    "\x7f"
    "ELF",
    4);
constexpr std::string_view machoPrefixes[] = {
    std::string_view("\xfe\xed\xfa\xce", 4), std::string_view("\xfe\xed\xfa\xcf", 4),
    std::string_view("\xce\xfa\xed\xfe", 4), std::string_view("\xcf\xfa\xed\xfe", 4)};
constexpr std::string_view elfGoNote("Go\x00\x00", 4);
constexpr std::string_view elfGNUNote("GNU\x00", 4);

constexpr uint32_t goNoteTag = 4;
constexpr uint32_t gnuBuildIDTag = 3;
// Real note segments are a few hundred bytes; one read from beyond the prefix
// is refused above this size rather than sized by a hostile header.
constexpr uint64_t maxNoteSegment = 1 << 20;

std::string_view asText(std::span<const uint8_t> b) {
  return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
}

bool hasPrefix(std::span<const uint8_t> b, std::string_view p) {
  return b.size() >= p.size() && asText(b).substr(0, p.size()) == p;
}

}  // namespace

base::Status parseError(const std::string& name, std::string_view cause) {
  return base::Status::Error("parse " + name + ": " + std::string(cause));
}

base::Status malformedError(const std::string& name) { return parseError(name, errMalformed); }

base::Result<std::string> readBinary(const std::string& name, File& f) {
  std::vector<uint8_t> data(readSize, 0);
  ReadResult r = f.ReadFull(data);
  if (!r.err.ok() && r.err.code() != ErrUnexpectedEOF) return r.err;
  if (hasPrefix(data, elfPrefix)) return readELF(name, f, data);
  for (std::string_view p : machoPrefixes) {
    if (hasPrefix(data, p)) return readMacho(name, f, data);
  }
  return readRaw(name, data);
}

base::Result<std::string> readRaw(const std::string& name, std::span<const uint8_t> data) {
  std::string_view s = asText(data);
  size_t i = s.find(goBuildPrefix);
  if (i == std::string_view::npos) return std::string();
  size_t j = s.find(goBuildEnd, i + goBuildPrefix.size());
  if (j == std::string_view::npos) return malformedError(name);
  // From the opening quote (last byte of the prefix) to the closing quote
  // (first byte of the end marker).
  size_t open = i + goBuildPrefix.size() - 1;
  auto id = base::Unquote(s.substr(open, j + 1 - open));
  if (!id.ok()) return malformedError(name);
  return std::move(id).value();
}

base::Result<std::string> readELF(const std::string& name, File& f, std::vector<uint8_t>& data) {
  // Clear the section header offset, count and string-table index so that
  // the reader decodes only the file header and the program headers, all
  // inside the prefix. A zero count alone is not enough: with a non-zero
  // offset the reader takes the extended-numbering rule and reads the first
  // section header for the real count, so a damaged table would fail a file
  // whose notes are sound.
  if (data.size() > 63) {
    if (data[4] == 1) {
      std::fill(data.begin() + 32, data.begin() + 36, 0);  // e_shoff
      std::fill(data.begin() + 48, data.begin() + 52, 0);  // e_shnum, e_shstrndx
    } else if (data[4] == 2) {
      std::fill(data.begin() + 40, data.begin() + 48, 0);  // e_shoff
      std::fill(data.begin() + 60, data.begin() + 64, 0);  // e_shnum, e_shstrndx
    }
  }
  auto ef = object::ElfFile::Open(data);
  if (!ef.ok()) return parseError(name, ef.status().message());
  const bool big = ef->BigEndian();
  const uint64_t prefixLen = data.size();

  std::string gnu;
  for (const object::ElfProg& p : ef->Progs()) {
    if (p.type != object::PT_NOTE_TYPE || p.filesz < 16) continue;
    std::vector<uint8_t> fromFile;
    std::span<const uint8_t> note;
    if (p.offset < prefixLen && p.filesz < prefixLen - p.offset) {
      note = std::span<const uint8_t>(data).subspan(p.offset, p.filesz);
    } else {
      auto size = f.Size();
      if (!size.ok()) return size.status();
      if (p.filesz > uint64_t(*size)) {
        return parseError(
            name, "note segment of " + std::to_string(p.filesz) + " bytes is larger than the file");
      }
      if (p.filesz > maxNoteSegment) {
        return parseError(name, "note segment of " + std::to_string(p.filesz) +
                                    " bytes exceeds the limit of " +
                                    std::to_string(maxNoteSegment) + " bytes");
      }
      BASE_RETURN_IF_ERROR(f.Seek(int64_t(p.offset)));
      fromFile.resize(p.filesz);
      ReadResult r = f.ReadFull(fromFile);
      if (!r.err.ok()) return r.err;
      note = fromFile;
    }

    uint64_t off = p.offset;
    uint64_t filesz = p.filesz;
    while (filesz >= 16) {
      const uint64_t nameSize = object::Load32(note.data(), big);
      const uint64_t valSize = object::Load32(note.data() + 4, big);
      const uint32_t tag = object::Load32(note.data() + 8, big);
      std::string_view nname = asText(note.subspan(12, 4));
      const bool fits = nameSize == 4 && 16 + valSize <= note.size();
      if (fits && tag == goNoteTag && nname == elfGoNote) {
        return std::string(asText(note.subspan(16, valSize)));
      }
      if (fits && tag == gnuBuildIDTag && nname == elfGNUNote) {
        gnu = std::string(asText(note.subspan(16, valSize)));
      }
      uint64_t notesz = 12 + ((nameSize + 3) & ~uint64_t(3)) + ((valSize + 3) & ~uint64_t(3));
      if (filesz <= notesz) break;
      off += notesz;
      // The padding after a note follows the note's absolute file offset. An
      // alignment of 0 or 1 means none; one that is no power of two, or a
      // step past the segment's bytes, ends this segment's walk.
      const uint64_t align = p.align;
      if (align > 1) {
        if ((align & (align - 1)) != 0) break;
        if (off > std::numeric_limits<uint64_t>::max() - (align - 1)) break;
        const uint64_t aligned = (off + align - 1) & ~(align - 1);
        notesz += aligned - off;
        off = aligned;
      }
      if (notesz > filesz) break;
      filesz -= notesz;
      note = note.subspan(notesz);
    }
  }
  return gnu;
}

base::Result<std::string> readMacho(const std::string& name, File& f,
                                    std::span<const uint8_t> data) {
  auto raw = readRaw(name, data);
  if (raw.ok() && !raw->empty()) return raw;

  auto size = f.Size();
  if (!size.ok()) return size.status();
  object::ByteSource src;
  src.size = *size;
  src.readAt = [&f](int64_t off, std::span<uint8_t> dst) {
    ReadResult r = f.ReadAt(dst, off);
    return r.err;
  };
  auto mf = object::OpenMacho(src);
  if (!mf.ok()) return parseError(name, mf.status().message());
  const object::MachoSection* text = mf->Section("__text");
  if (!text) return parseError(name, "cannot find __text section");
  std::vector<uint8_t> buf(std::min<uint64_t>(text->size, readSize));
  ReadResult r = f.ReadAt(buf, text->offset);
  if (!r.err.ok()) return r.err;
  return readRaw(name, buf);
}

}  // namespace stampex
