// Writes a seed corpus for the ReadFile fuzz target into the directory given:
// the first 64 KiB of real Go and C build outputs, and crafted archives, ELF
// files with notes and raw markers, and signed Mach-O files (ad hoc, with a
// certificate, not ad hoc) for the -w target.
#include <cstdio>
#include <string>

#include "cmd/internal/stampex/signed_macho.h"
#include "cmd/internal/stampex/testing.h"
#include "platform/object/testing.h"

int main(int argc, char** argv) {
  using namespace stampex::testing;
  if (argc != 2) {
    std::fprintf(stderr, "usage: stampex_fuzz_seeds DIR\n");
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out);
  const Fixtures& fx = BuildFixtures();
  if (!fx.ok) {
    std::fprintf(stderr, "%s\n", fx.error.c_str());
    return 1;
  }
  int n = 0;
  auto seed = [&](std::string_view data) {
    WriteBytes(out / ("seed-" + std::to_string(n++)), data.substr(0, 64 << 10));
  };
  for (const char* t : kTargets) seed(ReadBytes(fx.exe.at(t)));
  seed(ReadBytes(fx.archive));
  seed(ReadBytes(fx.cExe));
  const std::string stamp = StampedObject("gccgo/stamp/id");
  seed("!<arch>\n" + ArMember("a/", "odd") + ArMember("_stampex.o/", stamp));
  seed("!<arch>\n" + ArMember("b/", std::string(16, 'b'), "0x10") + ArMember("_stampex.o/", stamp));
  for (bool is64 : {false, true}) {
    auto x = object::testing::XcoffObject(is64, ".go.stampex", "aix/big/id");
    seed(BigArchive({{"a.o", "x"}, {"_stampex.o", std::string(x.begin(), x.end())}}));
  }
  const std::string goNote = Note(std::string("Go\0\0", 4), 4, "note/id");
  const std::string gnuNote = Note(std::string("GNU\0", 4), 3, std::string(20, '\x5a'));
  seed(ElfWithNotes(true, false, {{0x1004, 8, gnuNote + goNote}}));
  seed(ElfWithNotes(false, true, {{0x100, 4, Note(std::string("Go\0\0", 4), 4, "be/id", true)}}));
  seed("xx" + RawMarker("\"raw/\\x41id\"") + "yy");
  auto m = object::testing::MachoObject(true, false, {{"__text", RawMarker("\"macho/id\"")}});
  seed(std::string(m.begin(), m.end()));
  const std::string text = "t " + RawMarker("\"abcdefghijklmnopqrst/staleStaleStaleStale\"");
  for (int k = 0; k < 3; k++) {
    SignedMachoSpec spec;
    spec.text = text;
    spec.textPad = size_t(k) * 5000;
    spec.certificate = k == 1;
    if (k == 2) spec.cdFlags = 0x20000;
    seed(SignedMacho(spec));
  }
  std::printf("%d seeds in %s\n", n, out.c_str());
  return 0;
}
