// The build context of the package locator: target system and architecture,
// cgo, compiler, the extra tags that count as satisfied, and the source trees
// (GOROOT, GOPATH) that import paths are looked up in. Also the rules that do
// not need file contents: which tags a context satisfies and what a file
// name's _GOOS/_GOARCH suffixes demand, with Go 1.19's lists of known systems
// and architectures.
//
// A Context is a plain value; functions here are pure and thread-safe except
// DefaultContext, which reads the environment.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace go::build {

// A module whose packages the locator may resolve in module mode: import paths
// equal to path or below path/ live in dir and its subdirectories.
struct ModuleRoot {
  std::string path;
  std::string dir;
};

struct Context {
  std::string goos;
  std::string goarch;
  bool cgoEnabled = false;
  std::string compiler = "gc";
  // Tags given by the user (-tags), by the toolchain (goexperiment.*) and the
  // release tags (go1.1 ... go1.19). All three simply count as satisfied.
  std::vector<std::string> buildTags;
  std::vector<std::string> toolTags;
  std::vector<std::string> releaseTags;
  std::string goroot;  // installation root; empty: no GOROOT tree
  std::string gopath;  // workspace list, ':'-separated; empty: none
  // Module mode: when true, non-local import paths are resolved through
  // GOROOT/src (standard library paths), the main module's vendor directory
  // (when vendorDir is set) and then the module with the longest matching
  // path in modules; GOPATH is not consulted. See Import in locator.h.
  bool moduleMode = false;
  std::vector<ModuleRoot> modules;
  std::string vendorDir;
};

// The context a `go` command on this machine would use by default: GOOS,
// GOARCH and CGO_ENABLED from the environment (else the host's values, with
// cgo on only for a native build of a platform that has it), compiler "gc",
// the Go 1.19 release tags and tool tags, GOROOT from the environment or else
// the installation root fixed when this library was built, GOPATH from the
// environment or else $HOME/go (unless that is GOROOT itself).
Context DefaultContext();

// The release tags of Go 1.19: go1.1 to go1.19.
std::vector<std::string> ReleaseTags119();
// The goexperiment tags the 1.19 toolchain sets by default for goarch.
std::vector<std::string> DefaultToolTags(std::string_view goarch);

// Go 1.19's known values of GOOS and GOARCH (the ones file-name suffixes
// recognise) and the systems the `unix` tag stands for.
bool IsKnownOS(std::string_view goos);
bool IsKnownArch(std::string_view goarch);
bool IsUnixOS(std::string_view goos);

// The names of the tags a computation consulted.
using TagSet = std::set<std::string, std::less<>>;

// Whether ctx satisfies the single tag name; name is added to seen when given.
// Satisfied are: cgo when cgo is enabled, GOOS, GOARCH, the compiler, linux on
// android, solaris on illumos, darwin on ios, unix on the systems of
// IsUnixOS, and every build, tool and release tag ("boringcrypto" being the
// old spelling of goexperiment.boringcrypto).
bool MatchTag(const Context& ctx, std::string_view name, TagSet* seen);

// Whether the _GOOS, _GOARCH or _GOOS_GOARCH suffix of a file name (before its
// first '.', after an optional _test) admits the file in ctx. Text before the
// first '_' never counts, so linux.go has no constraint. Tags consulted are
// added to seen.
bool GoodOSArchFile(const Context& ctx, std::string_view name, TagSet* seen);

// The context name GOOS-GOARCH, with -cgo appended when cgo is enabled.
std::string ContextName(const Context& ctx);

}  // namespace go::build
