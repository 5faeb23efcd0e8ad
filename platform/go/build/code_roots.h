// The code roots: the source trees that tools looking for packages by a
// partial path search (the installation, the GOPATH trees, or the main module,
// its dependencies and its vendor directory), in the order they are searched,
// and whether the `go` command is in module mode. Computed by asking the `go`
// command, as doc and docsite both need it.
//
// Callers may rely on:
//  - FindCodeRoots runs the go command (GoCommand(): GOROOT/bin/go first,
//    then PATH) at most four times, in this order: `go env GOMOD`, then in
//    module mode with a main module `go list -m -f TEMPLATE` (the main module
//    and whether the go command knows go1.14), `go env GOFLAGS`, and, unless
//    the vendor directory is used, `go list -m -f={{.Path}}\t{{.Dir}} all`.
//  - The standard error of the two `go list` runs reaches ours (it tells the
//    user why a module is missing); that of the two `go env` runs is kept and
//    quoted in the error when they fail.
//  - A go command that cannot be started, or a `go env` that fails, is an
//    error ("go env GOMOD: exit status 1", `go env GOMOD: exec: "go":
//    executable file not found in $PATH`): never read as "no modules". A
//    failing `go list -m` means no main module (the run goes on with the
//    installation roots); a failing `go list -m all` keeps the lines it printed.
//  - Paths are lexically cleaned; import paths use '/'.
//  - Thread-safe (reads the environment; starts child processes).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/status.h"
#include "platform/go/build/context.h"

namespace go::build {

// A directory tree a search starts from: importPath is the import path of dir
// itself ("" when unknown, as for GOROOT/src and GOPATH/src), and a directory
// below it has importPath/relative-path. inModule: from a module, where vendor
// directories and nested modules are not part of the tree.
struct CodeRoot {
  std::string importPath;
  std::string dir;
  bool inModule = false;

  bool operator==(const CodeRoot&) const = default;
};

// The main module as `go list -m` reports it (goVersion without "v").
struct MainModule {
  std::string path, dir, goVersion;
};

struct CodeRoots {
  bool usingModules = false;
  // In the order a search goes through them.
  std::vector<CodeRoot> roots;
  // Module mode: the main module when `go list -m` gave one.
  std::optional<MainModule> mainModule;
  // Module mode: packages come from the main module's vendor directory
  // (vendorDir), which is then the first root.
  bool vendor = false;
  std::string vendorDir;
};

// Runs the go command in dir (empty: the current directory) and the current
// environment to find the code roots; ctx gives GOROOT and GOPATH.
base::Result<CodeRoots> FindCodeRoots(const Context& ctx, const std::string& dir = "");

// ctx set up to look import paths up the way the go command would for these
// roots: in module mode, the module roots (every root with an import path
// that comes from a module) and the vendor directory. In GOPATH mode, ctx.
Context LocatorContext(const Context& ctx, const CodeRoots& roots);

// The workspace list of ctx split at ':', empty elements kept; an empty list
// for an empty GOPATH.
std::vector<std::string> SplitGopath(const Context& ctx);

}  // namespace go::build
