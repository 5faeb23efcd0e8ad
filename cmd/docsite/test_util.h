// Shared helpers of the docsite tests: the fixture tree, a site over the
// standard library and the fixtures, scratch directories.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>  // environ

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cmd/docsite/roots.h"
#include "cmd/docsite/site.h"
#include "platform/base/exec.h"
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

inline std::string unescape(std::string s) {
  struct R {
    const char *from, *to;
  } rs[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&#34;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const R& r : rs) {
    std::string out;
    size_t at = 0;
    for (size_t i; (i = s.find(r.from, at)) != std::string::npos; at = i + strlen(r.from))
      out += s.substr(at, i - at) + r.to;
    s = out + s.substr(at);
  }
  return s;
}

// The texts of <pre class="code"> blocks outside examples (plain scanning:
// std::regex recurses per character and overflows the stack on big pages).
inline std::vector<std::string> declarations(const std::string& page) {
  std::string body;
  for (size_t at = 0;;) {
    size_t ex = page.find("<details class=\"example\"", at);
    if (ex == std::string::npos) {
      body += page.substr(at);
      break;
    }
    body += page.substr(at, ex - at);
    size_t end = page.find("</details>", ex);
    if (end == std::string::npos) break;
    at = end + 10;
  }
  std::vector<std::string> out;
  const std::string open = "<pre class=\"code\">";
  for (size_t at = 0; (at = body.find(open, at)) != std::string::npos;) {
    size_t start = at + open.size();
    size_t end = body.find("</pre>", start);
    if (end == std::string::npos) break;
    out.push_back(unescape(body.substr(start, end - start)));
    at = end;
  }
  return out;
}

inline std::string docAll(const std::string& pkg) {
  const char* bin = std::getenv("BIN_DIR");
  base::exec::Cmd cmd;
  cmd.path = std::string(bin ? bin : "../../build/bin") + "/doc";
  cmd.args = {"-all", pkg};
  cmd.dir = "/";
  std::vector<std::string> env;
  for (char** e = environ; *e; e++) env.push_back(*e);
  env.push_back("GOROOT=" + gorootForTests());
  env.push_back("GO111MODULE=off");
  env.push_back("GOOS=linux");
  env.push_back("GOARCH=amd64");
  cmd.env = env;
  auto out = base::exec::Output(cmd);
  EXPECT_TRUE(out.ok()) << (out.ok() ? "" : out.status().message());
  return out.ok() ? out.value() : "";
}

// The whole file at path; "" when it cannot be read.
inline std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A fresh directory under the build tree's scratch space.
std::string scratchDir(const std::string& name);

}  // namespace docsite::testing
