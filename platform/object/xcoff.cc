// The XCOFF reader (xcoff.h).
#include "platform/object/xcoff.h"

#include <utility>

namespace object {
namespace {

constexpr uint16_t magic32 = 0x01DF;
constexpr uint16_t magic64 = 0x01F7;
constexpr uint8_t cExt = 2;
constexpr uint8_t cHidExt = 107;
constexpr uint8_t cWeakExt = 111;
constexpr uint8_t xtySD = 1;
constexpr uint8_t auxCsect = 251;
constexpr int64_t symEntSize = 18;
constexpr uint64_t maxTableBytes = 64 << 20;

base::Status fail(const std::string& msg) { return base::Status::Error("xcoff: " + msg); }

std::string cName(const uint8_t* p, size_t max) {
  size_t n = 0;
  while (n < max && p[n] != 0) n++;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// The NUL-terminated string at off in the string table (which counts its own
// 4-byte length field), or "" when off is outside it.
std::string tableString(const std::vector<uint8_t>& strtab, uint32_t off) {
  if (off < 4 || off >= strtab.size()) return std::string();
  return cName(strtab.data() + off, strtab.size() - off);
}

}  // namespace

base::Result<XcoffFile> OpenXcoff(ByteSource src) {
  const uint64_t size = src.size < 0 ? 0 : uint64_t(src.size);
  uint8_t fh[24];
  if (size < 20) return fail("file too short for a header");
  BASE_RETURN_IF_ERROR(ReadChecked(src, 0, std::span(fh, 20), "file header"));
  XcoffFile f;
  uint16_t magic = Load16(fh, true);
  if (magic == magic64) {
    f.is64 = true;
    if (size < 24) return fail("file too short for a header");
    BASE_RETURN_IF_ERROR(ReadChecked(src, 0, std::span(fh, 24), "file header"));
  } else if (magic != magic32) {
    return fail("invalid magic number");
  }
  uint16_t nscns = Load16(fh + 2, true);
  uint64_t symptr;
  uint32_t nsyms;
  uint16_t opthdr;
  if (f.is64) {
    symptr = Load64(fh + 8, true);
    opthdr = Load16(fh + 16, true);
    nsyms = Load32(fh + 20, true);
  } else {
    symptr = Load32(fh + 8, true);
    nsyms = Load32(fh + 12, true);
    opthdr = Load16(fh + 16, true);
  }
  const uint64_t fhSize = f.is64 ? 24 : 20;
  const uint64_t shSize = f.is64 ? 72 : 40;

  // Section headers.
  const uint64_t shOff = fhSize + opthdr;
  if (!InRange(shOff, nscns * shSize, size)) return fail("section headers lie outside the file");
  std::vector<uint8_t> shdrs(nscns * shSize);
  BASE_RETURN_IF_ERROR(ReadChecked(src, int64_t(shOff), shdrs, "section headers"));
  for (uint16_t i = 0; i < nscns; i++) {
    const uint8_t* s = shdrs.data() + i * shSize;
    XcoffSection sec;
    sec.name = cName(s, 8);
    if (f.is64) {
      sec.vaddr = Load64(s + 16, true);
      sec.size = Load64(s + 24, true);
      sec.scnptr = Load64(s + 32, true);
      sec.flags = Load32(s + 64, true);
    } else {
      sec.vaddr = Load32(s + 12, true);
      sec.size = Load32(s + 16, true);
      sec.scnptr = Load32(s + 20, true);
      sec.flags = Load32(s + 36, true);
    }
    f.sections.push_back(std::move(sec));
  }

  // Symbol table and the string table right after it.
  if (symptr != 0 && nsyms != 0) {
    const uint64_t symBytes = uint64_t(nsyms) * symEntSize;
    if (!InRange(symptr, symBytes, size)) return fail("symbol table lies outside the file");
    if (symBytes > maxTableBytes) return fail("symbol table too large");
    std::vector<uint8_t> syms(symBytes);
    BASE_RETURN_IF_ERROR(ReadChecked(src, int64_t(symptr), syms, "symbol table"));
    std::vector<uint8_t> strtab;
    const uint64_t strOff = symptr + symBytes;
    if (InRange(strOff, 4, size)) {
      uint8_t lenBytes[4];
      BASE_RETURN_IF_ERROR(ReadChecked(src, int64_t(strOff), lenBytes, "string table"));
      uint32_t strLen = Load32(lenBytes, true);
      if (strLen > 4) {
        if (!InRange(strOff, strLen, size)) return fail("string table lies outside the file");
        if (strLen > maxTableBytes) return fail("string table too large");
        strtab.resize(strLen);
        BASE_RETURN_IF_ERROR(ReadChecked(src, int64_t(strOff), strtab, "string table"));
      }
    }
    for (uint32_t i = 0; i < nsyms;) {
      const uint8_t* e = syms.data() + uint64_t(i) * symEntSize;
      XcoffSymbol sym;
      if (f.is64) {
        sym.value = Load64(e, true);
        sym.name = tableString(strtab, Load32(e + 8, true));
      } else {
        if (Load32(e, true) == 0) {
          sym.name = tableString(strtab, Load32(e + 4, true));
        } else {
          sym.name = cName(e, 8);
        }
        sym.value = Load32(e + 8, true);
      }
      sym.scnum = int16_t(Load16(e + 12, true));
      sym.sclass = e[16];
      uint8_t numaux = e[17];
      if (numaux > nsyms - i - 1) return fail("auxiliary entries run past the symbol table");
      if (numaux > 0 && (sym.sclass == cExt || sym.sclass == cHidExt || sym.sclass == cWeakExt)) {
        // The csect entry is the last auxiliary entry; 64-bit files tag it.
        const uint8_t* a = e + numaux * symEntSize;
        if (f.is64) {
          for (uint8_t k = 1; k <= numaux; k++) {
            const uint8_t* cand = e + k * symEntSize;
            if (cand[17] == auxCsect) a = cand;
          }
        }
        sym.hasCsect = !f.is64 || a[17] == auxCsect;
        if (sym.hasCsect) {
          uint64_t len = Load32(a, true);
          if (f.is64) len |= uint64_t(Load32(a + 12, true)) << 32;
          sym.csectLen = len;
          sym.smtyp = a[10];
          sym.smclas = a[11];
        }
      }
      f.symbols.push_back(std::move(sym));
      i += 1 + numaux;
    }
  }
  f.src = std::move(src);
  return f;
}

base::Result<std::string> XcoffFile::CsectContents(std::string_view name) const {
  for (const auto& sym : symbols) {
    if (!sym.hasCsect || (sym.smtyp & 7) != xtySD || sym.name != name) continue;
    if (sym.scnum < 1 || size_t(sym.scnum) > sections.size()) {
      return fail("csect " + std::string(name) + " has no section");
    }
    const XcoffSection& sec = sections[size_t(sym.scnum) - 1];
    if (sym.value < sec.vaddr || !InRange(sym.value - sec.vaddr, sym.csectLen, sec.size)) {
      return fail("csect " + std::string(name) + " lies outside its section");
    }
    if (sec.scnptr == 0) return fail("section " + sec.name + " has no file contents");
    const uint64_t size = uint64_t(src.size);
    const uint64_t rel = sym.value - sec.vaddr;
    if (sec.scnptr > size || rel > size - sec.scnptr ||
        !InRange(sec.scnptr + rel, sym.csectLen, size)) {
      return fail("csect " + std::string(name) + " lies outside the file");
    }
    std::string out(sym.csectLen, '\0');
    BASE_RETURN_IF_ERROR(ReadChecked(src, int64_t(sec.scnptr + rel),
                                     std::span(reinterpret_cast<uint8_t*>(out.data()), out.size()),
                                     "csect"));
    return out;
  }
  return base::Status::Error("xcoff: no csect " + std::string(name), ErrNoCsect);
}

}  // namespace object
