// The walker thread and the consumer meet in a DirScan (dir_scan.h), a
// hand-off slot with no buffer: the walker puts one Dir in and waits until
// the consumer has taken it. The DirScan is shared (std::shared_ptr) between
// the Dirs and the walker, so when the process exits while the walker waits,
// destroying the global dirs leaves the walker's mutex and condition variable
// alive. The only other globals the walker uses are the test hook onDirOpen
// (a plain atomic pointer, never destroyed) and the logger, which it reaches
// through walkerLog: that stops logging once exit has begun (see dirsInit).
// Nothing needs releasing, so quick_exit or _exit are just as safe.
#include "cmd/doc/dirs.h"

#include <fcntl.h>
#include <re2/re2.h>
#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include "cmd/doc/dir_list.h"
#include "cmd/doc/dir_scan.h"
#include "cmd/doc/dirs_internal.h"
#include "platform/base/exec.h"
#include "platform/base/file.h"
#include "platform/base/log.h"
#include "platform/base/path.h"
#include "platform/base/quote.h"
#include "platform/base/unicode.h"
#include "platform/base/utf8.h"
#include "platform/go/build/context.h"
#include "semver/semver.h"

namespace doc {

std::atomic<dirOpenHook> onDirOpen{nullptr};

bool usingModules = false;

// Destroyed at exit like any global; the walker holds its own share of the
// DirScan and never touches the rest.
Dirs dirs;

namespace {

constexpr const char* kNullDevice = "/dev/null";
// More output than this from one `go` query is dropped (and not stored).
constexpr size_t kMaxGoOutput = size_t{64} << 20;

// Serialises the walker's log lines with the start of process exit: once
// exiting is set, the walker logs nothing more, so the logger's destruction
// at exit cannot race with it. Leaked so that it outlives every destructor.
struct ExitGuard {
  std::mutex mu;
  bool exiting = false;
};

ExitGuard& exitGuard() {
  static ExitGuard* g = new ExitGuard;
  return *g;
}

void walkerLog(const std::string& msg) {
  ExitGuard& g = exitGuard();
  std::lock_guard<std::mutex> lock(g.mu);
  if (!g.exiting) base::StdLog().Print(msg);
}

bool hasSuffix(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// True when name, inside the directory open as dirFd (or dirFd being
// AT_FDCWD, a path), exists and is not a directory, a symbolic link counting
// as what it points to: a go.mod that makes its directory a nested module. A
// go.mod that cannot be examined counts as absent.
bool isModuleFile(int dirFd, const char* name) {
  struct stat st;
  return fstatat(dirFd, name, &st, 0) == 0 && !S_ISDIR(st.st_mode);
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Go's strings.TrimSpace: Unicode white space off both ends.
std::string_view trimSpace(std::string_view s) {
  while (!s.empty()) {
    auto r = base::utf8::DecodeRune(s);
    if (!base::unicode::IsSpace(r.rune)) break;
    s.remove_prefix(r.size);
  }
  while (!s.empty()) {
    auto r = base::utf8::DecodeLastRune(s);
    if (!base::unicode::IsSpace(r.rune)) break;
    s.remove_suffix(r.size);
  }
  return s;
}

// strings.Split(s, "\n"): n newlines give n+1 elements.
std::vector<std::string_view> splitLines(std::string_view s) {
  std::vector<std::string_view> out;
  for (;;) {
    size_t nl = s.find('\n');
    if (nl == std::string_view::npos) break;
    out.push_back(s.substr(0, nl));
    s.remove_prefix(nl + 1);
  }
  out.push_back(s);
  return out;
}

struct goResult {
  std::string out;    // standard output, whatever was written
  base::Status status;  // start failure or exit status
};

// Runs the `go` command found on PATH with args, in our directory and
// environment, standard input the null device. Its standard error reaches
// ours when showStderr, else it is dropped.
goResult runGo(std::vector<std::string> args, bool showStderr) {
  base::exec::Cmd cmd;
  cmd.path = "go";
  cmd.args = std::move(args);
  goResult r;
  base::exec::Sink out = [&r](std::string_view chunk) {
    if (r.out.size() + chunk.size() <= kMaxGoOutput) r.out.append(chunk);
  };
  cmd.discardStderr = !showStderr;
  r.status = base::exec::Run(cmd, out);
  return r;
}

const RE2& modFlagRegexp() {
  static const RE2* re = new RE2(R"(-mod[ =](\w+))");
  return *re;
}

}  // namespace

Dirs::Dirs() : scan(std::make_shared<DirScan>()) { hist.reserve(1000); }

bool walkerWaiting(const Dirs& d) { return d.scan->senderWaiting(); }

void Dirs::Reset() { offset = 0; }

std::optional<Dir> Dirs::Next() {
  if (offset < 0) return std::nullopt;
  if (static_cast<size_t>(offset) < hist.size()) return hist[offset++];
  std::optional<Dir> d = scan->receive();
  if (!d) return std::nullopt;
  hist.push_back(std::move(*d));
  offset++;
  return hist.back();
}

void Dirs::Start(std::vector<Dir> roots) {
  if (started) return;
  started = true;
  std::thread([s = scan, r = std::move(roots)] { walk(s, r); }).detach();
}

void Dirs::walk(std::shared_ptr<DirScan> scan, const std::vector<Dir>& roots) {
  for (const Dir& root : roots) bfsWalkRoot(*scan, root);
  scan->close();
}

void Dirs::bfsWalkRoot(DirScan& scan, const Dir& root) {
  // The directories of one depth, their paths packed into one string: each
  // queued directory costs no allocation of its own.
  struct level {
    std::string paths;
    std::vector<std::pair<size_t, size_t>> spans;  // offset, length in paths
    void clear() {
      paths.clear();
      spans.clear();
    }
  };
  const std::string rootDir = base::path::Clean(root.dir);
  // Below the root a directory's path is rootDir, a separator (none after
  // "/", nothing at all for "."), and its path relative to the root.
  const size_t relStart = rootDir == "." ? 0 : rootDir == "/" ? 1 : rootDir.size() + 1;
  level next, current;
  next.paths = rootDir;
  next.spans.push_back({0, rootDir.size()});
  DirLister lister;
  std::string dir;
  for (bool atRoot = true; !next.spans.empty(); atRoot = false) {
    std::swap(current, next);
    next.clear();
    for (auto [off, len] : current.spans) {
      dir.assign(current.paths, off, len);
      if (dirOpenHook hook = onDirOpen.load()) hook(dir);
      const size_t queued = next.spans.size(), packed = next.paths.size();
      // Below a module root a directory with a go.mod file starts a nested
      // module, which is left out whole. That is seen in the directory's own
      // listing, so no subdirectory costs a status query of its own.
      const bool mayBeNested = root.inModule && !atRoot;
      bool hasGoFiles = false, nested = false;
      base::Status st = lister.List(dir, [&](int fd, std::string_view name, bool isDir) {
        if (!isDir) {
          if (hasSuffix(name, ".go")) hasGoFiles = true;
          if (mayBeNested && name == "go.mod" && isModuleFile(fd, "go.mod")) nested = true;
          return;
        }
        if (name.empty() || name[0] == '.' || name[0] == '_' || name == "testdata") return;
        if (root.inModule && name == "vendor") return;
        size_t start = next.paths.size();
        if (dir != ".") {
          next.paths += dir;
          if (dir != "/") next.paths += '/';
        }
        next.paths += name;
        next.spans.push_back({start, next.paths.size() - start});
      });
      if (!st.ok() || nested) {
        // Nothing of a nested module, or of a directory that could not be
        // read in full, is used.
        next.spans.resize(queued);
        next.paths.resize(packed);
        // A nested module is skipped without a word, readable or not.
        if (!st.ok() && !(mayBeNested && isModuleFile(AT_FDCWD, (dir + "/go.mod").c_str()))) {
          walkerLog(st.message());
        }
        continue;
      }
      if (!hasGoFiles) continue;
      std::string importPath = root.importPath;
      if (!atRoot) {
        if (!importPath.empty()) importPath += '/';
        importPath.append(dir, relStart, std::string::npos);
      }
      scan.send(Dir{std::move(importPath), dir, root.inModule});
    }
  }
}

namespace {
// Set by dirsInit: from then on buildCtx() keeps the copy it holds.
bool buildCtxFixed = false;
}  // namespace

const go::build::Context& buildCtx() {
  static go::build::Context* ctx = new go::build::Context;
  if (!buildCtxFixed) *ctx = go::build::DefaultContext();
  return *ctx;
}

std::vector<std::string> splitGopath() {
  std::vector<std::string> out;
  std::string_view gopath = buildCtx().gopath;
  if (gopath.empty()) return out;
  for (;;) {
    size_t colon = gopath.find(':');
    out.emplace_back(gopath.substr(0, colon));
    if (colon == std::string_view::npos) break;
    gopath.remove_prefix(colon + 1);
  }
  return out;
}

base::Result<mainModuleAnd114> getMainModuleAnd114() {
  goResult r = runGo({"list", "-m", "-f",
                      "{{.Path}}\n{{.Dir}}\n{{.GoVersion}}\n"
                      "{{range context.ReleaseTags}}{{if eq . \"go1.14\"}}{{.}}{{end}}{{end}}\n"},
                     true);
  if (!r.status.ok()) return mainModuleAnd114{};
  std::vector<std::string_view> lines = splitLines(r.out);
  if (lines.size() < 5) return base::Status::Error("unexpected stdout: " + base::Quote(r.out));
  mainModuleAnd114 m;
  m.mainMod = moduleJSON{std::string(lines[0]), std::string(lines[1]), std::string(lines[2])};
  m.go114 = lines[3] == "go1.14";
  return m;
}

base::Result<vendorMode> vendorEnabled() {
  auto m = getMainModuleAnd114();
  if (!m.ok()) return m.status();
  vendorMode v;
  v.mainMod = std::move(m->mainMod);

  std::string goflags(trimSpace(runGo({"env", "GOFLAGS"}, false).out));
  std::string modFlag;
  RE2::PartialMatch(goflags, modFlagRegexp(), &modFlag);
  if (!modFlag.empty()) {
    // An explicit -mod setting decides, whatever else holds.
    v.vendor = modFlag == "vendor";
    return v;
  }
  if (!v.mainMod || !m->go114) return v;
  const moduleJSON& mod = *v.mainMod;
  v.vendor = isDirectory(base::path::Join(mod.Dir, "vendor")) && !mod.GoVersion.empty() &&
             semver::Compare("v" + mod.GoVersion, "v1.14") >= 0;
  return v;
}

std::vector<Dir> findCodeRoots() {
  const std::string& goroot = buildCtx().goroot;
  std::string gomod(trimSpace(runGo({"env", "GOMOD"}, false).out));
  usingModules = !gomod.empty();
  if (!usingModules) {
    // Workspace mode: the installation and every GOPATH tree.
    std::vector<Dir> roots{{"", base::path::Join(goroot, "src"), false}};
    for (const std::string& entry : splitGopath()) {
      roots.push_back({"", base::path::Join(entry, "src"), false});
    }
    return roots;
  }
  std::vector<Dir> roots{{"", base::path::Join(goroot, "src"), true},
                         {"cmd", base::path::Join({goroot, "src", "cmd"}), true}};
  // Modules are on but there is no main module: no module list to ask for.
  if (gomod == kNullDevice) return roots;

  auto v = vendorEnabled();
  if (!v.ok()) return roots;
  if (v->vendor) {
    // Without a main module (list -m failed) there is no vendor directory to
    // name, and the module list is not what the build would use either: the
    // installation roots alone are searched.
    if (!v->mainMod) return roots;
    const moduleJSON& mod = *v->mainMod;
    std::vector<Dir> out{{"", base::path::Join(mod.Dir, "vendor"), false}};
    out.insert(out.end(), roots.begin(), roots.end());
    if (mod.Path != "std") out.push_back({mod.Path, base::path::Clean(mod.Dir), true});
    return out;
  }

  goResult list = runGo({"list", "-m", "-f={{.Path}}\t{{.Dir}}", "all"}, true);
  for (std::string_view line : splitLines(list.out)) {
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    std::string_view dir = line.substr(tab + 1);
    if (dir.empty()) continue;
    roots.push_back({std::string(line.substr(0, tab)), base::path::Clean(dir), true});
  }
  return roots;
}

const std::vector<Dir>& codeRoots() {
  static std::once_flag once;
  static const std::vector<Dir>* roots = nullptr;
  std::call_once(once, [] { roots = new std::vector<Dir>(findCodeRoots()); });
  return *roots;
}

void dirsInit() {
  // Exit runs atexit handlers and static destructors in the reverse order of
  // their registration, so with the logger constructed first this handler
  // runs before the logger is destroyed; after it the walker logs nothing.
  base::StdLog();
  exitGuard();
  std::atexit([] {
    ExitGuard& g = exitGuard();
    std::lock_guard<std::mutex> lock(g.mu);
    g.exiting = true;
  });
  buildCtx();
  buildCtxFixed = true;
  dirs.Start(codeRoots());
}

}  // namespace doc
