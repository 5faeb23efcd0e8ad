// Tests of the ELF reader against readelf and on damaged images.
#include "platform/object/elf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace object {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  EXPECT_EQ(pclose(p), 0) << cmd;
  return out;
}

class ElfTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* tmp = std::getenv("TEST_TMP");
    dir_ = fs::path(tmp ? tmp : fs::temp_directory_path().string()) / "object_elf_test";
    fs::create_directories(dir_);
    std::ofstream(dir_ / "main.c") << "int main(void) { return 0; }\n";
    std::ofstream(dir_ / "id.txt") << "abc/def\n";
    run("cd " + dir_.string() + " && gcc -Wl,--build-id -o main main.c && gcc -c -o main.o main.c" +
        " && objcopy --add-section .go.stampex=id.txt main.o stamped.o");
  }
  static fs::path dir_;
};
fs::path ElfTest::dir_;

// The program headers agree with readelf's listing of the same executable.
TEST_F(ElfTest, ProgramHeadersMatchReadelf) {
  auto f = ElfFile::Open(readAll(dir_ / "main"));
  ASSERT_TRUE(f.ok()) << f.status().message();
  EXPECT_TRUE(f->Is64());
  EXPECT_FALSE(f->BigEndian());
  const std::map<std::string, uint32_t> types = {{"PHDR", 6},
                                                 {"INTERP", 3},
                                                 {"LOAD", 1},
                                                 {"DYNAMIC", 2},
                                                 {"NOTE", 4},
                                                 {"TLS", 7},
                                                 {"GNU_EH_FRAME", 0x6474e550},
                                                 {"GNU_STACK", 0x6474e551},
                                                 {"GNU_RELRO", 0x6474e552},
                                                 {"GNU_PROPERTY", 0x6474e553}};
  std::istringstream listing(run("readelf -lW " + (dir_ / "main").string()));
  std::vector<ElfProg> want;
  std::string line;
  bool inTable = false;
  while (std::getline(listing, line)) {
    if (line.find("Type") != std::string::npos && line.find("Offset") != std::string::npos) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.empty()) break;
    std::istringstream fields(line);
    std::string type, off, va, pa, filesz, memsz, tok, last;
    fields >> type >> off >> va >> pa >> filesz >> memsz;
    if (!types.count(type)) continue;  // "[Requesting ...]" lines
    while (fields >> tok) last = tok;
    want.push_back({types.at(type), std::stoull(off, nullptr, 16), std::stoull(filesz, nullptr, 16),
                    std::stoull(last, nullptr, 16)});
  }
  ASSERT_EQ(f->Progs().size(), want.size());
  for (size_t i = 0; i < want.size(); i++) {
    EXPECT_EQ(f->Progs()[i].type, want[i].type) << i;
    EXPECT_EQ(f->Progs()[i].offset, want[i].offset) << i;
    EXPECT_EQ(f->Progs()[i].filesz, want[i].filesz) << i;
    EXPECT_EQ(f->Progs()[i].align, want[i].align) << i;
  }
}

TEST_F(ElfTest, SectionContentsByName) {
  auto f = ElfFile::Open(readAll(dir_ / "stamped.o"));
  ASSERT_TRUE(f.ok()) << f.status().message();
  auto id = f->SectionContents(".go.stampex");
  ASSERT_TRUE(id.ok()) << id.status().message();
  EXPECT_EQ(*id, "abc/def\n");
  auto missing = f->SectionContents(".go.nothere");
  EXPECT_EQ(missing.status().code(), ErrNoSection);
  auto bss = f->SectionContents(".bss");
  EXPECT_FALSE(bss.ok());
}

// Images cut at every header boundary, or with headers pointing outside the
// image, are refused or read without going past the image (ASan watches).
TEST_F(ElfTest, DamagedImages) {
  const auto whole = readAll(dir_ / "stamped.o");
  for (size_t n : {size_t(0), size_t(3), size_t(16), size_t(63), size_t(64), whole.size() / 2,
                   whole.size() - 1}) {
    SCOPED_TRACE(n);
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + n);
    auto f = ElfFile::Open(cut);
    // No file header, no file; past it, the section is either refused or
    // read whole and right, never from beyond the cut.
    if (n < 64) {
      EXPECT_FALSE(f.ok());
    }
    if (!f.ok()) continue;
    auto id = f->SectionContents(".go.stampex");
    if (id.ok()) {
      EXPECT_EQ(*id, "abc/def\n");
    }
  }
  std::vector<uint8_t> bad = whole;
  bad[0x28] = 0xff;  // e_shoff far past the end
  bad[0x2f] = 0x7f;
  auto f = ElfFile::Open(bad);
  if (f.ok()) {
    EXPECT_FALSE(f->SectionContents(".go.stampex").ok());
  }
  std::vector<uint8_t> many = readAll(dir_ / "main");
  many[0x38] = 0xff;  // e_phnum = 0x7fff
  many[0x39] = 0x7f;
  EXPECT_FALSE(ElfFile::Open(many).ok());
  EXPECT_FALSE(ElfFile::Open(std::vector<uint8_t>(64, 0)).ok());
}

}  // namespace
}  // namespace object
