// Test helpers for Mach-O code signatures, written from the file format:
// a small signed executable built byte by byte, and a verifier of every page
// hash of a signature. Not for production use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace stampex::testing {

// Where the parts of a SignedMacho lie (file offsets).
struct SignedMachoLayout {
  size_t sigCmdOff = 0;  // the LC_CODE_SIGNATURE command
  size_t sigOff = 0;     // the SuperBlob
  size_t sigSize = 0;
  size_t cdOff = 0;  // the CodeDirectory
  size_t slotsOff = 0;
  size_t textOff = 0;  // the __text contents
};

struct SignedMachoSpec {
  std::string text;                // contents of __text (a raw marker, say)
  size_t textPad = 0;              // zero bytes after the text, before the signature
  uint32_t cdFlags = 0x20002;      // linker-signed | adhoc
  bool certificate = false;        // add a (dummy) non-empty CMS blob
  uint8_t alternatePageShift = 0;  // add an alternate SHA-256 directory (slot 0x1000)
};

// A thin 64-bit little-endian arm64 executable: header, LC_SEGMENT_64 __TEXT
// (one __text section), LC_CODE_SIGNATURE; the signature, a SuperBlob with a
// version 0x20400 CodeDirectory of 4 KiB SHA-256 pages over everything before
// it, is the last bytes of the file. layout->cdOff and slotsOff are those of
// the primary directory.
std::string SignedMacho(const SignedMachoSpec& spec, SignedMachoLayout* layout = nullptr);

// The signature range [off, off + size) that LC_CODE_SIGNATURE names; size 0
// when the image has none.
struct Range {
  size_t off = 0;
  size_t size = 0;
};
Range SignatureRange(std::string_view image);

// Checks every code slot of every SHA-256 CodeDirectory of the image's
// signature against the SHA-256 of its page. Empty when all verify (and at
// least one directory was checked); otherwise what is wrong.
std::string CheckPageHashes(std::string_view image);

// Stores in a string, growing it as needed.
void Put32LE(std::string& b, size_t at, uint32_t v);
void Put32BE(std::string& b, size_t at, uint32_t v);

}  // namespace stampex::testing
