// ListedChecker on packages written to a temporary directory, and GoList on
// the installed standard library.
#include "platform/go/types/listed.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
