// A small XCOFF reader (32- and 64-bit, always big-endian): the file header,
// the section headers, the symbol table with its csect auxiliary entries, and
// the contents of a csect by name.
//
// Every count, offset and size taken from the file is checked against the
// source's size before it is used; the symbol and string tables are read
// whole but are refused beyond a fixed cap. An XcoffFile keeps a copy of the
// ByteSource it was opened on, so whatever that source reads from must
// outlive the XcoffFile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"
#include "platform/object/byte_source.h"

namespace object {

// Status code of CsectContents when no csect has the name.
inline constexpr int ErrNoCsect = 41;

struct XcoffSection {
  std::string name;  // s_name, up to 8 bytes
  uint64_t vaddr = 0;
  uint64_t size = 0;
  uint64_t scnptr = 0;  // file offset of the raw data (0: none)
  uint32_t flags = 0;
};

struct XcoffSymbol {
  std::string name;
  uint64_t value = 0;
  int16_t scnum = 0;  // 1-based section number; 0 and negatives are special
  uint8_t sclass = 0;
  bool hasCsect = false;  // a csect auxiliary entry follows
  uint64_t csectLen = 0;  // x_scnlen
  uint8_t smtyp = 0;
  uint8_t smclas = 0;
};

struct XcoffFile {
  bool is64 = false;
  std::vector<XcoffSection> sections;
  std::vector<XcoffSymbol> symbols;  // primary entries only, in table order
  ByteSource src;

  // The bytes of the first section-definition csect (XTY_SD) with the given
  // name. Fails with code ErrNoCsect when there is none, and with another
  // error when its bytes do not lie inside its section and the file.
  base::Result<std::string> CsectContents(std::string_view name) const;
};

// Decodes the headers and the symbol table of src. Errors start with "xcoff: ".
base::Result<XcoffFile> OpenXcoff(ByteSource src);

}  // namespace object
