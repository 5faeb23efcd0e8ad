// ListedChecker on packages written to a temporary directory, and GoList on
// the installed standard library.
#include "platform/go/types/listed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/go/build/golist.h"
#include "platform/go/types/dump.h"

namespace go::types {
namespace {

class ListedFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::path(std::getenv("TEST_TMP")) / "listed" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(root_);
  }

  // A package in root/dir with one file; imports map as given.
  ListedPackage pkg(const std::string& path, const std::string& dir, const std::string& src,
                    std::map<std::string, std::string> importMap = {}) {
    std::filesystem::create_directories(root_ / dir);
    std::ofstream(root_ / dir / "a.go") << src;
    ListedPackage l;
    l.importPath = path;
    l.dir = (root_ / dir).string();
    l.goFiles = {"a.go"};
    l.importMap = std::move(importMap);
    return l;
  }

  std::filesystem::path root_;
};

TEST_F(ListedFixture, ImportsAreCheckedOnDemandThroughTheImportMap) {
  std::vector<ListedPackage> pkgs = {
      pkg("a", "a", "package a\n\nimport \"b\"\n\nvar V = b.W\n"),
      pkg("b", "b", "package b\n\nimport \"c\"\n\nvar W c.T\n", {{"c", "vendor/c"}}),
      pkg("vendor/c", "vendor/c", "package c\n\ntype T struct{ X int }\n"),
  };
  ListedChecker checker({"linux", "amd64", false}, FileChoice::GoList);
  checker.Register(pkgs);
  CheckResult r = checker.Check(pkgs[0]);
  ASSERT_NE(r.pkg, nullptr) << r.error;
  EXPECT_EQ(DumpPackage(r.pkg), "var V c.T\n");
  EXPECT_NE(checker.Lookup("vendor/c"), nullptr);
  EXPECT_EQ(checker.Lookup("c"), nullptr);
  EXPECT_EQ(r.files, 1);
}

TEST_F(ListedFixture, ImportCycle) {
  std::vector<ListedPackage> pkgs = {
      pkg("x", "x", "package x\n\nimport \"y\"\n\nvar V = y.W\n"),
      pkg("y", "y", "package y\n\nimport \"x\"\n\nvar W = x.V\n"),
  };
  ListedChecker checker({"linux", "amd64", false}, FileChoice::GoList);
  checker.Register(pkgs);
  CheckResult r = checker.Check(pkgs[0]);
  EXPECT_EQ(r.pkg, nullptr);
  std::string x = pkgs[0].dir + "/a.go", y = pkgs[1].dir + "/a.go";
  EXPECT_EQ(r.error, x + ":3:8: could not import y (" + y +
                         ":3:8: could not import x (import cycle through x))");
}

TEST_F(ListedFixture, UnlistedImportsAndUnreadableFiles) {
  ListedChecker checker({"linux", "amd64", false}, FileChoice::GoList);
  ListedPackage p = pkg("p", "p", "package p\n\nimport \"q\"\n");
  CheckResult r = checker.Check(p);
  EXPECT_EQ(r.error, p.dir + "/a.go:3:8: could not import q (not checked: q)");
  p.goFiles.push_back("missing.go");
  r = checker.Check(p);
  EXPECT_EQ(r.error.rfind("open " + p.dir + "/missing.go: ", 0), 0u) << r.error;
  // A file that does not parse, before one that cannot be read: its error
  // comes first.
  std::ofstream(std::filesystem::path(p.dir) / "bad.go") << "package p\n\nconst (\n";
  p.goFiles = {"bad.go", "missing.go"};
  r = checker.Check(p);
  EXPECT_EQ(r.error, p.dir + "/bad.go:3:9: expected ')', found 'EOF'");
  EXPECT_EQ(r.files, 0);
}

TEST_F(ListedFixture, LocatorChoosesTheFiles) {
  ListedPackage p = pkg("p", "p", "package p\n\nconst X = 1\n");
  std::ofstream(std::filesystem::path(p.dir) / "w_windows.go") << "package p\n\nconst Y = 2\n";
  std::ofstream(std::filesystem::path(p.dir) / "old.go")
      << "//go:build !go1.8\n\npackage p\n\nconst Z = 3\n";
  p.goFiles.clear();  // the listing's own choice is not used
  ListedChecker linux({"linux", "386", false}, FileChoice::Locator);
  CheckResult r = linux.Check(p);
  ASSERT_NE(r.pkg, nullptr) << r.error;
  // No release tags: a file for old releases counts.
  EXPECT_EQ(DumpPackage(r.pkg), "const X untyped int = 1\nconst Z untyped int = 3\n");
  ListedChecker windows({"windows", "amd64", false}, FileChoice::Locator);
  r = windows.Check(p);
  ASSERT_NE(r.pkg, nullptr) << r.error;
  EXPECT_EQ(DumpPackage(r.pkg),
            "const X untyped int = 1\nconst Y untyped int = 2\nconst Z untyped int = 3\n");
  ListedPackage empty = pkg("e", "e", "//go:build ignore\n\npackage e\n");
  EXPECT_TRUE(linux.Check(empty).skipped);
}

// Packages selected and read ahead (Prepare) check as they do without it:
// the same objects, errors, skips and counts, whatever goes wrong where.
TEST_F(ListedFixture, PreparedPackagesCheckAsOthers) {
  namespace fs = std::filesystem;
  std::vector<ListedPackage> pkgs = {
      pkg("good", "good", "package good\n\nconst X = 1\n"),
      pkg("parse", "parse", "package parse\n\nconst X = 1\n"),
      pkg("link", "link", "package link\n\nconst X = 1\n"),
      pkg("nogo", "nogo", "//go:build ignore\n\npackage nogo\n"),
      pkg("mixed", "mixed", "package mixed\n"),
      pkg("typeerr", "typeerr", "package typeerr\n\nvar V int = \"s\"\n"),
  };
  std::ofstream(fs::path(pkgs[1].dir) / "b.go") << "package parse\n\nconst Y = (\n";
  std::ofstream(fs::path(pkgs[1].dir) / "c.go") << "package parse\n\nconst Z = 3\n";
  // A dangling link, which the locator passes over.
  fs::create_symlink(fs::path(pkgs[2].dir) / "gone", fs::path(pkgs[2].dir) / "b.go");
  std::ofstream(fs::path(pkgs[4].dir) / "b.go") << "package other\n";
  ListedPackage missing;
  missing.importPath = "missing";
  missing.dir = (root_ / "missing").string();
  pkgs.push_back(missing);
  std::vector<std::string> dirs;
  for (const ListedPackage& l : pkgs) dirs.push_back(l.dir);

  ListedChecker plain({"linux", "amd64", false}, FileChoice::Locator);
  ListedChecker ahead({"linux", "amd64", false}, FileChoice::Locator);
  plain.Register(pkgs);
  ahead.Register(pkgs);
  ahead.Prepare(dirs);
  for (const ListedPackage& l : pkgs) {
    CheckResult want = plain.Check(l), got = ahead.Check(l);
    EXPECT_EQ(got.error, want.error) << l.dir;
    EXPECT_EQ(got.skipped, want.skipped) << l.dir;
    EXPECT_EQ(got.files, want.files) << l.dir;
    EXPECT_EQ(got.bytes, want.bytes) << l.dir;
    ASSERT_EQ(got.pkg == nullptr, want.pkg == nullptr) << l.dir;
    if (got.pkg != nullptr) {
      EXPECT_EQ(DumpPackage(got.pkg), DumpPackage(want.pkg)) << l.dir;
    }
  }
  // The cases differ as meant: each fails, or succeeds, its own way.
  EXPECT_NE(plain.Lookup("good"), nullptr);
  EXPECT_EQ(ahead.Check(pkgs[1]).error, pkgs[1].dir + "/b.go:3:13: expected operand, found 'EOF'");
  EXPECT_NE(ahead.Check(pkgs[2]).pkg, nullptr);
  EXPECT_TRUE(ahead.Check(pkgs[3]).skipped);
  EXPECT_EQ(ahead.Check(pkgs[4]).error,
            "locator: found packages mixed (a.go) and other (b.go) in " + pkgs[4].dir);
  EXPECT_EQ(ahead.Check(pkgs[5]).error,
            pkgs[5].dir + "/a.go:3:13: cannot use \"s\" (untyped string constant) as int value");
  EXPECT_EQ(ahead.Check(pkgs[6]).error.rfind("locator: ", 0), 0u);
}

TEST(Listed, StdSourceDirs) {
  std::string root = build::InstallRoot();
  std::vector<std::string> dirs = StdSourceDirs(root);
  auto has = [&](const std::string& rel) {
    return std::find(dirs.begin(), dirs.end(), root + "/src/" + rel) != dirs.end();
  };
  EXPECT_TRUE(has("fmt"));
  EXPECT_TRUE(has("internal/abi"));
  EXPECT_TRUE(has("vendor/golang.org/x/net/dns/dnsmessage"));
  EXPECT_FALSE(has("cmd"));
  EXPECT_FALSE(has("cmd/go"));
  for (const std::string& d : dirs) {
    ASSERT_EQ(d.rfind(root + "/src/", 0), 0u) << d;
    std::string rel = d.substr(root.size() + 4);  // "/fmt", "/internal/abi", ...
    EXPECT_EQ((rel + "/").find("/testdata/"), std::string::npos) << d;
    EXPECT_NE(rel.rfind("/cmd/", 0), 0u) << d;
    EXPECT_EQ(rel.find("/."), std::string::npos) << d;
    EXPECT_EQ(rel.find("/_"), std::string::npos) << d;
  }
  EXPECT_TRUE(StdSourceDirs("/nonexistent/goroot").empty());
}

TEST(Listed, GoListOfStd) {
  auto pkgs = GoList({"windows", "386", false}, {"unicode/utf8"});
  ASSERT_TRUE(pkgs.ok()) << pkgs.status().message();
  ASSERT_FALSE(pkgs->empty());
  const ListedPackage& last = pkgs->back();  // dependencies come first
  EXPECT_EQ(last.importPath, "unicode/utf8");
  EXPECT_FALSE(last.depOnly);
  EXPECT_TRUE(last.standard);
  EXPECT_EQ(last.goFiles, std::vector<std::string>{"utf8.go"});
  auto net = GoList({"linux", "amd64", true}, {"net"});
  ASSERT_TRUE(net.ok());
  ASSERT_EQ(net->back().importPath, "net");
  EXPECT_EQ(net->back().importMap.at("golang.org/x/net/dns/dnsmessage"),
            "vendor/golang.org/x/net/dns/dnsmessage");
  EXPECT_FALSE(net->back().cgoFiles.empty());
}

}  // namespace
}  // namespace go::types
