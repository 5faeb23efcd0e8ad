#include "cmd/doc/dirs.h"

#include <sys/stat.h>

#include <mutex>
#include <utility>

#include "cmd/doc/dir_walk.h"
#include "cmd/doc/dirs_internal.h"
#include "platform/base/exec.h"
#include "platform/base/path.h"
#include "platform/base/quote.h"
#include "platform/base/unicode.h"
#include "platform/base/utf8.h"
#include "platform/go/build/context.h"
#include "semver/semver.h"

namespace doc {

bool usingModules = false;

Dirs dirs;

namespace {

constexpr const char* kNullDevice = "/dev/null";
// More output than this from one `go` query is dropped (and not stored).
constexpr size_t kMaxGoOutput = size_t{64} << 20;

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
  std::string out;      // standard output, whatever was written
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

}  // namespace

Dirs::Dirs() = default;
Dirs::~Dirs() = default;

void Dirs::Reset() {
  offset = 0;
  pos = {};
}

std::optional<Dir> Dirs::Next() {
  return NextMatch([](const std::string&) { return true; }, "");
}

std::optional<Dir> Dirs::NextMatch(const DirWalk::Match& match, std::string_view lastElem) {
  if (!walk || offset < 0) return std::nullopt;
  return walk->Next(pos, match, lastElem, &offset);
}

void Dirs::Start(std::vector<Dir> roots) {
  if (!walk) walk = std::make_unique<DirWalk>(std::move(roots));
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

std::string modFlagSetting(std::string_view goflags) {
  auto isWord = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  for (size_t at = goflags.find("-mod"); at != std::string_view::npos;
       at = goflags.find("-mod", at + 1)) {
    size_t start = at + 5, end = start;
    if (start > goflags.size() || (goflags[at + 4] != ' ' && goflags[at + 4] != '=')) continue;
    while (end < goflags.size() && isWord(goflags[end])) end++;
    if (end > start) return std::string(goflags.substr(start, end - start));
  }
  return "";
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
  std::string modFlag = modFlagSetting(goflags);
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
  buildCtx();
  buildCtxFixed = true;
  dirs.Start(codeRoots());
}

}  // namespace doc
