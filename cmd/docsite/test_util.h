// Shared helpers of the docsite tests: the fixture tree, a site over the
// standard library and the fixtures, scratch directories.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "cmd/docsite/roots.h"
#include "cmd/docsite/site.h"
#include "platform/go/build/context.h"

namespace docsite::testing {

inline std::string gorootForTests() { return GO_ROOT_FOR_TESTS; }

// The fixture GOPATH tree (tests run in the unit's source directory).
inline std::string fixtureGopath() {
  const char* root = std::getenv("SOURCE_ROOT");
  return std::string(root ? root : "../..") + "/cmd/docsite/testdata/gopath";
}

inline go::build::Context testContext() {
  go::build::Context ctx = go::build::DefaultContext();
  ctx.goroot = gorootForTests();
  ctx.gopath = fixtureGopath();
  ctx.goos = "linux";
  ctx.goarch = "amd64";
  ctx.cgoEnabled = true;
  ctx.toolTags = go::build::DefaultToolTags("amd64");
  return ctx;
}

// A site over GOROOT/src and the given trees (default: the fixtures).
inline std::unique_ptr<Site> makeSite(
    std::vector<std::string> trees = {},
    std::chrono::milliseconds searchRefresh = std::chrono::seconds(5)) {
  go::build::Context ctx = testContext();
  if (trees.empty()) trees = {fixtureGopath() + "/src"};
  trees.insert(trees.begin(), gorootForTests() + "/src");
  SiteOptions o;
  o.ctx = ctx;
  o.threads = 4;
  o.searchRefresh = searchRefresh;
  return std::make_unique<Site>(RootsFromDirs(ctx, trees), o);
}

// A fresh directory under the build tree's scratch space.
std::string scratchDir(const std::string& name);

}  // namespace docsite::testing
