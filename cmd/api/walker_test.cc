// Tests of the Walker: tag keys, unsafe, import caching and maps, listed
// directories, scans ahead, cycles and failures.
#include "cmd/api/walker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cmd/api/work_pool.h"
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

// A walker over root (testdata/src by default) for ctx, with listing as its
// context's listing (no go command runs), that has adopted into sources its
// scan ahead from names, as a run prepares its walkers.
void testWalker(std::unique_ptr<Walker>* out, sourceSet& sources, const BuildContext* ctx,
                const std::vector<std::string>& names,
                std::shared_ptr<const listImports> listing = nullptr,
                const std::string& root = testRoot()) {
  base::Result<std::unique_ptr<Walker>> w = NewWalker(nullptr, root);
  ASSERT_TRUE(w.ok()) << w.status().message();
  (*w)->context = ctx;
  (*w)->listing = std::move(listing);
  sources.Adopt(scanAhead(**w, names), **w);
  *out = std::move(w).value();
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
  for (const row& r : rows) EXPECT_EQ(tagKey("/d", &r.ctx, r.tags), r.want) << contextName(r.ctx);
}

TEST(Walker, UnsafeNeedsNoFiles) {
  BuildContext ctx = makeContext("linux", "amd64", false);
  sourceSet sources;
  std::unique_ptr<Walker> w;
  ASSERT_NO_FATAL_FAILURE(testWalker(&w, sources, &ctx, {"unsafe"}, nullptr, "/nonexistent"));
  EXPECT_TRUE(w->scans.empty());
  base::Result<types::Package*> p = w->Import("unsafe");
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(*p, types::UnsafePackage());
}

TEST(Walker, ImportsUnderRootAndCachesPerWalker) {
  BuildContext ctx = makeContext("linux", "amd64", false);
  sourceSet sources;
  std::unique_ptr<Walker> w;
  ASSERT_NO_FATAL_FAILURE(testWalker(&w, sources, &ctx, {"plain"}));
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
  sourceSet sources;
  std::unique_ptr<Walker> w;
  ASSERT_NO_FATAL_FAILURE(testWalker(&w, sources, &ctx, {"user"}, list));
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
  sourceSet sources;
  std::unique_ptr<Walker> w;
  ASSERT_NO_FATAL_FAILURE(testWalker(&w, sources, &ctx, {"renamed/plain"}, list));
  base::Result<types::Package*> p = w->Import("renamed/plain");
  ASSERT_TRUE(p.ok()) << p.status().message();
  EXPECT_EQ((*p)->path, "renamed/plain");
}

// Walkers sharing a package cache (one GOOS/GOARCH group) share the checked
// package when their contexts differ only in cgo and the directory does not
// mention cgo; a walker with a cache of its own checks its own.
TEST(Walker, PackageCacheSharing) {
  BuildContext on = makeContext("netbsd", "arm64", true);
  BuildContext off = makeContext("netbsd", "arm64", false);
  BuildContext other = makeContext("netbsd", "386", false);
  sourceSet sources;
  std::unique_ptr<Walker> a, b, c;
  const std::vector<std::string> names = {"cgodir", "plain"};
  ASSERT_NO_FATAL_FAILURE(testWalker(&a, sources, &on, names));
  ASSERT_NO_FATAL_FAILURE(testWalker(&b, sources, &off, names));
  ASSERT_NO_FATAL_FAILURE(testWalker(&c, sources, &other, names));
  b->cache = a->cache;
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

// A directory's tags are those of the first scan adopted, whatever the order
// of importing: cgolinux mentions cgo only in a linux file, so a windows scan
// adopted first records no cgo, and the linux twins then share one package
// (the first checked, here the one with the cgo file).
TEST(Walker, FirstAdoptedScanRecordsTags) {
  BuildContext win = makeContext("windows", "amd64", false);
  BuildContext cgo = makeContext("linux", "amd64", true);
  BuildContext nocgo = makeContext("linux", "amd64", false);
  for (bool windowsFirst : {true, false}) {
    sourceSet sources;
    std::unique_ptr<Walker> w, on, off;
    if (windowsFirst) {
      ASSERT_NO_FATAL_FAILURE(testWalker(&w, sources, &win, {"cgolinux"}));
    }
    ASSERT_NO_FATAL_FAILURE(testWalker(&on, sources, &cgo, {"cgolinux"}));
    ASSERT_NO_FATAL_FAILURE(testWalker(&off, sources, &nocgo, {"cgolinux"}));
    off->cache = on->cache;
    const std::vector<std::string>* tags = sources.Tags(testRoot() + "/cgolinux");
    ASSERT_NE(tags, nullptr);
    const std::vector<std::string> want =
        windowsFirst ? std::vector<std::string>{"linux"} : std::vector<std::string>{"cgo", "linux"};
    EXPECT_EQ(*tags, want);
    base::Result<types::Package*> withCgo = on->Import("cgolinux");
    base::Result<types::Package*> without = off->Import("cgolinux");
    ASSERT_TRUE(withCgo.ok() && without.ok());
    EXPECT_NE((*withCgo)->scope->Lookup("Cgo"), nullptr);
    EXPECT_EQ(*withCgo == *without, windowsFirst);
    EXPECT_EQ((*without)->scope->Lookup("Cgo") != nullptr, windowsFirst);
  }
}

// A package without buildable files keeps its import marked as in progress,
// so importing it again in the same walker is a cycle.
TEST(Walker, NoBuildableFilesThenCycle) {
  BuildContext ctx = makeContext("linux", "amd64", false);
  sourceSet sources;
  std::unique_ptr<Walker> w;
  ASSERT_NO_FATAL_FAILURE(testWalker(&w, sources, &ctx, {"nogo"}));
  base::Result<types::Package*> p = w->Import("nogo");
  ASSERT_FALSE(p.ok());
  EXPECT_TRUE(go::build::IsNoGoError(p.status())) << p.status().message();
  base::Result<types::Package*> again = w->Import("nogo");
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.status().message(), "cycle importing package \"nogo\"");
  // The same directory has files for windows.
  BuildContext win = makeContext("windows", "amd64", false);
  std::unique_ptr<Walker> ww;
  ASSERT_NO_FATAL_FAILURE(testWalker(&ww, sources, &win, {"nogo"}));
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
       "error parsing package badparse: " + root + "/badparse/p.go:3:8: expected ')', found 'EOF'"},
      {"badtype", 1, "error typechecking package badtype: "},
      // The directory is the root and the path joined and cleaned.
      {"missing/./pkg/", ErrInternalLogged,
       "no source in tree for import \"missing/./pkg/\" (from import missing/./pkg/ in ): stat " +
           root + "/missing/pkg: no such file or directory"},
      {"x/../badparse", 1,
       "error parsing package x/../badparse: " + root +
           "/badparse/p.go:3:8: expected ')', found 'EOF'"},
      {"usesnogo", 1, "error typechecking package usesnogo: "},
  };
  for (const row& r : rows) {
    sourceSet sources;
    std::unique_ptr<Walker> w;
    ASSERT_NO_FATAL_FAILURE(testWalker(&w, sources, &ctx, {r.path}));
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

// Importing reads only what was prepared ahead: a walker without sources, or
// one whose scan did not reach a directory, fails with a broken invariant
// rather than recording anything itself.
TEST(Walker, ImportNeedsItsScanAhead) {
  BuildContext ctx = makeContext("linux", "amd64", false);
  Walker bare;
  bare.root = testRoot();
  bare.context = &ctx;
  base::Result<types::Package*> p = bare.Import("plain");
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(p.status().code(), ErrInternal);
  EXPECT_EQ(p.status().message(), "walker without sources imports \"plain\"");

  sourceSet sources;
  std::unique_ptr<Walker> w;
  ASSERT_NO_FATAL_FAILURE(testWalker(&w, sources, &ctx, {"real"}));
  p = w->Import("plain");
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(p.status().code(), ErrInternal);
  EXPECT_EQ(p.status().message(),
            "no tags recorded ahead for directory \"" + testRoot() + "/plain\"");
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
  sourceSet sources;
  std::unique_ptr<Walker> w;
  ASSERT_NO_FATAL_FAILURE(testWalker(&w, sources, &ctx, {"c0"}, nullptr, root));
  base::Result<types::Package*> p = w->Import("c0");
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(p.status().message(), "import chain too deep: more than 200 packages at \"c200\"");
}

// Every file a scan names is parsed once for all walkers, failures included;
// a file no scan named is not there.
TEST(Walker, SourcesParseAhead) {
  BuildContext linux = makeContext("linux", "amd64", false);
  BuildContext win = makeContext("windows", "386", false);
  sourceSet sources;
  std::unique_ptr<Walker> a, b;
  ASSERT_NO_FATAL_FAILURE(testWalker(&a, sources, &linux, {"real", "badparse"}));
  const base::Result<go::ast::File*>* first = sources.Find(testRoot() + "/real", "r.go");
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->ok());
  go::ast::File* parsed = **first;
  ASSERT_NO_FATAL_FAILURE(testWalker(&b, sources, &win, {"real"}));
  const base::Result<go::ast::File*>* second = sources.Find(testRoot() + "/real", "r.go");
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(second->ok());
  EXPECT_EQ(**second, parsed);
  const base::Result<go::ast::File*>* bad = sources.Find(testRoot() + "/badparse", "p.go");
  ASSERT_NE(bad, nullptr);
  EXPECT_FALSE(bad->ok());
  EXPECT_EQ(sources.Find(testRoot() + "/real", "absent.go"), nullptr);
  EXPECT_EQ(sources.Find(testRoot() + "/plain", "plain.go"), nullptr);
}

}  // namespace
}  // namespace api

namespace api {
namespace {

// A scan as text: its directories with their tags, then each scan's status,
// files, cgo files, imports and tags.
std::string scanText(const contextScan& s) {
  std::string out;
  for (const auto& [dir, tags] : s.dirs) {
    out += "dir " + dir.substr(dir.rfind('/') + 1) + ":";
    for (const std::string& t : tags) out += " " + t;
    out += "\n";
  }
  for (const auto& [dir, status, pkg] : s.scans) {
    out += "scan " + dir.substr(dir.rfind('/') + 1) + " [" + status.message() + "]";
    for (const auto* list : {&pkg.goFiles, &pkg.cgoFiles, &pkg.imports, &pkg.allTags}) {
      out += " |";
      for (const std::string& f : *list) out += " " + f;
    }
    out += "\n";
  }
  return out;
}

// A context without cgo takes over its cgo sibling's scans of the
// directories where cgo plays no part, and scans the others itself: the
// result is the scan it would have made alone, and differs from the
// sibling's where cgo matters.
TEST(Walker, ScanWithCgoSiblingIsTheScanAlone) {
  const std::vector<std::string> names = {"cgodir", "cgolinux", "nocgo", "plain", "nogo", "real"};
  std::vector<BuildContext> contexts = {makeContext("windows", "amd64", false),
                                        makeContext("linux", "amd64", true),
                                        makeContext("linux", "amd64", false)};
  EXPECT_EQ(cgoSibling(contexts, 2), 1u);
  EXPECT_EQ(cgoSibling(contexts, 1), contexts.size());
  EXPECT_EQ(cgoSibling(contexts, 0), contexts.size());
  // Made without a context, so that no go command runs.
  base::Result<std::unique_ptr<Walker>> on = NewWalker(nullptr, testRoot());
  base::Result<std::unique_ptr<Walker>> off = NewWalker(nullptr, testRoot());
  ASSERT_TRUE(on.ok() && off.ok());
  (*on)->context = &contexts[1];
  (*off)->context = &contexts[2];
  contextScan sibling = scanAhead(**on, names);
  contextScan alone = scanAhead(**off, names);
  contextScan helped = scanAhead(**off, names, &sibling);
  EXPECT_EQ(scanText(helped), scanText(alone));
  EXPECT_NE(scanText(helped), scanText(sibling));
  EXPECT_NE(scanText(alone).find("scan cgolinux [] | z.go | |"), std::string::npos)
      << scanText(alone);
}

}  // namespace
}  // namespace api

namespace api {
namespace {

// Files parsed on a pool are the files parsed alone: the same trees (by
// their positions) and the same errors, registered in the same order.
TEST(Walker, AdoptOnAPoolParsesAsAlone) {
  const std::vector<std::string> names = {"plain", "badparse", "cgodir", "real", "user", "nocgo"};
  BuildContext ctx = makeContext("linux", "amd64", true);
  auto adopt = [&](sourceSet& sources, workPool* pool) {
    base::Result<std::unique_ptr<Walker>> w = NewWalker(nullptr, testRoot());
    EXPECT_TRUE(w.ok());
    (*w)->context = &ctx;
    contextScan scan = scanAhead(**w, names);
    std::vector<std::string> files;
    for (const auto& [dir, status, pkg] : scan.scans) {
      for (const std::string& f : pkg.goFiles) files.push_back(dir + "/" + f);
    }
    sources.Adopt(std::move(scan), **w, pool);
    std::string out;
    sources.fset().ForEachFile([&](const go::token::File& f) {
      out += std::string(f.Name()) + " " + std::to_string(f.Base()) + "\n";
    });
    for (const std::string& path : files) {
      size_t slash = path.rfind('/');
      const base::Result<go::ast::File*>* f =
          sources.Find(path.substr(0, slash), path.substr(slash + 1));
      EXPECT_NE(f, nullptr) << path;
      if (f == nullptr) continue;
      out +=
          path + ": " + (f->ok() ? std::to_string((**f)->fileEnd) : f->status().message()) + "\n";
    }
    return out;
  };
  sourceSet alone, shared;
  workPool pool(3);
  std::string want = adopt(alone, nullptr);
  EXPECT_EQ(adopt(shared, &pool), want);
  EXPECT_NE(want.find("badparse/p.go: "), std::string::npos) << want;
}

}  // namespace
}  // namespace api
