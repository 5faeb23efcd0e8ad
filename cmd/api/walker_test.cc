#include "cmd/api/walker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/go/build/locator.h"
#include "platform/go/types/universe.h"

namespace api {
namespace {

namespace types = go::types;

std::string testRoot() {
  char buf[4096];
  std::string cwd = getcwd(buf, sizeof buf) != nullptr ? buf : ".";
  return cwd + "/testdata/src";
}

BuildContext makeContext(const char* goos, const char* goarch, bool cgo) {
  BuildContext c;
  c.goos = goos;
  c.goarch = goarch;
  c.cgoEnabled = cgo;
  c.compiler = "gc";
  return c;
}

// A walker over testdata/src for ctx, with listing as its context's listing
// (no go command runs).
std::unique_ptr<Walker> testWalker(const BuildContext* ctx,
                                   std::shared_ptr<const listImports> listing = nullptr) {
  base::Result<std::unique_ptr<Walker>> w = NewWalker(nullptr, testRoot());
  EXPECT_TRUE(w.ok());
  (*w)->context = ctx;
  (*w)->listing = std::move(listing);
  return std::move(w).value();
}

TEST(Walker, TagKey) {
  struct row {
    BuildContext ctx;
    std::vector<std::string> tags;
    const char* want;
  };
  BuildContext withTag = makeContext("linux", "amd64", false);
  withTag.buildTags = {"netgo"};
  const row rows[] = {
      {makeContext("linux", "amd64", true), {"cgo", "linux", "windows"}, "/d,amd64,cgo,linux"},
      {makeContext("linux", "amd64", false), {"cgo", "linux", "windows"}, "/d,amd64,linux"},
      {makeContext("windows", "386", false), {}, "/d,386,windows"},
      {makeContext("linux", "amd64", true), {"windows", "linux", "amd64"}, "/d,amd64,linux"},
      {withTag, {"netgo", "osusergo"}, "/d,amd64,linux,netgo"},
      {makeContext("darwin", "arm64", true), {"arm64", "darwin", "cgo"}, "/d,arm64,cgo,darwin"},
  };
  for (const row& r : rows) {
    std::vector<std::string> before = r.tags;
    EXPECT_EQ(tagKey("/d", &r.ctx, r.tags), r.want) << contextName(r.ctx);
    EXPECT_EQ(r.tags, before);
  }
}

TEST(Walker, UnsafeNeedsNoFiles) {
  BuildContext ctx = makeContext("linux", "amd64", false);
  auto w = testWalker(&ctx);
  w->root = "/nonexistent";
  base::Result<types::Package*> p = w->Import("unsafe");
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(*p, types::UnsafePackage());
}

TEST(Walker, ImportsUnderRootAndCachesPerWalker) {
  BuildContext ctx = makeContext("linux", "amd64", false);
  auto w = testWalker(&ctx);
  base::Result<types::Package*> p = w->Import("plain");
  ASSERT_TRUE(p.ok()) << p.status().message();
  EXPECT_EQ((*p)->path, "plain");
  EXPECT_NE((*p)->scope->Lookup("T"), nullptr);
  base::Result<types::Package*> again = w->ImportFrom("plain", "/elsewhere", 0);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *p);
}

TEST(Walker, ImportMapRedirects) {
  BuildContext ctx = makeContext("linux", "amd64", false);
  auto list = std::make_shared<listImports>();
  list->importMap[testRoot() + "/user"] = {{"alias", "real"}};
  auto w = testWalker(&ctx, list);
  base::Result<types::Package*> user = w->Import("user");
  ASSERT_TRUE(user.ok()) << user.status().message();
  ASSERT_TRUE(w->imported.count("real"));
  EXPECT_FALSE(w->imported.count("alias"));
  EXPECT_EQ(w->imported["real"]->path, "real");
}

TEST(Walker, ListedDirectoryWins) {
  BuildContext ctx = makeContext("openbsd", "arm", false);
  auto list = std::make_shared<listImports>();
  list->importDir["renamed/plain"] = testRoot() + "/plain";
  auto w = testWalker(&ctx, list);
  base::Result<types::Package*> p = w->Import("renamed/plain");
  ASSERT_TRUE(p.ok()) << p.status().message();
  EXPECT_EQ((*p)->path, "renamed/plain");
}

// Contexts that differ only in cgo share the checked package unless the
// directory mentions cgo; other GOOS or GOARCH values never share.
TEST(Walker, PackageCacheSharing) {
  BuildContext on = makeContext("netbsd", "arm64", true);
  BuildContext off = makeContext("netbsd", "arm64", false);
  BuildContext other = makeContext("netbsd", "386", false);
  auto a = testWalker(&on), b = testWalker(&off), c = testWalker(&other);
  base::Result<types::Package*> cgoOn = a->Import("cgodir");
  base::Result<types::Package*> cgoOff = b->Import("cgodir");
  ASSERT_TRUE(cgoOn.ok() && cgoOff.ok());
  EXPECT_NE(*cgoOn, *cgoOff);
  EXPECT_EQ(types::Cast<types::Const>((*cgoOn)->scope->Lookup("Cgo"))->val.String(), "true");
  EXPECT_EQ(types::Cast<types::Const>((*cgoOff)->scope->Lookup("Cgo"))->val.String(), "false");
  base::Result<types::Package*> plainOn = a->Import("plain");
  base::Result<types::Package*> plainOff = b->Import("plain");
  base::Result<types::Package*> plainOther = c->Import("plain");
  ASSERT_TRUE(plainOn.ok() && plainOff.ok() && plainOther.ok());
  EXPECT_EQ(*plainOn, *plainOff);
  EXPECT_NE(*plainOn, *plainOther);
}

TEST(Walker, NoBuildableFilesThenCycle) {
  BuildContext ctx = makeContext("linux", "amd64", false);
  auto w = testWalker(&ctx);
  base::Result<types::Package*> p = w->Import("nogo");
  ASSERT_FALSE(p.ok());
  EXPECT_TRUE(go::build::IsNoGoError(p.status())) << p.status().message();
  base::Result<types::Package*> again = w->Import("nogo");
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.status().message(), "cycle importing package \"nogo\"");
  // The same directory has files for windows.
  BuildContext win = makeContext("windows", "amd64", false);
  auto ww = testWalker(&win);
  EXPECT_TRUE(ww->Import("nogo").ok());
}

TEST(Walker, Failures) {
  BuildContext ctx = makeContext("linux", "amd64", false);
  struct row {
    const char* path;
    int code;
    std::string want;
  };
  std::string root = testRoot();
  const row rows[] = {
      {"cyca", 1, "cycle importing package \"cyca\""},
      {"missing/pkg", ErrInternalLogged,
       "no source in tree for import \"missing/pkg\" (from import missing/pkg in ): stat " + root +
           "/missing/pkg: no such file or directory"},
      {"plain/plain.go", ErrInternalLogged,
       "no source in tree for import \"plain/plain.go\" (from import plain/plain.go in ): <nil>"},
      {"badparse", 1,
       "error parsing package badparse: " + root + "/badparse/p.go:4:1: expected ')', found EOF"},
      {"badtype", 1, "error typechecking package badtype: "},
      // The directory is the root and the path joined and cleaned.
      {"missing/./pkg/", ErrInternalLogged,
       "no source in tree for import \"missing/./pkg/\" (from import missing/./pkg/ in ): stat " +
           root + "/missing/pkg: no such file or directory"},
      {"x/../badparse", 1,
       "error parsing package x/../badparse: " + root + "/badparse/p.go:4:1: expected ')', found "
       "EOF"},
      {"usesnogo", 1, "error typechecking package usesnogo: "},
  };
  for (const row& r : rows) {
    auto w = testWalker(&ctx);
    base::Result<types::Package*> p = w->Import(r.path);
    ASSERT_FALSE(p.ok()) << r.path;
    EXPECT_EQ(p.status().code(), r.code) << r.path << ": " << p.status().message();
    std::string msg = p.status().message();
    if (r.want.back() == ' ') {
      EXPECT_EQ(msg.substr(0, r.want.size()), r.want) << msg;
      EXPECT_EQ(msg.substr(msg.size() - 14), " (linux-amd64)") << msg;
    } else {
      EXPECT_EQ(msg, r.want);
    }
  }
}

TEST(Walker, JoinPath) {
  struct row {
    const char *a, *b, *want;
  };
  const row rows[] = {
      {"/r/src", "a/b", "/r/src/a/b"},   {"/r/", "src", "/r/src"},       {"/r/src", "a//b/", "/r/src/a/b"},
      {"/r/src", "./a/./b", "/r/src/a/b"}, {"/r/src", "a/../../b", "/r/b"}, {"/r", "../../..", "/"},
      {"r", "../../a", "../a"},          {"", "a/", "a"},                {"a", "", "a"},
      {"", "", ""},                      {"a", "..", "."},               {"/", "", "/"},
  };
  for (const row& r : rows) EXPECT_EQ(joinPath(r.a, r.b), r.want) << r.a << " + " << r.b;
}

// A chain of 300 packages, each importing the next, ends with an error rather
// than exhausting the stack.
TEST(Walker, DeepImportChainIsRefused) {
  std::string root =
      std::string(std::getenv("TEST_TMP") ? std::getenv("TEST_TMP") : "/tmp") + "/api_chain/src";
  for (int i = 0; i < 300; ++i) {
    std::string dir = root + "/c" + std::to_string(i);
    std::filesystem::create_directories(dir);
    std::ofstream f(dir + "/c.go");
    f << "package c" << i << "\n";
    if (i + 1 < 300) f << "import _ \"c" << i + 1 << "\"\n";
  }
  BuildContext ctx = makeContext("linux", "arm", false);
  auto w = testWalker(&ctx);
  w->root = root;
  base::Result<types::Package*> p = w->Import("c0");
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(p.status().message(), "import chain too deep: more than 200 packages at \"c200\"");
}

TEST(Walker, ParseFileCaches) {
  base::Result<go::ast::File*> a = parseFile(testRoot() + "/real", "r.go");
  base::Result<go::ast::File*> b = parseFile(testRoot() + "/real", "r.go");
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(*a, *b);
  EXPECT_FALSE(parseFile(testRoot() + "/real", "absent.go").ok());
}

}  // namespace
}  // namespace api
