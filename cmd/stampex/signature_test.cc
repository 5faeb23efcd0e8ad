// stampex -w on code-signed Mach-O executables: real darwin/arm64 builds come
// back as the go command wrote them, edited ones get page hashes that verify,
// and damaged or certificate signatures end in an error or a warning without
// a partly written file.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cmd/internal/stampex/signed_macho.h"
#include "cmd/internal/stampex/testing.h"

namespace stampex {
namespace {

using namespace stampex::testing;

std::string replaceEvery(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

// Three small programs built for darwin/arm64 once per test program.
struct DarwinBuilds {
  std::vector<fs::path> exes;
  std::string error;
};

const DarwinBuilds& darwinBuilds() {
  static const DarwinBuilds b = [] {
    DarwinBuilds out;
    const fs::path d = TempDir("darwin_builds");
    const char* programs[][2] = {
        {"hello", "package main\n\nimport \"fmt\"\n\nfunc main() { fmt.Println(\"hello\") }\n"},
        {"sorter",
         "package main\n\nimport (\n\t\"os\"\n\t\"sort\"\n\t\"strings\"\n)\n\nfunc main() {\n"
         "\ta := os.Args[1:]\n\tsort.Strings(a)\n\tos.Stdout.WriteString(strings.Join(a, \" \"))\n}"
         "\n"},
        {"workers",
         "package main\n\nimport (\n\t\"fmt\"\n\t\"sync\"\n)\n\nfunc main() {\n\tvar wg "
         "sync.WaitGroup\n"
         "\tch := make(chan int, 8)\n\tfor i := 0; i < 8; i++ {\n\t\twg.Add(1)\n"
         "\t\tgo func(i int) { defer wg.Done(); ch <- i * i }(i)\n\t}\n\twg.Wait()\n\tclose(ch)\n"
         "\tsum := 0\n\tfor v := range ch {\n\t\tsum += v\n\t}\n\tfmt.Println(sum)\n}\n"},
    };
    std::string script = "cd " + ShellQuote(d.string()) + " && pids=''; ";
    std::string env = "CGO_ENABLED=0 GOOS=darwin GOARCH=arm64 GOFLAGS=-buildvcs=false GOPROXY=off";
    if (!std::getenv("HOME") && !std::getenv("GOCACHE") && !std::getenv("XDG_CACHE_HOME")) {
      env += " GOCACHE=" + ShellQuote((d / "gocache").string());
    }
    for (auto& p : programs) {
      const fs::path dir = d / p[0];
      fs::create_directories(dir);
      WriteBytes(dir / "go.mod", std::string("module ") + p[0] + "\n\ngo 1.19\n");
      WriteBytes(dir / "main.go", p[1]);
      script += "(cd " + std::string(p[0]) + " && env " + env + " go build -o ../" + p[0] +
                ".exe .) & pids=\"$pids $!\"; ";
      out.exes.push_back(d / (std::string(p[0]) + ".exe"));
    }
    script += "rc=0; for p in $pids; do wait $p || rc=1; done; exit $rc";
    RunResult r = RunShell(script);
    if (r.status != 0) out.error = "go build failed: " + r.err;
    return out;
  }();
  return b;
}

class SignatureTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = TempDir("signature_test"); }
  fs::path write(const std::string& name, std::string_view data) {
    WriteBytes(dir_ / name, data);
    return dir_ / name;
  }
  fs::path dir_;
};

TEST_F(SignatureTest, RealDarwinArm64Builds) {
  const DarwinBuilds& b = darwinBuilds();
  ASSERT_TRUE(b.error.empty()) << b.error;
  for (const fs::path& exe : b.exes) {
    const std::string what = exe.filename().string();
    const std::string original = ReadBytes(exe);
    // The verifier agrees with the linker.
    ASSERT_EQ(CheckPageHashes(original), "") << what;
    RunResult id = RunStampex(ShellQuote(exe.string()));
    ASSERT_EQ(id.status, 0) << what << id.err;
    const std::string goID = id.out.substr(0, id.out.size() - 1);
    ASSERT_EQ(goID.size() - goID.rfind('/'), 21u) << what;

    // The fresh build: nothing changes.
    const fs::path fresh = write("fresh", original);
    RunResult w = RunStampex("-w " + ShellQuote(fresh.string()));
    EXPECT_EQ(w.status, 0) << what << w.err;
    EXPECT_EQ(w.err, "") << what;
    EXPECT_TRUE(ReadBytes(fresh) == original) << what;

    // A stale last component at every copy: the go command's bytes come back.
    const std::string stale = goID.substr(0, goID.rfind('/') + 1) + "staleStaleStaleStale";
    const fs::path staled = write("stale", replaceEvery(original, goID, stale));
    ASSERT_NE(CheckPageHashes(ReadBytes(staled)), "") << what;
    w = RunStampex("-w " + ShellQuote(staled.string()));
    EXPECT_EQ(w.status, 0) << what << w.err;
    EXPECT_EQ(w.err, "") << what;
    EXPECT_TRUE(ReadBytes(staled) == original) << what;

    // A byte of the text segment edited: a new ID, and every page verifies.
    std::string edited = original;
    // Well inside __text, which begins with the ID's raw marker.
    const size_t at = edited.find(goID) + 5000;
    ASSERT_EQ(edited.find(goID, at - goID.size()), std::string::npos) << what;
    edited[at] = char(edited[at] ^ 0x5a);
    const fs::path e = write("edited", edited);
    w = RunStampex("-w " + ShellQuote(e.string()));
    EXPECT_EQ(w.status, 0) << what << w.err;
    const std::string after = ReadBytes(e);
    EXPECT_EQ(CheckPageHashes(after), "") << what;
    RunResult newID = RunStampex(ShellQuote(e.string()));
    EXPECT_NE(newID.out, goID + "\n") << what;
    EXPECT_EQ(newID.out.substr(0, goID.rfind('/')), goID.substr(0, goID.rfind('/'))) << what;
    // Only the copies of the ID and the code slots changed.
    const Range sig = SignatureRange(after);
    const std::string restored = replaceEvery(after, newID.out.substr(0, goID.size()), goID);
    EXPECT_TRUE(restored.substr(0, sig.off) == edited.substr(0, sig.off)) << what;
    EXPECT_EQ(after.size(), edited.size()) << what;
  }
}

const std::string staleID = "abcdefghijklmnopqrst/staleStaleStaleStale";

// Text with the ID's raw marker near its start (the ID at file offset 1100)
// and, when idAt is past it, another copy of the ID at file offset idAt.
std::string craftedText(size_t idAt = 1100, const std::string& id = staleID) {
  std::string text = std::string(1100 - 1024 - 16, 't') + RawMarker("\"" + id + "\"");
  if (idAt > 1100) {
    text.resize(idAt - 1024, 'u');
    text += id + " more text";
  }
  return text;
}

// The crafted file that a linker would write for the given text.
std::string linkerOutput(const std::string& text, SignedMachoLayout* layout = nullptr,
                         uint8_t alternatePageShift = 0) {
  SignedMachoSpec spec;
  spec.text = text;
  spec.textPad = 9000;  // three pages
  spec.alternatePageShift = alternatePageShift;
  return SignedMacho(spec, layout);
}

// -w gives exactly the file the linker would write with the new ID, wherever
// the ID lies against the page and read boundaries, and for an alternate
// directory with other pages too.
TEST_F(SignatureTest, CraftedSignatureIsRenewedExactly) {
  struct Case {
    size_t idAt;
    uint8_t alternatePageShift;
  } cases[] = {
      {1100, 0},          {4096 - 20, 0},      {4096 - 20, 14}, {16384 - 1, 14},
      {(1 << 20) - 7, 0}, {(1 << 20) - 7, 16}, {31744 - 3, 0},
  };
  for (const Case& c : cases) {
    const std::string before = linkerOutput(craftedText(c.idAt), nullptr, c.alternatePageShift);
    ASSERT_EQ(CheckPageHashes(before), "");
    ASSERT_EQ(before.rfind(staleID), c.idAt);
    const fs::path f = write("crafted", before);
    RunResult w = RunStampex("-w " + ShellQuote(f.string()));
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_EQ(w.err, "");
    RunResult id = RunStampex(ShellQuote(f.string()));
    ASSERT_EQ(id.status, 0);
    const std::string newID = id.out.substr(0, id.out.size() - 1);
    ASSERT_EQ(newID.size(), staleID.size());
    EXPECT_NE(newID, staleID);
    const std::string text = craftedText(c.idAt, newID);
    EXPECT_TRUE(ReadBytes(f) == linkerOutput(text, nullptr, c.alternatePageShift)) << c.idAt;
  }
}

// Damaged signatures are refused before anything is written; certificate
// signatures are left as they are, with a warning, and the ID is rewritten.
TEST_F(SignatureTest, DamagedAndCertificateSignatures) {
  SignedMachoLayout l;
  const std::string good = linkerOutput(craftedText(), &l);
  const size_t cd = l.cdOff;
  struct Case {
    const char* what;
    std::function<void(std::string&)> edit;
    const char* warning = nullptr;  // nullptr: the malformed error
  } cases[] = {
      {"blob cut short by its command", [&](std::string& b) { Put32LE(b, l.sigCmdOff + 12, 8); }},
      {"blob cut short by the file", [&](std::string& b) { b.resize(l.sigOff + l.sigSize - 40); }},
      {"SuperBlob longer than the range",
       [&](std::string& b) { Put32BE(b, l.sigOff + 4, uint32_t(l.sigSize + 64)); }},
      {"range past the end of the file",
       [&](std::string& b) { Put32LE(b, l.sigCmdOff + 8, uint32_t(b.size() - 10)); }},
      {"index entry past the blob",
       [&](std::string& b) { Put32BE(b, l.sigOff + 16, uint32_t(l.sigSize - 4)); }},
      {"index count past the blob", [&](std::string& b) { Put32BE(b, l.sigOff + 8, 0x20000000); }},
      {"hash slots past the blob",
       [&](std::string& b) { Put32BE(b, cd + 16, uint32_t(l.sigSize - 60)); }},
      {"slot count not the page count", [&](std::string& b) { Put32BE(b, cd + 28, 0xffffffff); }},
      {"page size 1 (log2 0)", [&](std::string& b) { b[cd + 39] = 0; }},
      {"page size 2^31", [&](std::string& b) { b[cd + 39] = 31; }},
      {"code limit past the end of the file",
       [&](std::string& b) { Put32BE(b, cd + 32, uint32_t(b.size() + 4096)); }},
      {"code limit over the signature",
       [&](std::string& b) { Put32BE(b, cd + 32, uint32_t(l.sigOff + 8)); }},
      {"64-bit code limit past the end", [&](std::string& b) { b[cd + 56 + 3] = 1; }},
      {"hash size not the type's", [&](std::string& b) { b[cd + 36] = 20; }},
      {"no CodeDirectory", [&](std::string& b) { Put32BE(b, l.sigOff + 12, 5); }},
      {"not ad hoc", [&](std::string& b) { Put32BE(b, cd + 12, 0x20000); },
       "code signature is no longer valid: it was not renewed because it is not ad hoc"},
  };
  for (const auto& c : cases) {
    std::string data = good;
    c.edit(data);
    const fs::path f = write("damaged", data);
    RunResult w = RunStampex("-w " + ShellQuote(f.string()));
    if (!c.warning) {
      EXPECT_EQ(w.status, 1) << c.what;
      EXPECT_EQ(w.err, "stampex: parse " + f.string() + ": malformed object file\n") << c.what;
      EXPECT_TRUE(ReadBytes(f) == data) << c.what;
    } else {
      EXPECT_EQ(w.status, 0) << c.what;
      EXPECT_EQ(w.err, "stampex: " + f.string() + ": " + c.warning + "\n") << c.what;
      const std::string after = ReadBytes(f);
      EXPECT_EQ(after.find(staleID), std::string::npos) << c.what;
      EXPECT_TRUE(after.substr(l.sigOff) == data.substr(l.sigOff)) << c.what;
    }
  }

  SignedMachoSpec spec;
  spec.text = craftedText();
  spec.certificate = true;
  SignedMachoLayout cl;
  const std::string signedData = SignedMacho(spec, &cl);
  ASSERT_EQ(CheckPageHashes(signedData), "");
  const fs::path f = write("certificate", signedData);
  RunResult w = RunStampex("-w " + ShellQuote(f.string()));
  EXPECT_EQ(w.status, 0);
  EXPECT_EQ(w.err, "stampex: " + f.string() +
                       ": code signature is no longer valid: it was not renewed because it "
                       "carries a certificate\n");
  const std::string after = ReadBytes(f);
  EXPECT_EQ(after.find(staleID), std::string::npos);
  EXPECT_TRUE(after.substr(cl.sigOff) == signedData.substr(cl.sigOff));
  EXPECT_NE(CheckPageHashes(after), "");
  // Run again: the ID no longer changes, so there is nothing to warn about.
  w = RunStampex("-w " + ShellQuote(f.string()));
  EXPECT_EQ(w.status, 0);
  EXPECT_EQ(w.err, "");
  EXPECT_TRUE(ReadBytes(f) == after);
}

}  // namespace
}  // namespace stampex
