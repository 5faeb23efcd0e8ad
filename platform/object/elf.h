// ELF file reader on elfutils libelf, over an image held in memory.
//
// An ElfFile owns its image; the program headers are decoded when it is
// opened, sections on demand. libelf checks every header offset and size
// against the image, so no read goes past it. An ElfFile is movable, not
// copyable, and may be used by one thread at a time; distinct files may be
// used from distinct threads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"

namespace object {

inline constexpr uint32_t PT_NOTE_TYPE = 4;

// Status code of SectionContents when no section has the name.
inline constexpr int ErrNoSection = 40;

struct ElfProg {
  uint32_t type = 0;
  uint64_t offset = 0;
  uint64_t filesz = 0;
  uint64_t align = 0;
};

class ElfFile {
 public:
  // Opens the image, which must begin with an ELF header of class 32 or 64.
  // Errors carry libelf's message after "elf: ".
  static base::Result<ElfFile> Open(std::vector<uint8_t> image);

  ElfFile(ElfFile&&) noexcept;
  ElfFile& operator=(ElfFile&&) noexcept;
  ~ElfFile();

  bool Is64() const { return is64_; }
  bool BigEndian() const { return big_; }
  // The program header table in file order.
  const std::vector<ElfProg>& Progs() const { return progs_; }
  // The bytes of the first section with the given name. Fails with code
  // ErrNoSection when there is none, and with another error when its bytes
  // are not in the file (SHT_NOBITS) or cannot be read.
  base::Result<std::string> SectionContents(std::string_view name) const;

 private:
  struct Handle;
  ElfFile() = default;
  std::unique_ptr<Handle> h_;
  bool is64_ = false;
  bool big_ = false;
  std::vector<ElfProg> progs_;
};

}  // namespace object
