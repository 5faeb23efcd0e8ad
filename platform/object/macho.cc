// The Mach-O reader (macho.h).
#include "platform/object/macho.h"

#include <cstring>

namespace object {
namespace {

constexpr uint32_t lcSegment = 0x1;
constexpr uint32_t lcSegment64 = 0x19;
constexpr uint32_t lcCodeSignature = 0x1d;
// Load commands of real files are a few KiB; this keeps a hostile
// sizeofcmds from sizing a large buffer.
constexpr uint32_t maxCommandBytes = 16 << 20;

base::Status fail(const std::string& msg) { return base::Status::Error("macho: " + msg); }

std::string fixedName(const uint8_t* p) {
  size_t n = 0;
  while (n < 16 && p[n] != 0) n++;
  return std::string(reinterpret_cast<const char*>(p), n);
}

}  // namespace

const MachoSection* MachoFile::Section(std::string_view name) const {
  for (const auto& s : sections) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

base::Result<MachoFile> OpenMacho(const ByteSource& src) {
  uint8_t hdr[32];
  if (src.size < 28) return fail("file too short for a header");
  BASE_RETURN_IF_ERROR(ReadChecked(src, 0, std::span(hdr, 28), "header"));
  MachoFile f;
  uint32_t be = Load32(hdr, true);
  switch (be) {
    case 0xFEEDFACE:
      f.bigEndian = true;
      break;
    case 0xFEEDFACF:
      f.bigEndian = true;
      f.is64 = true;
      break;
    case 0xCEFAEDFE:
      break;
    case 0xCFFAEDFE:
      f.is64 = true;
      break;
    default:
      return fail("invalid magic number");
  }
  const bool big = f.bigEndian;
  f.cpu = Load32(hdr + 4, big);
  f.fileType = Load32(hdr + 12, big);
  uint32_t ncmds = Load32(hdr + 16, big);
  uint32_t sizeofcmds = Load32(hdr + 20, big);
  const int64_t hdrSize = f.is64 ? 32 : 28;
  if (!InRange(uint64_t(hdrSize), sizeofcmds, uint64_t(src.size))) {
    return fail("load commands lie outside the file");
  }
  if (sizeofcmds > maxCommandBytes) return fail("load commands too large");
  if (ncmds > sizeofcmds / 8) return fail("too many load commands");
  std::vector<uint8_t> cmds(sizeofcmds);
  BASE_RETURN_IF_ERROR(ReadChecked(src, hdrSize, cmds, "load commands"));

  size_t off = 0;
  for (uint32_t i = 0; i < ncmds; i++) {
    if (cmds.size() - off < 8) return fail("command block too small");
    const uint8_t* c = cmds.data() + off;
    uint32_t cmd = Load32(c, big);
    uint32_t size = Load32(c + 4, big);
    if (size < 8 || size > cmds.size() - off) return fail("invalid command size");
    if (cmd == lcCodeSignature) {
      MachoCodeSignature sig;
      sig.cmdSize = size;
      if (size >= 16) {
        sig.dataOff = Load32(c + 8, big);
        sig.dataSize = Load32(c + 12, big);
      }
      f.codeSignatures.push_back(sig);
    }
    if (cmd == lcSegment || cmd == lcSegment64) {
      const bool seg64 = cmd == lcSegment64;
      const size_t segHdr = seg64 ? 72 : 56;
      const size_t sectSize = seg64 ? 80 : 68;
      if (size < segHdr) return fail("segment command too small");
      uint32_t nsects = Load32(c + (seg64 ? 64 : 48), big);
      if (nsects > (size - segHdr) / sectSize) return fail("too many sections in segment");
      for (uint32_t j = 0; j < nsects; j++) {
        const uint8_t* s = c + segHdr + j * sectSize;
        MachoSection sec;
        sec.name = fixedName(s);
        sec.segment = fixedName(s + 16);
        if (seg64) {
          sec.addr = Load64(s + 32, big);
          sec.size = Load64(s + 40, big);
          sec.offset = Load32(s + 48, big);
        } else {
          sec.addr = Load32(s + 32, big);
          sec.size = Load32(s + 36, big);
          sec.offset = Load32(s + 40, big);
        }
        f.sections.push_back(std::move(sec));
      }
    }
    off += size;
  }
  return f;
}

}  // namespace object
