// The code roots docsite serves: the trees `doc` searches from the current
// directory, each with the import path its directory stands for and a label
// for the index page.
//
// FindRoots runs the `go` command through go::build::FindCodeRoots, the
// code doc uses, and is called once at start; the result is a plain value.
#pragma once

#include <string>
#include <vector>

#include "platform/base/status.h"
#include "platform/go/build/context.h"

namespace docsite {

struct SiteRoot {
  std::string importPath;  // "" for GOROOT/src and GOPATH trees
  std::string dir;         // cleaned absolute directory
  std::string realDir;     // dir with symbolic links resolved: the containment check
  std::string label;       // "Standard library", "Module example.com/m", "GOPATH /x"
  bool goroot = false;
  bool inModule = false;
};

struct SiteRoots {
  bool usingModules = false;
  std::vector<SiteRoot> roots;
  // The locator's context for these roots (module roots and vendor
  // directory in module mode): the pages' default context.
  go::build::Context ctx;
};

// The roots `doc` would use when run in dir ("" = the current directory).
base::Result<SiteRoots> FindRoots(const go::build::Context& ctx, const std::string& dir = "");

// Roots for tests and fixtures: each dir an import-path-less GOPATH-like tree
// (ctx's GOROOT/src is the standard library).
SiteRoots RootsFromDirs(const go::build::Context& ctx, const std::vector<std::string>& dirs);

}  // namespace docsite
