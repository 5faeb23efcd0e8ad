// Finds and classifies the code signature of a Mach-O file (codesign.h).
#include "cmd/internal/stampex/codesign.h"

#include <algorithm>
#include <cstring>

#include "cmd/internal/stampex/note.h"
#include "platform/base/sha256.h"
#include "platform/object/byte_source.h"
#include "platform/object/macho.h"

namespace stampex {
namespace {

constexpr uint32_t superBlobMagic = 0xfade0cc0;
constexpr uint32_t codeDirectoryMagic = 0xfade0c02;
constexpr uint32_t slotCodeDirectory = 0;
// Alternate CodeDirectories (other hash types) sit at these slots.
constexpr uint32_t slotAlternateFirst = 0x1000;
constexpr uint32_t slotAlternateLast = 0x1004;
constexpr uint32_t slotSignature = 0x10000;  // the CMS blob
constexpr uint32_t flagAdhoc = 0x2;
constexpr uint8_t hashSHA256 = 2;
// A blob is at least its magic and length.
constexpr uint32_t blobHeader = 8;
// Real page sizes are 4 KiB and 16 KiB; outside this range a page size is
// taken for damage rather than sizing buffers by it.
constexpr uint8_t minPageShift = 9;
constexpr uint8_t maxPageShift = 16;
// Pages are read and hashed this many bytes at a time (at least one page).
constexpr int64_t hashChunk = 1 << 20;

uint32_t be32(const uint8_t* p) { return object::Load32(p, true); }

// The header size a CodeDirectory of this version must at least have.
uint32_t directoryHeaderSize(uint32_t version) {
  if (version >= 0x20400) return 88;  // execSegBase, execSegLimit, execSegFlags
  if (version >= 0x20300) return 64;  // spare3, codeLimit64
  if (version >= 0x20200) return 52;  // teamOffset
  if (version >= 0x20100) return 48;  // scatterOffset
  return 44;
}

// The hash size each known hash type has (0 for an unknown type).
uint32_t hashSizeOf(uint8_t type) {
  switch (type) {
    case 1:  // SHA-1
    case 3:  // SHA-256 truncated to 20 bytes
      return 20;
    case 2:  // SHA-256
      return 32;
    case 4:  // SHA-384
      return 48;
    default:
      return 0;
  }
}

// What decides whether a directory can be renewed.
struct DirectoryKind {
  bool adhoc = false;
  bool sha256 = false;
  // Scatter vectors would name the pages some other way than one after the
  // other from the start of the file.
  bool scatter = false;
};

// Checks the CodeDirectory at blob[at, at + len) of a signature that begins
// at file offset sigOff, and fills dir and kind. False when a field does not
// hold.
bool parseDirectory(const std::vector<uint8_t>& blob, uint32_t at, uint32_t len, int64_t sigOff,
                    CodeDirectory* dir, DirectoryKind* kind) {
  const uint8_t* cd = blob.data() + at;
  if (be32(cd) != codeDirectoryMagic || len < 44) return false;
  const uint32_t version = be32(cd + 8);
  const uint32_t flags = be32(cd + 12);
  const uint32_t hashOffset = be32(cd + 16);
  const uint32_t nSpecialSlots = be32(cd + 24);
  const uint32_t nCodeSlots = be32(cd + 28);
  uint64_t codeLimit = be32(cd + 32);
  const uint8_t hashSize = cd[36];
  const uint8_t hashType = cd[37];
  const uint8_t pageShift = cd[39];
  const uint32_t header = directoryHeaderSize(version);
  if (len < header) return false;
  if (version >= 0x20300) {
    const uint64_t limit64 = object::Load64(cd + 56, true);
    if (limit64 != 0) codeLimit = limit64;
  }
  if (hashSizeOf(hashType) == 0 || hashSize != hashSizeOf(hashType)) return false;
  if (pageShift < minPageShift || pageShift > maxPageShift) return false;
  // The pages never cover the signature: hashing it would change it.
  if (codeLimit > uint64_t(sigOff)) return false;
  const uint64_t pageSize = uint64_t(1) << pageShift;
  if (nCodeSlots != (codeLimit + pageSize - 1) / pageSize) return false;
  // Special slots come just before hashOffset, after the header; the code
  // slots run from hashOffset and stay inside the directory.
  const uint64_t special = uint64_t(nSpecialSlots) * hashSize;
  if (hashOffset < header || hashOffset - header < special) return false;
  if (!object::InRange(hashOffset, uint64_t(nCodeSlots) * hashSize, len)) return false;
  kind->adhoc = (flags & flagAdhoc) != 0;
  kind->sha256 = hashType == hashSHA256;
  kind->scatter = version >= 0x20100 && be32(cd + 44) != 0;
  dir->slotsOff = sigOff + int64_t(at) + int64_t(hashOffset);
  dir->nCodeSlots = nCodeSlots;
  dir->pageSize = int64_t(pageSize);
  dir->codeLimit = int64_t(codeLimit);
  return true;
}

// Copies the parts of id written at matches that fall in buf, which holds
// the file's bytes from pos. *next is the first match not wholly before buf.
void patchIDs(std::span<uint8_t> buf, int64_t pos, const std::vector<int64_t>& matches,
              std::string_view id, size_t* next) {
  const int64_t len = int64_t(id.size());
  const int64_t end = pos + int64_t(buf.size());
  while (*next < matches.size() && matches[*next] + len <= pos) ++*next;
  for (size_t i = *next; i < matches.size() && matches[i] < end; i++) {
    const int64_t lo = std::max(matches[i], pos);
    const int64_t hi = std::min(matches[i] + len, end);
    std::memcpy(buf.data() + (lo - pos), id.data() + (lo - matches[i]), size_t(hi - lo));
  }
}

}  // namespace

base::Result<std::optional<CodeSignature>> FindCodeSignature(const std::string& name, File& f) {
  auto fileSize = f.Size();
  if (!fileSize.ok()) return fileSize.status();
  object::ByteSource src;
  src.size = *fileSize;
  src.readAt = [&f](int64_t off, std::span<uint8_t> dst) { return f.ReadAt(dst, off).err; };
  auto mf = object::OpenMacho(src);
  // Not a Mach-O file, or one whose load commands do not decode: its bytes
  // are hashed as they are, as for any other file.
  if (!mf.ok() || mf->codeSignatures.empty()) return std::optional<CodeSignature>();
  if (mf->codeSignatures.size() > 1) return malformedError(name);
  const object::MachoCodeSignature& cmd = mf->codeSignatures[0];
  if (cmd.cmdSize < 16) return malformedError(name);
  CodeSignature sig;
  sig.off = cmd.dataOff;
  sig.size = cmd.dataSize;
  if (sig.size < 12 ||
      !object::InRange(uint64_t(sig.off), uint64_t(sig.size), uint64_t(*fileSize))) {
    return malformedError(name);
  }

  // The signature is bounded by the file; the linker's is about 1/128 of it.
  std::vector<uint8_t> blob(size_t(sig.size));
  ReadResult r = f.ReadAt(blob, sig.off);
  if (!r.err.ok()) return r.err;
  if (be32(blob.data()) != superBlobMagic) return malformedError(name);
  const uint32_t length = be32(blob.data() + 4);
  const uint32_t count = be32(blob.data() + 8);
  if (length < 12 || length > blob.size()) return malformedError(name);
  const uint64_t indexEnd = 12 + uint64_t(count) * 8;
  if (indexEnd > length) return malformedError(name);

  struct Entry {
    uint32_t type, at, len;
  };
  std::vector<Entry> entries;
  entries.reserve(count);
  bool certificate = false;
  bool haveDirectory = false;
  for (uint32_t i = 0; i < count; i++) {
    const uint8_t* e = blob.data() + 12 + size_t(i) * 8;
    const uint32_t type = be32(e);
    const uint32_t at = be32(e + 4);
    if (at < indexEnd || !object::InRange(at, blobHeader, length)) return malformedError(name);
    const uint32_t len = be32(blob.data() + at + 4);
    if (len < blobHeader || !object::InRange(at, len, length)) return malformedError(name);
    if (type == slotSignature && len > blobHeader) certificate = true;
    if (type == slotCodeDirectory) {
      if (haveDirectory) return malformedError(name);
      haveDirectory = true;
    }
    entries.push_back(Entry{type, at, len});
  }
  if (!haveDirectory) return malformedError(name);
  if (certificate) {
    sig.notRenewable = "it carries a certificate";
    return std::optional<CodeSignature>(std::move(sig));
  }

  bool adhoc = true, sha256 = true, scatter = false;
  for (const Entry& e : entries) {
    const bool primary = e.type == slotCodeDirectory;
    if (!primary && (e.type < slotAlternateFirst || e.type > slotAlternateLast)) continue;
    CodeDirectory dir;
    DirectoryKind kind;
    if (!parseDirectory(blob, e.at, e.len, sig.off, &dir, &kind)) return malformedError(name);
    adhoc = adhoc && kind.adhoc;
    sha256 = sha256 && kind.sha256;
    scatter = scatter || kind.scatter;
    if (primary) {
      sig.directories.insert(sig.directories.begin(), dir);
    } else {
      sig.directories.push_back(dir);
    }
  }
  if (!adhoc) {
    sig.notRenewable = "it is not ad hoc";
  } else if (!sha256) {
    sig.notRenewable = "its page hashes are not SHA-256";
  } else if (scatter) {
    sig.notRenewable = "its pages are given by scatter vectors";
  }
  if (!sig.notRenewable.empty()) sig.directories.clear();
  return std::optional<CodeSignature>(std::move(sig));
}

base::Result<std::vector<Patch>> RenewedSlots(File& f, const CodeSignature& sig,
                                              const std::vector<int64_t>& matches,
                                              std::string_view id) {
  std::vector<Patch> out;
  base::Sha256 h;
  for (const CodeDirectory& dir : sig.directories) {
    Patch p;
    p.off = dir.slotsOff;
    p.bytes.resize(size_t(dir.nCodeSlots) * base::Sha256::Size);
    const int64_t chunk = std::max(dir.pageSize, hashChunk - hashChunk % dir.pageSize);
    std::vector<uint8_t> buf(size_t(std::min(chunk, std::max<int64_t>(dir.codeLimit, 1))));
    size_t next = 0;
    size_t slot = 0;
    for (int64_t pos = 0; pos < dir.codeLimit; pos += chunk) {
      const std::span<uint8_t> part(buf.data(), size_t(std::min(chunk, dir.codeLimit - pos)));
      ReadResult r = f.ReadAt(part, pos);
      if (!r.err.ok()) return r.err;
      patchIDs(part, pos, matches, id, &next);
      for (size_t at = 0; at < part.size(); at += size_t(dir.pageSize)) {
        h.Reset();
        h.Write(part.subspan(at, std::min(part.size() - at, size_t(dir.pageSize))));
        const base::Sha256::Digest d = h.Sum();
        std::memcpy(p.bytes.data() + slot * base::Sha256::Size, d.data(), d.size());
        slot++;
      }
    }
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace stampex
