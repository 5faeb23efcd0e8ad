// Code roots of the site. Until the shared root finder is in platform/, the
// standard library tree alone.
#include "cmd/docsite/roots.h"

#include <climits>
#include <cstdlib>

#include "platform/base/path.h"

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
  SiteRoots out;
  if (ctx.goroot.empty()) return base::Status::Error("no GOROOT: cannot find the standard library");
  out.roots.push_back(
      makeRoot("", base::path::Join(ctx.goroot, "src"), "Standard library", true, false));
  size_t start = 0;
  while (start <= ctx.gopath.size() && !ctx.gopath.empty()) {
    size_t colon = ctx.gopath.find(':', start);
    std::string entry =
        ctx.gopath.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!entry.empty() && base::path::IsAbs(entry) && entry != ctx.goroot) {
      out.roots.push_back(
          makeRoot("", base::path::Join(entry, "src"), "GOPATH " + entry, false, false));
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return out;
}

SiteRoots RootsFromDirs(const go::build::Context& ctx, const std::vector<std::string>& dirs) {
  SiteRoots out;
  for (const std::string& d : dirs) out.roots.push_back(makeRoot("", d, "Tree " + d, false, false));
  return out;
}

}  // namespace docsite
