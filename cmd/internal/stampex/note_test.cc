// Tests of the build ID readers for ELF, Mach-O and raw files, damaged ones
// included.
#include "cmd/internal/stampex/note.h"

#include <gtest/gtest.h>

#include "cmd/internal/stampex/stampex.h"
#include "cmd/internal/stampex/testing.h"
#include "platform/object/testing.h"

namespace stampex {
namespace {

using namespace stampex::testing;

struct Outcome {
  std::string id;
  std::string err;  // empty for success
};

Outcome readBytes(const fs::path& dir, std::string_view name, std::string_view data) {
  fs::path p = dir / std::string(name);
  WriteBytes(p, data);
  auto r = ReadFile(p.string());
  if (!r.ok()) return {"", r.status().message()};
  return {*r, ""};
}

class NoteTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = TempDir("note_test"); }
  fs::path dir_;
};

const std::string goID = "abcdefghijklmnopqrst/ABCDEFGHIJKLMNOPQRST";
const std::string gnuA(20, '\x11');
const std::string gnuB(20, '\x22');

TEST_F(NoteTest, ElfNotes) {
  const std::string goNote = Note(std::string("Go\0\0", 4), 4, goID);
  const std::string gnuNoteA = Note(std::string("GNU\0", 4), 3, gnuA);
  const std::string gnuNoteB = Note(std::string("GNU\0", 4), 3, gnuB);
  // A 16-byte note (no descriptor) that needs 4 bytes of padding when the
  // segment starts at 4 mod 8, and a 20-byte note that needs none there but
  // would get 4 if padding followed the segment's start.
  const std::string shortNote = Note(std::string("XYZ\0", 4), 9, "");
  const std::string twentyNote = Note(std::string("XYZ\0", 4), 9, "1234");
  struct Case {
    const char* what;
    std::string file;
    std::string want;
    std::string err;
  } cases[] = {
      {"GNU then Go", ElfWithNotes(true, false, {{0x200, 4, gnuNoteA + goNote}}), goID, ""},
      {"Go then GNU", ElfWithNotes(true, false, {{0x200, 4, goNote + gnuNoteA}}), goID, ""},
      {"Go in a later segment",
       ElfWithNotes(true, false, {{0x200, 4, gnuNoteA}, {0x400, 4, goNote}}), goID, ""},
      {"only GNU notes: the last", ElfWithNotes(true, false, {{0x200, 4, gnuNoteA + gnuNoteB}}),
       gnuB, ""},
      {"GNU notes in two segments",
       ElfWithNotes(true, false, {{0x200, 4, gnuNoteB}, {0x300, 4, gnuNoteA}}), gnuA, ""},
      {"32-bit big-endian",
       ElfWithNotes(false, true, {{0x100, 4, Note(std::string("Go\0\0", 4), 4, goID, true)}}), goID,
       ""},
      {"align 8 at 4 mod 8, padded by absolute offset",
       ElfWithNotes(true, false, {{0x1004, 8, shortNote + std::string(4, '\0') + goNote}}), goID,
       ""},
      {"align 8 at 4 mod 8, no padding by absolute offset",
       ElfWithNotes(true, false, {{0x1004, 8, twentyNote + goNote}}), goID, ""},
      {"align 0 is no alignment", ElfWithNotes(true, false, {{0x202, 0, shortNote + goNote}}), goID,
       ""},
      {"align not a power of two ends the segment",
       ElfWithNotes(true, false, {{0x200, 12, shortNote + goNote}}), "", ""},
      {"segment ending exactly at 32768",
       ElfWithNotes(true, false, {{32768 - goNote.size(), 4, goNote}}), goID, ""},
      {"segment ending just before 32768",
       ElfWithNotes(true, false, {{32767 - goNote.size(), 4, goNote}}), goID, ""},
      {"segment beyond the prefix", ElfWithNotes(true, false, {{100000, 4, gnuNoteA + goNote}}),
       goID, ""},
      {"no notes", ElfWithNotes(true, false, {}, 4096), "", ""},
      {"note descriptor larger than the segment",
       ElfWithNotes(true, false,
                    {{0x200, 4, Note(std::string("Go\0\0", 4), 4, goID).substr(0, 30)}}),
       "", ""},
  };
  for (const auto& c : cases) {
    Outcome got = readBytes(dir_, "elf", c.file);
    EXPECT_EQ(got.err, c.err) << c.what;
    EXPECT_EQ(got.id, c.want) << c.what;
  }
}

TEST_F(NoteTest, ElfNoteSegmentsOutsideTheFile) {
  const std::string goNote = Note(std::string("Go\0\0", 4), 4, goID);
  // Cut the file inside the segment: the read meets the end of the file.
  std::string cut = ElfWithNotes(true, false, {{40000, 4, goNote}}).substr(0, 40010);
  EXPECT_EQ(readBytes(dir_, "cut", cut).err, "unexpected EOF");
  std::string past = ElfWithNotes(true, false, {{40000, 4, goNote}}).substr(0, 36000);
  EXPECT_EQ(readBytes(dir_, "past", past).err, "EOF");

  // A declared size larger than the file, or than any real note segment, is
  // refused with a clear cause before anything is sized by it.
  auto withSize = [&](uint64_t filesz) {
    std::string f = ElfWithNotes(true, false, {{40000, 4, goNote}}, 2u << 20);
    for (int i = 0; i < 8; i++) f[64 + 32 + i] = char(filesz >> (8 * i));
    return f;
  };
  EXPECT_EQ(readBytes(dir_, "F", withSize(uint64_t(1) << 40)).err,
            "parse " + (dir_ / "F").string() +
                ": note segment of 1099511627776 bytes is larger than the file");
  EXPECT_EQ(readBytes(dir_, "F", withSize(1u << 21)).err,
            "parse " + (dir_ / "F").string() +
                ": note segment of 2097152 bytes exceeds the limit of 1048576 bytes");
  // Within both bounds the segment is read from the file.
  EXPECT_EQ(readBytes(dir_, "F", withSize(64)).id, goID);
}

// No section header is consulted: a file whose section header table is
// garbage (inside the prefix or past it, with any count and string-table
// index) still gives its Go note.
TEST_F(NoteTest, ElfSectionHeadersAreNeverRead) {
  for (bool is64 : {false, true}) {
    for (bool big : {false, true}) {
      for (uint64_t shoff : {uint64_t(0x400), uint64_t(20000), uint64_t(40000)}) {
        for (uint16_t shnum : {uint16_t(0), uint16_t(7)}) {
          std::string f = ElfWithNotes(
              is64, big, {{0x100, 4, Note(std::string("Go\0\0", 4), 4, goID, big)}}, 50000);
          // 0xff bytes where the table is said to be.
          f.replace(shoff, 256, std::string(256, '\xff'));
          auto put = [&](size_t at, uint64_t v, int n) {
            for (int i = 0; i < n; i++) f[at + size_t(big ? n - 1 - i : i)] = char(v >> (8 * i));
          };
          put(is64 ? 40 : 32, shoff, is64 ? 8 : 4);  // e_shoff
          put(is64 ? 60 : 48, shnum, 2);             // e_shnum
          put(is64 ? 62 : 50, 3, 2);                 // e_shstrndx
          EXPECT_EQ(readBytes(dir_, "garbage-sh", f).id, goID)
              << is64 << big << " " << shoff << " " << shnum;
        }
      }
    }
  }
  // A real executable with its table overwritten.
  const Fixtures& fx = BuildFixtures();
  ASSERT_TRUE(fx.ok) << fx.error;
  std::string exe = ReadBytes(fx.exe.at("linux/amd64"));
  uint64_t shoff = 0;
  for (int i = 7; i >= 0; i--) shoff = shoff << 8 | uint8_t(exe[40 + size_t(i)]);
  const size_t shnum = uint8_t(exe[60]) | size_t(uint8_t(exe[61])) << 8;
  ASSERT_LE(shoff + shnum * 64, exe.size());
  exe.replace(shoff, shnum * 64, std::string(shnum * 64, '\xff'));
  EXPECT_EQ(readBytes(dir_, "garbage-exe", exe).id, ReadelfNote(fx.exe.at("linux/amd64"), "Go"));
}

TEST_F(NoteTest, RawMarkers) {
  const std::string id = "raw/marker/id";
  const std::string marker = RawMarker("\"" + id + "\"");
  auto at = [](size_t off, std::string_view m, size_t total) {
    std::string b(std::max(total, off + m.size()), 'x');
    b.replace(off, m.size(), m);
    return b;
  };
  struct Case {
    const char* what;
    std::string file;
    std::string want;
    std::string err;
  } cases[] = {
      {"near the start", at(100, marker, 1000), id, ""},
      {"escaped", at(0, RawMarker("\"a\\x41\\u00e9/\\\"q\\\"\""), 100), "aA\xc3\xa9/\"q\"", ""},
      {"ending exactly at 32768", at(32768 - marker.size(), marker, 40000), id, ""},
      {"beyond 32768", at(32768, marker, 40000), "", ""},
      {"prefix cut by 32768", at(32768 - 8, marker, 40000), "", ""},
      {"end marker beyond 32768", at(32768 - 16 - id.size() / 2, marker, 40000), "",
       "parse F: malformed object file"},
      {"end marker missing", at(10, marker.substr(0, marker.size() - 4), 100), "",
       "parse F: malformed object file"},
      {"literal bytes that are not UTF-8 read as U+FFFD",
       at(10, RawMarker("\"a\xff/b\\xff\""), 100), "a\xef\xbf\xbd/b\xff", ""},
      {"quoted text that does not unquote", at(10, RawMarker("\"a\\qb\""), 100), "",
       "parse F: malformed object file"},
      {"no marker", std::string(5000, 'y'), "", ""},
      {"eight bytes", "12345678", "", ""},
      {"seven bytes", "1234567", "", "EOF"},
      {"empty", "", "", "EOF"},
  };
  for (const auto& c : cases) {
    Outcome got = readBytes(dir_, "F", c.file);
    std::string err = got.err;
    const std::string path = (dir_ / "F").string();
    if (size_t p = err.find(path); p != std::string::npos) err.replace(p, path.size(), "F");
    EXPECT_EQ(err, c.err) << c.what;
    EXPECT_EQ(got.id, c.want) << c.what;
  }
}

TEST_F(NoteTest, MachoFiles) {
  using object::testing::MachoObject;
  const std::string id = "macho/text/id";
  const std::string marker = RawMarker("\"" + id + "\"");
  auto str = [](const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); };
  const std::string pad40k(40000, '\0');
  struct Case {
    const char* what;
    std::string file;
    std::string want;
    std::string err;
  } cases[] = {
      {"marker in the prefix", str(MachoObject(true, false, {{"__text", "code" + marker}})), id,
       ""},
      {"marker in __text beyond the prefix",
       str(MachoObject(true, false, {{"__pad", pad40k}, {"__text", marker + "code"}})), id, ""},
      {"32-bit big-endian", str(MachoObject(false, true, {{"__pad", pad40k}, {"__text", marker}})),
       id, ""},
      {"no marker anywhere", str(MachoObject(true, false, {{"__pad", pad40k}, {"__text", "code"}})),
       "", ""},
      {"no __text", str(MachoObject(true, false, {{"__pad", pad40k}, {"__data", marker}})), "",
       "parse F: cannot find __text section"},
      {"marker start in __text, end past 32768 bytes of it",
       str(MachoObject(true, false,
                       {{"__pad", pad40k}, {"__text", std::string(32744, 'c') + marker}})),
       "", "parse F: malformed object file"},
      {"bad load commands", str(MachoObject(true, false, {{"__text", "x"}})).substr(0, 40), "",
       "parse F: macho: load commands lie outside the file"},
  };
  for (const auto& c : cases) {
    Outcome got = readBytes(dir_, "F", c.file);
    std::string err = got.err;
    const std::string path = (dir_ / "F").string();
    if (size_t p = err.find(path); p != std::string::npos) err.replace(p, path.size(), "F");
    EXPECT_EQ(err, c.err) << c.what;
    EXPECT_EQ(got.id, c.want) << c.what;
  }
  // __text that runs past the end of the file: the read error, unchanged.
  std::string cut =
      str(MachoObject(true, false, {{"__pad", pad40k}, {"__text", std::string(100, 'c')}}));
  EXPECT_EQ(readBytes(dir_, "F", cut.substr(0, cut.size() - 10)).err, "EOF");
}

}  // namespace
}  // namespace stampex
