// Code roots of the site, from the root finder doc uses, with their labels.
#include "cmd/docsite/roots.h"

#include <climits>
#include <cstdlib>

#include "platform/base/path.h"
#include "platform/go/build/code_roots.h"

namespace docsite {

namespace {

std::string realPath(const std::string& dir) {
  char buf[PATH_MAX];
  if (realpath(dir.c_str(), buf) == nullptr) return dir;
  return buf;
}

SiteRoot makeRoot(std::string importPath, std::string dir, std::string label, bool goroot,
                  bool inModule) {
  SiteRoot r;
  r.importPath = std::move(importPath);
  r.dir = base::path::Clean(dir);
  r.realDir = realPath(r.dir);
  r.label = std::move(label);
  r.goroot = goroot;
  r.inModule = inModule;
  return r;
}

}  // namespace

base::Result<SiteRoots> FindRoots(const go::build::Context& ctx, const std::string& dir) {
  auto found = go::build::FindCodeRoots(ctx, dir);
  if (!found.ok()) return found.status();
  const go::build::CodeRoots& cr = found.value();
  SiteRoots out;
  out.usingModules = cr.usingModules;
  out.ctx = go::build::LocatorContext(ctx, cr);
  std::string gorootSrc = base::path::Clean(base::path::Join(ctx.goroot, "src"));
  for (const go::build::CodeRoot& r : cr.roots) {
    // The toolchain's own commands (the "cmd" module of GOROOT) are not
    // shown: the site documents the library and the user's code.
    if (!ctx.goroot.empty() && base::path::Clean(r.dir) == gorootSrc + "/cmd") continue;
    std::string label;
    bool goroot = !ctx.goroot.empty() && base::path::Clean(r.dir) == gorootSrc;
    if (goroot) {
      label = "Standard library";
    } else if (cr.vendor && r.dir == cr.vendorDir) {
      label = "Vendored packages";
    } else if (cr.mainModule && r.inModule && r.importPath == cr.mainModule->path) {
      label = "Main module " + r.importPath;
    } else if (r.inModule) {
      label = "Dependency " + r.importPath;
    } else {
      label = "GOPATH " + base::path::Dir(r.dir);
    }
    out.roots.push_back(makeRoot(r.importPath, r.dir, label, goroot, r.inModule));
  }
  return out;
}

SiteRoots RootsFromDirs(const go::build::Context& ctx, const std::vector<std::string>& dirs) {
  SiteRoots out;
  out.ctx = ctx;
  std::string gorootSrc = base::path::Clean(base::path::Join(ctx.goroot, "src"));
  for (const std::string& d : dirs) {
    bool goroot = !ctx.goroot.empty() && base::path::Clean(d) == gorootSrc;
    out.roots.push_back(makeRoot("", d, goroot ? "Standard library" : "Tree " + d, goroot, false));
  }
  return out;
}

}  // namespace docsite
