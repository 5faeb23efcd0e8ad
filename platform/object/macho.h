// A small Mach-O reader: the header, the segment load commands and their
// section headers, and the code signature commands, for thin 32- and 64-bit
// files in either byte order.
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

// An LC_CODE_SIGNATURE command (a linkedit_data_command): the signature is
// the file's bytes [dataOff, dataOff + dataSize). The reader does not check
// the range; a command shorter than its 16 bytes is kept with cmdSize < 16
// and both fields 0, so that callers decide what such a file means.
struct MachoCodeSignature {
  uint32_t cmdSize = 0;
  uint32_t dataOff = 0;
  uint32_t dataSize = 0;
};

struct MachoFile {
  bool is64 = false;
  bool bigEndian = false;
  uint32_t cpu = 0;
  uint32_t fileType = 0;
  std::vector<MachoSection> sections;              // in load command order
  std::vector<MachoCodeSignature> codeSignatures;  // in load command order

  // The first section with the given name, or nullptr.
  const MachoSection* Section(std::string_view name) const;
};

// Decodes the header and load commands of src. Errors start with "macho: ".
base::Result<MachoFile> OpenMacho(const ByteSource& src);

}  // namespace object
