// Test helper: builds a small signed Mach-O executable and verifies its page
// hashes (signed_macho.h).
#include "cmd/internal/stampex/signed_macho.h"

#include <algorithm>
#include <vector>

#include "platform/base/sha256.h"

namespace stampex::testing {
namespace {

uint32_t get32LE(std::string_view b, size_t at) {
  if (at + 4 > b.size()) return 0;
  uint32_t v = 0;
  for (int i = 3; i >= 0; i--) v = v << 8 | uint8_t(b[at + size_t(i)]);
  return v;
}
uint32_t get32BE(std::string_view b, size_t at) {
  if (at + 4 > b.size()) return 0;
  uint32_t v = 0;
  for (int i = 0; i < 4; i++) v = v << 8 | uint8_t(b[at + size_t(i)]);
  return v;
}
void put64LE(std::string& b, size_t at, uint64_t v) {
  Put32LE(b, at, uint32_t(v));
  Put32LE(b, at + 4, uint32_t(v >> 32));
}
void put64BE(std::string& b, size_t at, uint64_t v) {
  Put32BE(b, at, uint32_t(v >> 32));
  Put32BE(b, at + 4, uint32_t(v));
}

std::string sha256(std::string_view s) {
  auto d = base::Sha256::Of(std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
  return std::string(reinterpret_cast<const char*>(d.data()), d.size());
}

}  // namespace

void Put32LE(std::string& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, '\0');
  for (int i = 0; i < 4; i++) b[at + size_t(i)] = char(v >> (8 * i));
}
void Put32BE(std::string& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, '\0');
  for (int i = 0; i < 4; i++) b[at + size_t(3 - i)] = char(v >> (8 * i));
}

std::string SignedMacho(const SignedMachoSpec& spec, SignedMachoLayout* layout) {
  constexpr size_t hdr = 32, segCmd = 72 + 80, sigCmd = 16;
  std::string b(hdr + segCmd + sigCmd, '\0');
  Put32LE(b, 0, 0xfeedfacf);
  Put32LE(b, 4, 0x0100000c);  // arm64
  Put32LE(b, 12, 2);          // MH_EXECUTE
  Put32LE(b, 16, 2);
  Put32LE(b, 20, uint32_t(segCmd + sigCmd));
  size_t c = hdr;
  Put32LE(b, c, 0x19);
  Put32LE(b, c + 4, uint32_t(segCmd));
  b.replace(c + 8, 6, "__TEXT");
  Put32LE(b, c + 64, 1);
  const size_t textOff = 1024;
  const size_t s = c + 72;
  b.replace(s, 6, "__text");
  b.replace(s + 16, 6, "__TEXT");
  put64LE(b, s + 32, 0x100000000 + textOff);
  put64LE(b, s + 40, spec.text.size());
  Put32LE(b, s + 48, uint32_t(textOff));
  const size_t sc = hdr + segCmd;
  Put32LE(b, sc, 0x1d);
  Put32LE(b, sc + 4, sigCmd);

  b.resize(textOff, '\0');
  b += spec.text;
  b.append(spec.textPad, '\0');
  const size_t sigOff = (b.size() + 15) & ~size_t(15);
  b.resize(sigOff, '\0');

  // SuperBlob: the index, then the CodeDirectory, the alternate one and the
  // CMS blob when asked for.
  const std::string ident("a.out\0", 6);
  const size_t hashOffset = 88 + ident.size();
  auto directory = [&](uint8_t pageShift) {
    const size_t pageSize = size_t(1) << pageShift;
    const uint32_t nSlots = uint32_t((sigOff + pageSize - 1) / pageSize);
    std::string cd;
    Put32BE(cd, 0, 0xfade0c02);
    Put32BE(cd, 4, uint32_t(hashOffset + nSlots * 32));
    Put32BE(cd, 8, 0x20400);
    Put32BE(cd, 12, spec.cdFlags);
    Put32BE(cd, 16, uint32_t(hashOffset));
    Put32BE(cd, 20, 88);
    Put32BE(cd, 24, 0);
    Put32BE(cd, 28, nSlots);
    Put32BE(cd, 32, uint32_t(sigOff));
    cd.resize(88, '\0');
    cd[36] = 32;  // hashSize
    cd[37] = 2;   // SHA-256
    cd[39] = char(pageShift);
    put64BE(cd, 72, sigOff);  // execSegLimit
    put64BE(cd, 80, 1);       // execSegFlags: main binary
    cd += ident;
    cd.append(size_t(nSlots) * 32, '\0');  // hashed below, once the command is filled in
    return cd;
  };
  std::string cms = "\xfa\xde\x0b\x01" + std::string(4, '\0') + "certificate!";
  Put32BE(cms, 4, uint32_t(cms.size()));
  struct Blob {
    uint32_t type;
    std::string bytes;
    uint8_t pageShift;  // of a directory; 0 for another blob
  };
  std::vector<Blob> blobs = {{0, directory(12), 12}};
  if (spec.alternatePageShift) {
    blobs.push_back({0x1000, directory(spec.alternatePageShift), spec.alternatePageShift});
  }
  if (spec.certificate) blobs.push_back({0x10000, cms, 0});
  std::string sig;
  Put32BE(sig, 0, 0xfade0cc0);
  Put32BE(sig, 8, uint32_t(blobs.size()));
  sig.resize(12 + 8 * blobs.size(), '\0');
  std::vector<size_t> at;
  for (size_t i = 0; i < blobs.size(); i++) {
    Put32BE(sig, 12 + 8 * i, blobs[i].type);
    Put32BE(sig, 16 + 8 * i, uint32_t(sig.size()));
    at.push_back(sig.size());
    sig += blobs[i].bytes;
  }
  Put32BE(sig, 4, uint32_t(sig.size()));
  Put32LE(b, sc + 8, uint32_t(sigOff));
  Put32LE(b, sc + 12, uint32_t(sig.size()));
  for (size_t i = 0; i < blobs.size(); i++) {
    if (!blobs[i].pageShift) continue;
    const size_t pageSize = size_t(1) << blobs[i].pageShift;
    for (size_t p = 0; p < sigOff; p += pageSize) {
      sig.replace(at[i] + hashOffset + (p / pageSize) * 32, 32,
                  sha256(std::string_view(b).substr(p, std::min(pageSize, sigOff - p))));
    }
  }
  const size_t cdAt = at[0];
  b += sig;
  if (layout) {
    layout->sigCmdOff = sc;
    layout->sigOff = sigOff;
    layout->sigSize = sig.size();
    layout->cdOff = sigOff + cdAt;
    layout->slotsOff = sigOff + cdAt + hashOffset;
    layout->textOff = textOff;
  }
  return b;
}

Range SignatureRange(std::string_view image) {
  if (get32LE(image, 0) != 0xfeedfacf) return {};
  const uint32_t ncmds = get32LE(image, 16);
  size_t at = 32;
  for (uint32_t i = 0; i < ncmds && at + 8 <= image.size(); i++) {
    const uint32_t cmd = get32LE(image, at), size = get32LE(image, at + 4);
    if (cmd == 0x1d) return Range{get32LE(image, at + 8), get32LE(image, at + 12)};
    if (size < 8) break;
    at += size;
  }
  return {};
}

std::string CheckPageHashes(std::string_view image) {
  const Range r = SignatureRange(image);
  if (r.size == 0 || r.off + r.size > image.size()) return "no signature in the file";
  const std::string_view sig = image.substr(r.off, r.size);
  if (get32BE(sig, 0) != 0xfade0cc0) return "no SuperBlob";
  const uint32_t count = get32BE(sig, 8);
  int checked = 0;
  for (uint32_t i = 0; i < count && 20 + 8 * i <= sig.size(); i++) {
    const uint32_t type = get32BE(sig, 12 + 8 * i), off = get32BE(sig, 16 + 8 * i);
    if (type != 0 && (type < 0x1000 || type > 0x1004)) continue;
    if (get32BE(sig, off) != 0xfade0c02) return "slot " + std::to_string(type) + ": no directory";
    const std::string_view cd = sig.substr(off);
    const uint32_t hashOffset = get32BE(cd, 16), nSlots = get32BE(cd, 28), limit = get32BE(cd, 32);
    if (uint8_t(cd[37]) != 2 || uint8_t(cd[36]) != 32) continue;
    const size_t page = size_t(1) << uint8_t(cd[39]);
    if (nSlots != (limit + page - 1) / page) return "slot count does not cover the code limit";
    for (uint32_t k = 0; k < nSlots; k++) {
      const size_t from = size_t(k) * page;
      const std::string want = sha256(image.substr(from, std::min<size_t>(page, limit - from)));
      if (cd.substr(hashOffset + 32 * k, 32) != want) {
        return "page " + std::to_string(k) + " does not match its hash";
      }
    }
    checked++;
  }
  return checked > 0 ? "" : "no SHA-256 directory";
}

}  // namespace stampex::testing
