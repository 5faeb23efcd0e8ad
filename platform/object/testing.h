// Test helpers: small, well-formed object files built byte by byte, for tests
// of the readers and of the programs that use them. Not for production use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace object::testing {

// An XCOFF object (32- or 64-bit) with one .data section holding contents,
// a C_FILE symbol with an auxiliary entry, and a csect symbol named
// csectName (XTY_SD) that covers exactly contents.
std::vector<uint8_t> XcoffObject(bool is64, std::string_view csectName, std::string_view contents);

// A thin Mach-O file with one segment whose sections are given by name and
// contents, laid out after the load commands (the contents of each section at
// its file offset).
struct MachoSectionSpec {
  std::string name;
  std::string contents;
};
std::vector<uint8_t> MachoObject(bool is64, bool bigEndian,
                                 const std::vector<MachoSectionSpec>& sections);

// Big-endian / little-endian stores into a byte vector at a position.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v, bool big);
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v, bool big);
void Put64(std::vector<uint8_t>& b, size_t at, uint64_t v, bool big);

}  // namespace object::testing
