// A small Mach-O reader: the header, the segment load commands and their
// section headers, for thin 32- and 64-bit files in either byte order.
//
// Every count, offset and size taken from the file is checked against the
// source's size before it is used, so a hostile file can neither make the
// reader read outside it nor allocate more than it holds. The reader copies
// what it decodes and does not keep the source.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"
#include "platform/object/byte_source.h"

namespace object {

struct MachoSection {
  std::string name;     // sectname, up to 16 bytes
  std::string segment;  // segname, up to 16 bytes
  uint64_t addr = 0;
  uint64_t size = 0;
  uint32_t offset = 0;  // file offset of the contents
};

struct MachoFile {
  bool is64 = false;
  bool bigEndian = false;
  uint32_t cpu = 0;
  uint32_t fileType = 0;
  std::vector<MachoSection> sections;  // in load command order

  // The first section with the given name, or nullptr.
  const MachoSection* Section(std::string_view name) const;
};

// Decodes the header and load commands of src. Errors start with "macho: ".
base::Result<MachoFile> OpenMacho(const ByteSource& src);

}  // namespace object
