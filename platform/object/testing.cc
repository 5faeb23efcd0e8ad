// Test helpers: small object files built byte by byte (testing.h).
#include "platform/object/testing.h"

#include <cstring>

namespace object::testing {

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v, bool big) {
  if (b.size() < at + 2) b.resize(at + 2);
  for (int i = 0; i < 2; i++) b[at + (big ? 1 - i : i)] = uint8_t(v >> (8 * i));
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v, bool big) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; i++) b[at + (big ? 3 - i : i)] = uint8_t(v >> (8 * i));
}
void Put64(std::vector<uint8_t>& b, size_t at, uint64_t v, bool big) {
  if (b.size() < at + 8) b.resize(at + 8);
  for (int i = 0; i < 8; i++) b[at + (big ? 7 - i : i)] = uint8_t(v >> (8 * i));
}

namespace {
void putBytes(std::vector<uint8_t>& b, size_t at, std::string_view s) {
  if (b.size() < at + s.size()) b.resize(at + s.size());
  std::memcpy(b.data() + at, s.data(), s.size());
}
}  // namespace

std::vector<uint8_t> XcoffObject(bool is64, std::string_view csectName, std::string_view contents) {
  const bool be = true;
  const size_t fh = is64 ? 24 : 20, sh = is64 ? 72 : 40;
  const size_t dataOff = fh + sh;
  const size_t symOff = dataOff + contents.size();
  const uint32_t nsyms = 4;  // C_FILE + aux, csect + aux
  std::vector<uint8_t> b(symOff + nsyms * 18, 0);
  Put16(b, 0, is64 ? 0x01F7 : 0x01DF, be);
  Put16(b, 2, 1, be);
  if (is64) {
    Put64(b, 8, symOff, be);
    Put32(b, 20, nsyms, be);
  } else {
    Put32(b, 8, uint32_t(symOff), be);
    Put32(b, 12, nsyms, be);
  }
  // Section header: .data at vaddr 0x1000.
  const uint64_t vaddr = 0x1000;
  putBytes(b, fh, ".data");
  if (is64) {
    Put64(b, fh + 8, vaddr, be);
    Put64(b, fh + 16, vaddr, be);
    Put64(b, fh + 24, contents.size(), be);
    Put64(b, fh + 32, dataOff, be);
    Put32(b, fh + 64, 0x40, be);
  } else {
    Put32(b, fh + 8, uint32_t(vaddr), be);
    Put32(b, fh + 12, uint32_t(vaddr), be);
    Put32(b, fh + 16, uint32_t(contents.size()), be);
    Put32(b, fh + 20, uint32_t(dataOff), be);
    Put32(b, fh + 36, 0x40, be);
  }
  putBytes(b, dataOff, contents);
  // String table: the file name and the csect name.
  std::string strtab(4, '\0');
  const uint32_t fileNameOff = uint32_t(strtab.size());
  strtab += "stampex.go";
  strtab += '\0';
  const uint32_t csectNameOff = uint32_t(strtab.size());
  strtab += csectName;
  strtab += '\0';
  // Symbol 0: C_FILE (103) with one auxiliary entry.
  size_t s = symOff;
  if (is64) {
    Put32(b, s + 8, fileNameOff, be);
  } else {
    Put32(b, s + 4, fileNameOff, be);
  }
  Put16(b, s + 12, uint16_t(-2), be);  // N_DEBUG
  b[s + 16] = 103;
  b[s + 17] = 1;
  if (is64) b[s + 18 + 17] = 252;  // AUX_FILE
  // Symbol 2: the csect, C_HIDEXT with its csect entry.
  s = symOff + 36;
  if (is64) {
    Put64(b, s, vaddr, be);
    Put32(b, s + 8, csectNameOff, be);
  } else {
    if (csectName.size() <= 8) {
      putBytes(b, s, csectName);
    } else {
      Put32(b, s + 4, csectNameOff, be);
    }
    Put32(b, s + 8, uint32_t(vaddr), be);
  }
  Put16(b, s + 12, 1, be);
  b[s + 16] = 107;
  b[s + 17] = 1;
  const size_t a = s + 18;
  Put32(b, a, uint32_t(contents.size()), be);
  b[a + 10] = 1 | (3 << 3);  // XTY_SD, 8-byte alignment
  b[a + 11] = 1;             // XMC_RO
  if (is64) b[a + 17] = 251;
  const size_t strOff = b.size();
  putBytes(b, strOff, strtab);
  Put32(b, strOff, uint32_t(strtab.size()), be);
  return b;
}

std::vector<uint8_t> MachoObject(bool is64, bool big,
                                 const std::vector<MachoSectionSpec>& sections) {
  const size_t hdr = is64 ? 32 : 28;
  const size_t segHdr = is64 ? 72 : 56, sectSize = is64 ? 80 : 68;
  const size_t cmdSize = segHdr + sections.size() * sectSize;
  std::vector<uint8_t> b(hdr + cmdSize, 0);
  Put32(b, 0, is64 ? 0xFEEDFACF : 0xFEEDFACE, big);
  Put32(b, 4, is64 ? 0x01000007 : 7, big);  // x86-64 / i386
  Put32(b, 12, 2, big);                     // MH_EXECUTE
  Put32(b, 16, 1, big);
  Put32(b, 20, uint32_t(cmdSize), big);
  size_t c = hdr;
  Put32(b, c, is64 ? 0x19 : 0x1, big);
  Put32(b, c + 4, uint32_t(cmdSize), big);
  putBytes(b, c + 8, "__TEXT");
  Put32(b, c + (is64 ? 64 : 48), uint32_t(sections.size()), big);
  size_t dataOff = b.size();
  for (size_t i = 0; i < sections.size(); i++) {
    const size_t s = c + segHdr + i * sectSize;
    putBytes(b, s, sections[i].name.substr(0, 16));
    putBytes(b, s + 16, "__TEXT");
    const auto& body = sections[i].contents;
    if (is64) {
      Put64(b, s + 32, 0x1000 + dataOff, big);
      Put64(b, s + 40, body.size(), big);
      Put32(b, s + 48, uint32_t(dataOff), big);
    } else {
      Put32(b, s + 32, uint32_t(0x1000 + dataOff), big);
      Put32(b, s + 36, uint32_t(body.size()), big);
      Put32(b, s + 40, uint32_t(dataOff), big);
    }
    putBytes(b, dataOff, body);
    dataOff += body.size();
  }
  return b;
}

}  // namespace object::testing
