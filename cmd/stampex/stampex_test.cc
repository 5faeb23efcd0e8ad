// End-to-end tests of the stampex program on real and crafted files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "cmd/internal/stampex/signed_macho.h"
#include "cmd/internal/stampex/testing.h"
#include "cmd/stampex/hash_string.h"

namespace stampex {
namespace {

using namespace stampex::testing;

const char* const usageText = "usage: go tool stampex [-w] file\n  -w\twrite build ID\n";

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Fixtures& fx = BuildFixtures();
    ASSERT_TRUE(fx.ok) << fx.error;
    dir_ = TempDir("stampex_cmd_test");
  }
  // A copy of a fixture to change.
  fs::path copy(const fs::path& from, const std::string& name) {
    fs::path to = dir_ / name;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    return to;
  }
  fs::path write(const std::string& name, std::string_view data) {
    WriteBytes(dir_ / name, data);
    return dir_ / name;
  }
  fs::path dir_;
};

TEST(HashToString, IsUnpaddedBase64urlOfTheFirst15Bytes) {
  base::Sha256::Digest d{};
  for (size_t i = 0; i < d.size(); i++) d[i] = uint8_t(i * 37 + 251);
  // base64.urlsafe_b64encode(bytes((i*37+251) % 256 for i in range(15)))
  std::string want;
  {
    std::string bytes;
    for (int i = 0; i < 15; i++) bytes += char((i * 37 + 251) % 256);
    RunResult r = RunShell(
        "python3 -c 'import base64,sys; "
        "sys.stdout.write(base64.urlsafe_b64encode(bytes.fromhex(\"" +
        Hex(bytes) + "\")).decode())'");
    ASSERT_EQ(r.status, 0) << r.err;
    want = r.out;
  }
  EXPECT_EQ(hashToString(d), want);
  EXPECT_EQ(hashToString(base::Sha256::Digest{}), "AAAAAAAAAAAAAAAAAAAA");
  EXPECT_EQ(newID("a/b/c", d), "a/b/" + want);
  EXPECT_EQ(newID("nocomponent", d), std::nullopt);
}

TEST_F(CommandTest, UsageAndExitStatus) {
  const fs::path f = BuildFixtures().exe.at("linux/amd64");
  const std::string q = ShellQuote(f.string());
  struct Case {
    std::string args;
    std::string complaint;  // the parser's line before the usage text
  } cases[] = {
      {"", ""},
      {q + " " + q, ""},
      {q + " -w", ""},
      {"-h", ""},
      {"-help", ""},
      {"-x " + q, "flag provided but not defined: -x\n"},
      {"-w=maybe " + q, "invalid boolean value \"maybe\" for -w: parse error\n"},
  };
  for (const auto& c : cases) {
    RunResult r = RunStampex(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err, c.complaint + usageText) << c.args;
  }
}

TEST_F(CommandTest, PrintsTheID) {
  const Fixtures& fx = BuildFixtures();
  const std::string exe = ShellQuote(fx.exe.at("linux/amd64").string());
  RunResult plain = RunStampex(exe);
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.err, "");
  EXPECT_EQ(std::count(plain.out.begin(), plain.out.end(), '/'), 3);
  EXPECT_EQ(plain.out, ReadelfNote(fx.exe.at("linux/amd64"), "Go") + "\n");
  for (std::string args : {"-w=false " + exe, "-- " + exe, "--w=false " + exe}) {
    RunResult r = RunStampex(args);
    EXPECT_EQ(r.status, 0) << args;
    EXPECT_EQ(r.out, plain.out) << args;
  }
  RunResult archive = RunStampex(ShellQuote(fx.archive.string()));
  EXPECT_EQ(archive.out, fx.archiveID + "\n");

  RunResult none = RunStampex(ShellQuote(write("none", "no id in here").string()));
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "\n");
  // A leading "-" ends the options only when it stands alone.
  RunResult dash = RunStampex("-");
  EXPECT_EQ(dash.status, 1);
  EXPECT_EQ(dash.err, "stampex: open -: no such file or directory\n");

  RunResult missing = RunStampex("/nonexistent/x");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "stampex: open /nonexistent/x: no such file or directory\n");
  const fs::path bad = write("bad", RawMarker("\"unterminated"));
  RunResult malformed = RunStampex(ShellQuote(bad.string()));
  EXPECT_EQ(malformed.status, 1);
  EXPECT_EQ(malformed.err, "stampex: parse " + bad.string() + ": malformed object file\n");
}

// The hash of a file with every copy of id zeroed, computed by Python; a
// Mach-O code signature (whose bytes its own page hashes cannot cover) is
// hashed as zeros too.
std::string pythonHashString(const fs::path& file, const std::string& id) {
  const Range sig = SignatureRange(ReadBytes(file));
  std::string script =
      "import base64,hashlib,sys\n"
      "d=open(sys.argv[1],'rb').read(); i=bytes.fromhex(sys.argv[2])\n"
      "o,n=int(sys.argv[3]),int(sys.argv[4]); d=d[:o]+bytes(n)+d[o+n:]\n"
      "d=d.replace(i, bytes(len(i)))\n"
      "sys.stdout.write(base64.urlsafe_b64encode(hashlib.sha256(d).digest()[:15]).decode().rstrip('"
      "='))\n";
  RunResult r =
      RunShell("python3 -c " + ShellQuote(script) + " " + ShellQuote(file.string()) + " " +
               Hex(id) + " " + std::to_string(sig.off) + " " + std::to_string(sig.size));
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

size_t countOf(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos;
       at = hay.find(needle, at + needle.size()))
    n++;
  return n;
}

TEST_F(CommandTest, WriteReplacesTheLastComponentWithTheContentHash) {
  const Fixtures& fx = BuildFixtures();
  const std::pair<std::string, fs::path> inputs[] = {
      {"linux/amd64", fx.exe.at("linux/amd64")},
      {"linux/arm64", fx.exe.at("linux/arm64")},
      {"darwin/arm64", fx.exe.at("darwin/arm64")},
      {"darwin/amd64", fx.exe.at("darwin/amd64")},
      {"windows/amd64", fx.exe.at("windows/amd64")},
      {"aix/ppc64", fx.exe.at("aix/ppc64")},
      {"archive", fx.archive},
  };
  for (const auto& [what, from] : inputs) {
    const fs::path f = copy(from, "w-" + std::to_string(&what - &inputs[0].first));
    const std::string original = ReadBytes(f);
    RunResult id = RunStampex(ShellQuote(f.string()));
    ASSERT_EQ(id.status, 0) << what << id.err;
    const std::string goID = id.out.substr(0, id.out.size() - 1);
    ASSERT_GE(countOf(original, goID), 1u) << what;
    // The go command already leaves the content hash in the ID. Put another
    // last component of the same length into every copy, so that -w has
    // something to do.
    const std::string stale = goID.substr(0, goID.rfind('/') + 1) + "staleStaleStaleStale";
    ASSERT_EQ(stale.size(), goID.size());
    std::string before = original;
    for (size_t at = before.find(goID); at != std::string::npos; at = before.find(goID, at + 1)) {
      before.replace(at, goID.size(), stale);
    }
    WriteBytes(f, before);
    ASSERT_EQ(RunStampex(ShellQuote(f.string())).out, stale + "\n") << what;
    const std::string wantLast = pythonHashString(f, stale);
    ASSERT_EQ(wantLast.size(), 20u) << what;

    RunResult w = RunStampex("-w " + ShellQuote(f.string()));
    ASSERT_EQ(w.status, 0) << what << w.err;
    EXPECT_EQ(w.out, "") << what;
    EXPECT_EQ(w.err, "") << what;
    const std::string after = ReadBytes(f);
    const std::string newID = stale.substr(0, stale.rfind('/') + 1) + wantLast;
    EXPECT_EQ(RunStampex(ShellQuote(f.string())).out, newID + "\n") << what;
    // Every copy, and nothing else, changed; the hash ignores the ID's bytes,
    // so it is the one the go command computed.
    EXPECT_EQ(countOf(after, stale), 0u) << what;
    EXPECT_EQ(countOf(after, newID), countOf(before, stale)) << what;
    // What the go command wrote comes back byte for byte, the page hashes of
    // a darwin/arm64 code signature included.
    EXPECT_EQ(newID, goID) << what;
    EXPECT_TRUE(after == original) << what;

    // A second run writes the same bytes again.
    RunResult again = RunStampex("-w " + ShellQuote(f.string()));
    EXPECT_EQ(again.status, 0) << what;
    EXPECT_TRUE(ReadBytes(f) == after) << what;
  }
  // A rewritten executable still runs.
  const fs::path exe = dir_ / "w-0";
  RunResult ran = RunShell(ShellQuote(exe.string()));
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.out, "hello from fixture\n");
}

TEST_F(CommandTest, WriteRefusalsLeaveTheFileAlone) {
  const std::string len3 = RawMarker("\"abc/def\"");
  // The ID is stored escaped only, so its bytes occur nowhere in the file.
  const std::string escapedOnly = RawMarker("\"abc/\\x41BCDEFGHIJKLMNOPQRST\"");
  struct Case {
    const char* what;
    std::string data;
    int status;
    std::string err;  // with F for the path
  } cases[] = {
      {"last component not 20 long", "xx" + len3 + "yy", 1,
       "stampex: F: build ID length mismatch \"abc/def\" vs \"abc/HASH\"\n"},
      {"no build ID", "nothing here", 1, "stampex: F: no build ID recorded, nothing to rewrite\n"},
      {"ID without a slash", RawMarker("\"justonecomponent\""), 1,
       "stampex: F: build ID \"justonecomponent\" has no \"/\"-separated last component to "
       "replace\n"},
      {"ID occurs nowhere", escapedOnly, 0, ""},
  };
  for (const auto& c : cases) {
    const fs::path f = write("refuse", c.data);
    RunResult r = RunStampex("-w " + ShellQuote(f.string()));
    EXPECT_EQ(r.status, c.status) << c.what;
    std::string err = replaceAll(r.err, f.string(), "F");
    if (size_t h = err.find("vs \"abc/"); h != std::string::npos && err.size() >= h + 29) {
      err.replace(h + 8, 20, "HASH");
    }
    EXPECT_EQ(err, c.err) << c.what;
    EXPECT_EQ(ReadBytes(f), c.data) << c.what;
  }
}

// What the program opens and reads, from strace: the flags of every open of
// path and the bytes read from it.
struct Trace {
  std::vector<std::string> openFlags;
  size_t bytesRead = 0;
};
Trace traceRun(const std::string& args, const fs::path& path, const fs::path& log) {
  Trace t;
  RunResult r =
      RunShell("strace -f -e trace=openat,open,read,pread64 -o " + ShellQuote(log.string()) + " " +
               ShellQuote(StampexProgram()) + " " + args);
  std::istringstream in(ReadBytes(log));
  std::string line;
  std::string fd;
  const std::string quoted = "\"" + path.string() + "\", ";
  while (std::getline(in, line)) {
    size_t q = line.find(quoted);
    if (line.find("open") != std::string::npos && q != std::string::npos) {
      size_t flagsAt = q + quoted.size();
      t.openFlags.push_back(line.substr(flagsAt, line.find_first_of(",)", flagsAt) - flagsAt));
      fd = line.substr(line.rfind("= ") + 2);
      continue;
    }
    if (!fd.empty() && (line.find("read(" + fd + ",") != std::string::npos ||
                        line.find("pread64(" + fd + ",") != std::string::npos)) {
      size_t eq = line.rfind("= ");
      if (eq != std::string::npos) t.bytesRead += std::strtoull(line.c_str() + eq + 2, nullptr, 10);
    }
  }
  return t;
}

TEST_F(CommandTest, ReadsLittleAndOpensReadOnlyWithoutW) {
  ASSERT_EQ(RunShell("strace -V").status, 0) << "strace is not installed";
  const Fixtures& fx = BuildFixtures();
  for (const char* t : {"linux/amd64", "darwin/amd64", "windows/amd64"}) {
    const fs::path f = fx.exe.at(t);
    Trace tr = traceRun(ShellQuote(f.string()), f, dir_ / "strace.log");
    ASSERT_EQ(tr.openFlags.size(), 1u) << t;
    EXPECT_EQ(tr.openFlags[0].find("O_RDONLY"), 0u) << t;
    EXPECT_LE(tr.bytesRead, 64u << 10) << t;
    EXPECT_GT(tr.bytesRead, 0u) << t;
  }
  // A refused -w does not open the file for writing.
  for (const std::string& data : {RawMarker("\"noslash\""), std::string("no ID at all")}) {
    const fs::path f = write("refused", data);
    Trace tr = traceRun("-w " + ShellQuote(f.string()), f, dir_ / "strace.log");
    EXPECT_FALSE(tr.openFlags.empty());
    for (const auto& flags : tr.openFlags) EXPECT_EQ(flags.find("O_RDONLY"), 0u) << flags;
  }
}

// Truncated and bit-flipped real and crafted files: the program ends with
// status 0 or 1 in time, never by a signal, and without -w never changes the
// file.
TEST_F(CommandTest, DamagedFilesNeverCrashHangOrChange) {
  const Fixtures& fx = BuildFixtures();
  std::vector<std::string> seeds;
  for (const char* t : kTargets) seeds.push_back(ReadBytes(fx.exe.at(t)));
  seeds.push_back(ReadBytes(fx.archive));
  seeds.push_back(ReadBytes(fx.cExe));
  const std::string stamp = StampedObject("gccgo/stamp/id");
  seeds.push_back("!<arch>\n" + ArMember("a/", "odd") + ArMember("_stampex.o/", stamp));
  seeds.push_back(BigArchive({{"a.o", "x"}}));
  std::mt19937 rng(12345);
  const fs::path f = dir_ / "damaged";
  int runs = 0;
  for (size_t s = 0; s < seeds.size(); s++) {
    const std::string& seed = seeds[s];
    for (int k = 0; k < 40; k++) {
      std::string data = seed;
      if (k % 2 == 0) {
        // Truncate: often inside the first pages, where the headers are.
        size_t cut =
            k % 4 == 0 ? rng() % std::min<size_t>(seed.size(), 40000) : rng() % seed.size();
        data.resize(cut);
      } else {
        int flips = 1 + int(rng() % 8);
        for (int i = 0; i < flips; i++) {
          size_t at = rng() % std::min<size_t>(seed.size(), i % 2 ? seed.size() : 4096);
          data[at] = char(data[at] ^ (1 << (rng() % 8)));
        }
      }
      WriteBytes(f, data);
      RunResult r = RunStampex(ShellQuote(f.string()));
      runs++;
      EXPECT_TRUE(r.status == 0 || r.status == 1)
          << "seed " << s << " variant " << k << ": status " << r.status << " " << r.err;
      if (r.status == 1) {
        EXPECT_EQ(r.err.rfind("stampex: ", 0), 0u) << r.err;
      }
      EXPECT_TRUE(ReadBytes(f) == data) << "seed " << s << " variant " << k << " changed";
      if (k % 5 == 0) {
        // -w may rewrite ID copies, but ends cleanly and never resizes the file.
        RunResult w = RunStampex("-w " + ShellQuote(f.string()));
        EXPECT_TRUE(w.status == 0 || w.status == 1) << "-w seed " << s << " variant " << k;
        EXPECT_EQ(fs::file_size(f), data.size()) << "-w seed " << s << " variant " << k;
      }
    }
  }
  EXPECT_GE(runs, 300);
}

}  // namespace
}  // namespace stampex
