// The ELF reader on libelf (elf.h).
#include "platform/object/elf.h"

#include <gelf.h>
#include <libelf.h>

#include <utility>

namespace object {
namespace {

base::Status elfError() {
  const char* msg = elf_errmsg(-1);
  return base::Status::Error(std::string("elf: ") + (msg ? msg : "unknown error"));
}

bool initLibelf() {
  static const bool ok = elf_version(EV_CURRENT) != EV_NONE;
  return ok;
}

}  // namespace

// libelf's handle and the image it points into; the image must stay put while
// the handle lives, so both move together behind one pointer.
struct ElfFile::Handle {
  std::vector<uint8_t> image;
  Elf* elf = nullptr;
  ~Handle() {
    if (elf) elf_end(elf);
  }
};

ElfFile::ElfFile(ElfFile&&) noexcept = default;
ElfFile& ElfFile::operator=(ElfFile&&) noexcept = default;
ElfFile::~ElfFile() = default;

base::Result<ElfFile> ElfFile::Open(std::vector<uint8_t> image) {
  if (!initLibelf()) return base::Status::Error("elf: library version mismatch");
  if (image.size() < EI_NIDENT) return base::Status::Error("elf: file too short for an ELF header");
  ElfFile f;
  f.h_ = std::make_unique<Handle>();
  f.h_->image = std::move(image);
  auto& img = f.h_->image;
  f.h_->elf = elf_memory(reinterpret_cast<char*>(img.data()), img.size());
  Elf* elf = f.h_->elf;
  if (!elf) return elfError();
  if (elf_kind(elf) != ELF_K_ELF) return base::Status::Error("elf: not an ELF object");
  int cls = gelf_getclass(elf);
  if (cls != ELFCLASS32 && cls != ELFCLASS64) return base::Status::Error("elf: unknown ELF class");
  f.is64_ = cls == ELFCLASS64;
  GElf_Ehdr ehdr;
  if (!gelf_getehdr(elf, &ehdr)) return elfError();
  if (ehdr.e_ident[EI_DATA] == ELFDATA2MSB) {
    f.big_ = true;
  } else if (ehdr.e_ident[EI_DATA] != ELFDATA2LSB) {
    return base::Status::Error("elf: unknown ELF data encoding");
  }
  size_t phnum = 0;
  if (elf_getphdrnum(elf, &phnum) != 0) return elfError();
  // libelf loads the whole table on the first call and checks that it lies
  // inside the image.
  // An ELF32 program header is 32 bytes; a count the image cannot hold is
  // refused before anything is sized by it.
  if (phnum > f.h_->image.size() / 32)
    return base::Status::Error("elf: program header table lies outside the file");
  f.progs_.reserve(phnum);
  for (size_t i = 0; i < phnum; i++) {
    GElf_Phdr ph;
    if (!gelf_getphdr(elf, int(i), &ph)) return elfError();
    f.progs_.push_back(ElfProg{ph.p_type, ph.p_offset, ph.p_filesz, ph.p_align});
  }
  return f;
}

base::Result<std::string> ElfFile::SectionContents(std::string_view name) const {
  Elf* elf = h_->elf;
  size_t shstrndx = 0;
  if (elf_getshdrstrndx(elf, &shstrndx) != 0) return elfError();
  for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn; scn = elf_nextscn(elf, scn)) {
    GElf_Shdr sh;
    if (!gelf_getshdr(scn, &sh)) return elfError();
    const char* n = elf_strptr(elf, shstrndx, sh.sh_name);
    if (!n || name != n) continue;
    if (sh.sh_type == SHT_NOBITS) {
      return base::Status::Error("elf: section " + std::string(name) + " has no file contents");
    }
    Elf_Data* d = elf_rawdata(scn, nullptr);
    if (!d) return elfError();
    if (d->d_size == 0) return std::string();
    if (!d->d_buf) return base::Status::Error("elf: section " + std::string(name) + " has no data");
    return std::string(static_cast<const char*>(d->d_buf), d->d_size);
  }
  return base::Status::Error("elf: no section " + std::string(name), ErrNoSection);
}

}  // namespace object
