// Test helpers for the stampex library and command: scratch directories,
// running programs, fixtures built with the installed Go toolchain and gcc,
// and crafted archives, ELF files and markers built byte by byte.
// Not for production use; the fixtures are built once per test program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace stampex::testing {

namespace fs = std::filesystem;

// A fresh, empty directory under TEST_TMP (or the system's temp directory),
// named after the test program and name.
fs::path TempDir(std::string_view name);

std::string ReadBytes(const fs::path& p);
void WriteBytes(const fs::path& p, std::string_view data);

// Runs a shell command line; captures both output streams.
struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};
RunResult RunShell(const std::string& commandLine);
// Quotes s for the shell.
std::string ShellQuote(std::string_view s);
// The built stampex program: $BIN_DIR/stampex, else build/bin/stampex.
std::string StampexProgram();
// Runs the stampex program with args (already quoted for the shell), bounded
// to 20 seconds.
RunResult RunStampex(const std::string& args);

// Programs built once: "linux/amd64", ... for every target of the tests, the
// package archive of a non-main package, a C executable with only a GNU
// build-id note, and a plain C object.
struct Fixtures {
  fs::path dir;
  std::map<std::string, fs::path> exe;  // by GOOS/GOARCH
  fs::path archive;                     // go build -o p.a of a non-main package
  std::string archiveID;                // its build ID, from go list -export
  fs::path cExe;                        // gcc -Wl,--build-id
  fs::path cObject;                     // gcc -c
  bool ok = false;
  std::string error;
};
const Fixtures& BuildFixtures();
inline const char* const kTargets[] = {"linux/amd64",  "linux/386",    "linux/arm64",
                                       "darwin/amd64", "darwin/arm64", "windows/amd64",
                                       "aix/ppc64"};

// cObject with a section .go.stampex holding id (objcopy --add-section).
std::string StampedObject(std::string_view id);

// An ar member: 60-byte header (size field sizeText, or the decimal size)
// and data, padded to an even length.
std::string ArMember(std::string_view name, std::string_view data, std::string_view sizeText = "");

// An AIX big archive of the given members; firstOffset replaces the
// first-member offset when not negative.
struct BigMember {
  std::string name;
  std::string data;
};
std::string BigArchive(const std::vector<BigMember>& members, int64_t firstOffset = -1);

// One ELF note record (name padded to 4, descriptor padded to 4).
std::string Note(std::string_view name, uint32_t tag, std::string_view desc, bool big = false);

// A minimal ELF executable whose program headers are PT_NOTE segments, each
// placed at its offset with its alignment; the file is padded to at least
// minSize bytes.
struct NoteSegment {
  uint64_t offset;
  uint64_t align;
  std::string notes;
};
std::string ElfWithNotes(bool is64, bool big, const std::vector<NoteSegment>& segments,
                         size_t minSize = 0);

// The raw marker for id: FF " Go build ID: " quoted id "\n" " " FF.
std::string RawMarker(std::string_view quotedID);

// The descriptor bytes of the first note of the given owner ("Go", "GNU")
// that readelf -n lists for the file; empty when there is none.
std::string ReadelfNote(const fs::path& p, std::string_view owner);

// Hex text of bytes.
std::string Hex(std::string_view bytes);

}  // namespace stampex::testing
