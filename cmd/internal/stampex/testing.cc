// Test helpers for stampex: scratch directories, shell runs and fixtures
// built with the installed toolchain (testing.h).
#include "cmd/internal/stampex/testing.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace stampex::testing {

fs::path TempDir(std::string_view name) {
  const char* tmp = std::getenv("TEST_TMP");
  fs::path root = tmp && *tmp ? fs::path(tmp) : fs::temp_directory_path() / "stampex-tests";
  // Named after the test program, so that a rerun replaces its own files.
  fs::path dir = root / (std::string(program_invocation_short_name) + "-" + std::string(name));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const fs::path& p, std::string_view data) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(data.data(), std::streamsize(data.size()));
}

std::string ShellQuote(std::string_view s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

std::string StampexProgram() {
  const char* bin = std::getenv("BIN_DIR");
  return (fs::path(bin ? bin : "build/bin") / "stampex").string();
}

RunResult RunStampex(const std::string& args) {
  return RunShell("timeout 20 " + ShellQuote(StampexProgram()) + " " + args);
}

RunResult RunShell(const std::string& commandLine) {
  static std::mutex mu;
  static int counter = 0;
  std::string base;
  {
    std::lock_guard<std::mutex> lock(mu);
    base = (fs::temp_directory_path() /
            ("stampex-run." + std::to_string(getpid()) + "." + std::to_string(counter++)))
               .string();
  }
  std::string line = "(" + commandLine + ") >" + base + ".out 2>" + base + ".err </dev/null";
  int st = std::system(line.c_str());
  RunResult r;
  if (st != -1 && WIFEXITED(st)) r.status = WEXITSTATUS(st);
  if (st != -1 && WIFSIGNALED(st)) r.status = 128 + WTERMSIG(st);
  r.out = ReadBytes(base + ".out");
  r.err = ReadBytes(base + ".err");
  fs::remove(base + ".out");
  fs::remove(base + ".err");
  return r;
}

namespace {

Fixtures build() {
  Fixtures fx;
  fx.dir = TempDir("fixtures");
  const fs::path& d = fx.dir;
  WriteBytes(d / "go.mod", "module fixture\n\ngo 1.19\n");
  WriteBytes(
      d / "main.go",
      "package main\n\nimport \"fmt\"\n\nfunc main() { fmt.Println(\"hello from fixture\") }\n");
  fs::create_directories(d / "p");
  WriteBytes(d / "p" / "p.go", "package p\n\n// F returns one.\nfunc F() int { return 1 }\n");
  WriteBytes(d / "c.c", "#include <stdio.h>\nint main(void) { puts(\"c\"); return 0; }\n");

  // The go command needs a cache; without HOME it has no default one.
  std::string env = "CGO_ENABLED=0 GOFLAGS=-buildvcs=false GOPROXY=off GOTOOLCHAIN=local";
  if (!std::getenv("GOCACHE") && !std::getenv("HOME") && !std::getenv("XDG_CACHE_HOME")) {
    env += " GOCACHE=" + ShellQuote((d / "gocache").string());
  }
  std::string script = "cd " + ShellQuote(d.string()) + " && pids=''; ";
  for (const char* t : kTargets) {
    std::string target(t);
    std::string os = target.substr(0, target.find('/'));
    std::string arch = target.substr(target.find('/') + 1);
    std::string out = "hello-" + os + "-" + arch;
    fx.exe[target] = d / out;
    script += "(env " + env + " GOOS=" + os + " GOARCH=" + arch + " go build -o " + out +
              " .) & pids=\"$pids $!\"; ";
  }
  script += "(env " + env + " go build -o p.a ./p) & pids=\"$pids $!\"; ";
  script += "rc=0; for p in $pids; do wait $p || rc=1; done; ";
  script += "gcc -Wl,--build-id -o c-exe c.c && gcc -c -o c.o c.c && exit $rc";
  RunResult r = RunShell(script);
  if (r.status != 0) {
    fx.error = "fixture build failed: " + r.err;
    return fx;
  }
  fx.archive = d / "p.a";
  fx.cExe = d / "c-exe";
  fx.cObject = d / "c.o";
  RunResult id = RunShell("cd " + ShellQuote(d.string()) + " && env " + env +
                          " go list -export -f '{{.BuildID}}' ./p");
  if (id.status != 0) {
    fx.error = "go list failed: " + id.err;
    return fx;
  }
  fx.archiveID = id.out.substr(0, id.out.find('\n'));
  fx.ok = true;
  return fx;
}

void pad(std::string& s, size_t n, char c = ' ') {
  if (s.size() < n) s.append(n - s.size(), c);
}

void put32(std::string& b, size_t at, uint32_t v, bool big) {
  if (b.size() < at + 4) b.resize(at + 4, '\0');
  for (int i = 0; i < 4; i++) b[at + size_t(big ? 3 - i : i)] = char(v >> (8 * i));
}
void put16(std::string& b, size_t at, uint16_t v, bool big) {
  if (b.size() < at + 2) b.resize(at + 2, '\0');
  for (int i = 0; i < 2; i++) b[at + size_t(big ? 1 - i : i)] = char(v >> (8 * i));
}
void put64(std::string& b, size_t at, uint64_t v, bool big) {
  if (b.size() < at + 8) b.resize(at + 8, '\0');
  for (int i = 0; i < 8; i++) b[at + size_t(big ? 7 - i : i)] = char(v >> (8 * i));
}

std::string decimalField(int64_t v, size_t width) {
  std::string s = std::to_string(v);
  pad(s, width);
  return s;
}

}  // namespace

const Fixtures& BuildFixtures() {
  static const Fixtures fx = build();
  return fx;
}

std::string StampedObject(std::string_view id) {
  const Fixtures& fx = BuildFixtures();
  static std::mutex mu;
  static int n = 0;
  std::lock_guard<std::mutex> lock(mu);
  fs::path idFile = fx.dir / ("id" + std::to_string(n) + ".txt");
  fs::path out = fx.dir / ("stamped" + std::to_string(n++) + ".o");
  WriteBytes(idFile, id);
  RunShell("objcopy --add-section .go.stampex=" + ShellQuote(idFile.string()) + " " +
           ShellQuote(fx.cObject.string()) + " " + ShellQuote(out.string()));
  return ReadBytes(out);
}

std::string ArMember(std::string_view name, std::string_view data, std::string_view sizeText) {
  std::string h(name);
  pad(h, 16);
  h += decimalField(0, 12) + decimalField(0, 6) + decimalField(0, 6) + "644     ";
  std::string size = sizeText.empty() ? std::to_string(data.size()) : std::string(sizeText);
  pad(size, 10);
  h += size + "`\n";
  h += data;
  if (h.size() % 2 == 1) h += '\n';
  return h;
}

std::string BigArchive(const std::vector<BigMember>& members, int64_t firstOffset) {
  std::string out(128, ' ');
  out.replace(0, 8, "<bigaf>\n");
  std::vector<int64_t> offsets;
  int64_t off = 128;
  std::string body;
  for (const auto& m : members) {
    offsets.push_back(off);
    int64_t len = 112 + int64_t(m.name.size()) + 2;
    if ((off + len) % 2 == 1) len++;
    len += int64_t(m.data.size());
    if ((off + len) % 2 == 1) len++;
    off += len;
  }
  for (size_t i = 0; i < members.size(); i++) {
    const auto& m = members[i];
    std::string h = decimalField(int64_t(m.data.size()), 20);
    h += decimalField(i + 1 < members.size() ? offsets[i + 1] : 0, 20);
    h += decimalField(i > 0 ? offsets[i - 1] : 0, 20);
    h += decimalField(0, 12) + decimalField(0, 12) + decimalField(0, 12) + decimalField(644, 12);
    h += decimalField(int64_t(m.name.size()), 4);
    h += m.name + "`\n";
    if ((offsets[i] + int64_t(h.size())) % 2 == 1) h += '\0';
    h += m.data;
    if ((offsets[i] + int64_t(h.size())) % 2 == 1) h += '\0';
    body += h;
  }
  int64_t first = firstOffset >= 0 ? firstOffset : (members.empty() ? 0 : offsets[0]);
  out.replace(8, 20, decimalField(0, 20));
  out.replace(68, 20, decimalField(first, 20));
  out.replace(88, 20, decimalField(members.empty() ? 0 : offsets.back(), 20));
  return out + body;
}

std::string Note(std::string_view name, uint32_t tag, std::string_view desc, bool big) {
  std::string n;
  put32(n, 0, uint32_t(name.size()), big);
  put32(n, 4, uint32_t(desc.size()), big);
  put32(n, 8, tag, big);
  n += name;
  while (n.size() % 4) n += '\0';
  n += desc;
  while (n.size() % 4) n += '\0';
  return n;
}

std::string ElfWithNotes(bool is64, bool big, const std::vector<NoteSegment>& segments,
                         size_t minSize) {
  const size_t ehSize = is64 ? 64 : 52, phSize = is64 ? 56 : 32;
  std::string b(ehSize + phSize * segments.size(), '\0');
  b.replace(0, 4,
            "\x7f"
            "ELF");
  b[4] = is64 ? 2 : 1;
  b[5] = big ? 2 : 1;
  b[6] = 1;
  put16(b, 16, 2, big);              // ET_EXEC
  put16(b, 18, is64 ? 62 : 3, big);  // x86-64 / i386
  put32(b, 20, 1, big);
  if (is64) {
    put64(b, 32, ehSize, big);  // e_phoff
    put16(b, 52, uint16_t(ehSize), big);
    put16(b, 54, uint16_t(phSize), big);
    put16(b, 56, uint16_t(segments.size()), big);
    put16(b, 58, 64, big);  // e_shentsize
  } else {
    put32(b, 28, uint32_t(ehSize), big);
    put16(b, 40, uint16_t(ehSize), big);
    put16(b, 42, uint16_t(phSize), big);
    put16(b, 44, uint16_t(segments.size()), big);
    put16(b, 46, 40, big);
  }
  for (size_t i = 0; i < segments.size(); i++) {
    const auto& s = segments[i];
    size_t p = ehSize + i * phSize;
    put32(b, p, 4, big);  // PT_NOTE
    if (is64) {
      put32(b, p + 4, 4, big);
      put64(b, p + 8, s.offset, big);
      put64(b, p + 32, s.notes.size(), big);
      put64(b, p + 40, s.notes.size(), big);
      put64(b, p + 48, s.align, big);
    } else {
      put32(b, p + 4, uint32_t(s.offset), big);
      put32(b, p + 16, uint32_t(s.notes.size()), big);
      put32(b, p + 20, uint32_t(s.notes.size()), big);
      put32(b, p + 28, uint32_t(s.align), big);
    }
  }
  for (const auto& s : segments) {
    if (b.size() < s.offset + s.notes.size()) b.resize(s.offset + s.notes.size(), '\0');
    b.replace(s.offset, s.notes.size(), s.notes);
  }
  if (b.size() < minSize) b.resize(minSize, '\0');
  return b;
}

std::string RawMarker(std::string_view quotedID) {
  return std::string("\xff Go build ID: ") + std::string(quotedID) + "\n \xff";
}

// The descriptor of the note of the given owner in readelf -n's listing.
std::string ReadelfNote(const fs::path& p, std::string_view owner) {
  RunResult r = RunShell("readelf -nW " + ShellQuote(p.string()));
  std::istringstream in(r.out);
  std::string line;
  bool inNote = false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == owner) inNote = true;
    size_t d = line.find("description data:");
    if (inNote && d != std::string::npos) {
      std::string bytes, hex;
      std::istringstream hs(line.substr(d + 17));
      while (hs >> hex) bytes += char(std::stoi(hex, nullptr, 16));
      return bytes;
    }
    size_t b = line.find("Build ID:");
    if (inNote && b != std::string::npos) {
      std::string bytes, hex = line.substr(b + 10);
      for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
      return bytes;
    }
  }
  return "";
}

std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (unsigned char c : bytes) {
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}

}  // namespace stampex::testing
