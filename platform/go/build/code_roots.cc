// The code roots from the go command's answers about modules.
#include "platform/go/build/code_roots.h"

#include <sys/stat.h>

#include <utility>

#include "platform/base/path.h"
#include "platform/base/quote.h"
#include "platform/base/unicode.h"
#include "platform/base/utf8.h"
#include "platform/go/build/code_roots_internal.h"
#include "platform/go/build/golist.h"
#include "semver/semver.h"

namespace go::build {

namespace {

constexpr const char* kNullDevice = "/dev/null";
// The answers are a few lines; a module list of this size is far beyond any
// real build.
constexpr size_t kMaxGoOutput = size_t{64} << 20;

bool isDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Unicode white space off both ends, as the go command's answers are read.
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

// n newlines give n+1 elements.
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

std::string describe(const std::vector<std::string>& args) {
  std::string text = "go";
  for (const std::string& a : args) text += " " + a;
  return text;
}

// One go run in dir.
GoOutput runGo(const std::string& dir, std::vector<std::string> args, GoStderr stderrMode) {
  GoRequest req;
  req.args = std::move(args);
  req.dir = dir;
  req.stderrMode = stderrMode;
  req.maxOutput = kMaxGoOutput;
  return RunGo(req);
}

// The error of a run that cannot be used: "go env GOMOD: exit status 1" and,
// when the go command said why, a colon and what it said.
base::Status runError(const std::vector<std::string>& args, const GoOutput& out) {
  std::string text = describe(args) + ": ";
  if (!out.run.ok()) {
    text += out.run.message();
    std::string_view said = trimSpace(out.errors);
    if (!said.empty()) text += ": " + std::string(said);
  } else {
    text += "output larger than " + std::to_string(kMaxGoOutput) + " bytes";
  }
  return base::Status::Error(text);
}

// `go env NAME`, trimmed; any failure is an error.
base::Result<std::string> goEnv(const std::string& dir, const char* name) {
  std::vector<std::string> args{"env", name};
  GoOutput out = runGo(dir, args, GoStderr::kKept);
  if (!out.run.ok() || out.tooLarge) return runError(args, out);
  return std::string(trimSpace(out.output));
}

// The outcome of `go list -m` (internal::MainModuleAnd114), or an error when
// the go command could not be started at all.
base::Result<internal::MainModuleAnd114> mainModuleAnd114(const std::string& dir) {
  std::vector<std::string> args{
      "list", "-m", "-f",
      "{{.Path}}\n{{.Dir}}\n{{.GoVersion}}\n"
      "{{range context.ReleaseTags}}{{if eq . \"go1.14\"}}{{.}}{{end}}{{end}}\n"};
  GoOutput out = runGo(dir, args, GoStderr::kPassed);
  if (out.tooLarge) return runError(args, out);
  internal::MainModuleAnd114 m;
  if (!out.run.ok()) {
    // It ran and said why it failed (on our standard error): no main module.
    if (out.run.message().rfind("exit status ", 0) == 0) return m;
    return runError(args, out);
  }
  std::vector<std::string_view> lines = splitLines(out.output);
  if (lines.size() < 5) {
    m.malformed = base::Status::Error("unexpected stdout: " + base::Quote(out.output));
    return m;
  }
  m.mainModule = MainModule{std::string(lines[0]), std::string(lines[1]), std::string(lines[2])};
  m.go114 = lines[3] == "go1.14";
  return m;
}

}  // namespace

namespace internal {

std::string ModFlagSetting(std::string_view goflags) {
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

}  // namespace internal

std::vector<std::string> SplitGopath(const Context& ctx) {
  std::vector<std::string> out;
  std::string_view gopath = ctx.gopath;
  if (gopath.empty()) return out;
  for (;;) {
    size_t colon = gopath.find(':');
    out.emplace_back(gopath.substr(0, colon));
    if (colon == std::string_view::npos) break;
    gopath.remove_prefix(colon + 1);
  }
  return out;
}

base::Result<CodeRoots> FindCodeRoots(const Context& ctx, const std::string& dir) {
  CodeRoots out;
  const std::string& goroot = ctx.goroot;
  auto gomod = goEnv(dir, "GOMOD");
  if (!gomod.ok()) return gomod.status();
  out.usingModules = !gomod->empty();
  if (!out.usingModules) {
    // GOPATH mode: the installation and every GOPATH tree.
    out.roots.push_back({"", base::path::Join(goroot, "src"), false});
    for (const std::string& entry : SplitGopath(ctx)) {
      out.roots.push_back({"", base::path::Join(entry, "src"), false});
    }
    return out;
  }
  std::vector<CodeRoot> installation{{"", base::path::Join(goroot, "src"), true},
                                     {"cmd", base::path::Join({goroot, "src", "cmd"}), true}};
  out.roots = installation;
  // Modules are on but there is no main module: no module list to ask for.
  if (*gomod == kNullDevice) return out;

  auto m = mainModuleAnd114(dir);
  if (!m.ok()) return m.status();
  // Output that is not the four lines asked for: the installation alone.
  if (!m->malformed.ok()) return out;
  out.mainModule = m->mainModule;

  auto goflags = goEnv(dir, "GOFLAGS");
  if (!goflags.ok()) return goflags.status();
  std::string modFlag = internal::ModFlagSetting(*goflags);
  if (!modFlag.empty()) {
    // An explicit -mod setting decides, whatever else holds.
    out.vendor = modFlag == "vendor";
  } else if (out.mainModule && m->go114) {
    const MainModule& mod = *out.mainModule;
    out.vendor = isDirectory(base::path::Join(mod.dir, "vendor")) && !mod.goVersion.empty() &&
                 semver::Compare("v" + mod.goVersion, "v1.14") >= 0;
  }

  if (out.vendor) {
    // Without a main module (list -m failed) there is no vendor directory to
    // name, and the module list is not what the build would use either: the
    // installation roots alone are searched.
    if (!out.mainModule) return out;
    const MainModule& mod = *out.mainModule;
    out.vendorDir = base::path::Join(mod.dir, "vendor");
    out.roots = {{"", out.vendorDir, false}};
    out.roots.insert(out.roots.end(), installation.begin(), installation.end());
    if (mod.path != "std") out.roots.push_back({mod.path, base::path::Clean(mod.dir), true});
    return out;
  }

  std::vector<std::string> args{"list", "-m", "-f={{.Path}}\t{{.Dir}}", "all"};
  GoOutput list = runGo(dir, args, GoStderr::kPassed);
  // A failing list keeps what it printed; one that never ran printed nothing
  // anyone could use.
  if (list.tooLarge || (!list.run.ok() && list.run.message().rfind("exit status ", 0) != 0)) {
    return runError(args, list);
  }
  for (std::string_view line : splitLines(list.output)) {
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    std::string_view moduleDir = line.substr(tab + 1);
    if (moduleDir.empty()) continue;
    out.roots.push_back({std::string(line.substr(0, tab)), base::path::Clean(moduleDir), true});
  }
  return out;
}

Context LocatorContext(const Context& ctx, const CodeRoots& roots) {
  Context c = ctx;
  if (!roots.usingModules) return c;
  // The locator does not ask the go command for the build list; it gets what
  // the code roots hold: every module root that `go list -m all` reported
  // (or, vendored, the main module) and the vendor directory. Import paths
  // then resolve through GOROOT/src for standard paths, the vendor directory,
  // and the module with the longest matching path, which is what the go
  // command's resolution gives for that build list.
  c.moduleMode = true;
  for (const CodeRoot& root : roots.roots) {
    if (!root.inModule) {
      if (c.vendorDir.empty()) c.vendorDir = root.dir;
    } else if (!root.importPath.empty()) {
      c.modules.push_back({root.importPath, root.dir});
    }
  }
  return c;
}

}  // namespace go::build
