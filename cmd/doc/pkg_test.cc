// The package buffer, the package clause, trim and prettyPath.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cmd/doc/dirs.h"
#include "cmd/doc/test_util.h"

namespace doc {
namespace {

using testing::ParseBare;

TEST(Trim, Table) {
  struct {
    const char* path;
    const char* prefix;
    const char* want;
    bool ok;
  } rows[] = {
      {"/go/src/fmt", "/go/src", "fmt", true},
      {"/go/src", "/go/src", "/go/src", true},
      {"/go/srcx/fmt", "/go/src", "/go/srcx/fmt", false},
      {"/other", "/go/src", "/other", false},
      {"/go/src/", "/go/src", "", true},
      {"", "", "", true},
  };
  for (auto r : rows) {
    auto [got, ok] = trim(r.path, r.prefix);
    EXPECT_EQ(got, r.want) << r.path << " " << r.prefix;
    EXPECT_EQ(ok, r.ok) << r.path << " " << r.prefix;
  }
}

TEST(Newlines, UpToN) {
  struct {
    const char* before;
    int n;
    const char* after;
  } rows[] = {
      {"", 1, "\n"},         {"", 2, "\n\n"},           {"x", 1, "x\n"},
      {"x", 2, "x\n\n"},     {"x\n", 1, "x\n"},         {"x\n", 2, "x\n\n"},
      {"x\n\n", 2, "x\n\n"}, {"x\n\n\n", 2, "x\n\n\n"}, {"x\n\n", 1, "x\n\n"},
  };
  for (auto r : rows) {
    auto b = ParseBare("package p\n");
    b.pkg->buf.buf = r.before;
    b.pkg->newlines(r.n);
    EXPECT_EQ(b.pkg->buf.buf, r.after)
        << "n=" << r.n << " before=" << ::testing::PrintToString(r.before);
    EXPECT_FALSE(b.pkg->buf.printed) << "newlines must not decide the clause";
  }
}

// Workspace mode.
TEST(PackageClause, WorkspaceMode) {
  bool saved = usingModules;
  usingModules = false;
  struct {
    const char* name;
    const char* importPath;
    const char* importComment;
    bool cmd, shortFlag;
    const char* want;
  } rows[] = {
      {"json", "encoding/json", "", false, false, "package json // import \"encoding/json\"\n\nx"},
      {"p", "example.com/p", "other.org/p", false, false,
       "package p // import \"other.org/p\"\n\nWARNING: package source is installed in "
       "\"example.com/p\"\nx"},
      {"p", "example.com/p", "example.com/p", false, false,
       "package p // import \"example.com/p\"\n\nx"},
      {"main", "cmd/x", "", false, false, "x"},
      {"main", "cmd/x", "", true, false, "package main // import \"cmd/x\"\n\nx"},
      {"json", "encoding/json", "", false, true, "x"},
      {"q", "a/\"q\"", "", false, false, "package q // import \"a/\\\"q\\\"\"\n\nx"},
  };
  for (auto r : rows) {
    testing::ResetFlags();
    showCmd = r.cmd;
    short_ = r.shortFlag;
    auto b = ParseBare("package p\n");
    b.pkg->name = r.name;
    b.pkg->build.importPath = r.importPath;
    b.pkg->build.importComment = r.importComment;
    b.pkg->Printf("");
    EXPECT_TRUE(b.pkg->buf.printed);
    b.pkg->Printf("{}", "x");
    EXPECT_EQ(b.pkg->buf.buf, r.want) << r.name << " " << r.importPath;
  }
  testing::ResetFlags();
  usingModules = saved;
}

TEST(PkgBuffer, FlushWritesOnceAndKeepsDecision) {
  testing::ResetFlags();
  auto b = ParseBare("package p\n");
  std::vector<std::string> writes;
  b.pkg->writer = [&](std::string_view s) {
    writes.emplace_back(s);
    return base::Status();
  };
  b.pkg->build.importPath = "p";
  b.pkg->Printf("a{}\n", 1);
  b.pkg->Printf("b\n");
  b.pkg->flush();
  b.pkg->Printf("c\n");
  b.pkg->flush();
  b.pkg->flush();  // nothing left: no write
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0], "package p // import \"p\"\n\na1\nb\n");
  EXPECT_EQ(writes[1], "c\n");
}

TEST(PkgBuffer, FatalfThrowsPackageError) {
  auto b = ParseBare("package p\n");
  try {
    b.pkg->Fatalf("symbol {} is not a type in package {} installed in {}", "X", "p", "\"p\"");
    FAIL() << "no throw";
  } catch (const PackageError& e) {
    EXPECT_EQ(e.text, "symbol X is not a type in package p installed in \"p\"");
  }
  EXPECT_TRUE(b.pkg->buf.buf.empty());
}

void writeFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

// Module mode runs in a child process: the code roots are computed once per
// process, from the go command run in the module.
TEST(PackageClause, ModuleMode) {
  std::string root = testing::TempDir("doc_pkg_test_mod");
  writeFile(root + "/m/go.mod",
            "module example.com/m\n\ngo 1.19\n\nrequire example.com/dep v0.0.0\n\nreplace "
            "example.com/dep => ../dep\n");
  writeFile(root + "/m/sub/sub.go", "package sub\n");
  writeFile(root + "/dep/go.mod", "module example.com/dep\n\ngo 1.19\n");
  writeFile(root + "/dep/dep.go", "package dep\n");
  testing::ExpectInChild([&]() -> std::string {
    setenv("GO111MODULE", "on", 1);
    setenv("GOFLAGS", "-mod=mod", 1);
    setenv("GOPROXY", "off", 1);
    setenv("GOWORK", "off", 1);
    setenv("GOROOT", GO_ROOT_FOR_TESTS, 1);
    if (chdir((root + "/m").c_str()) != 0) _exit(3);
    std::string failures;
    if (base::Status st = dirsInit(); !st.ok()) failures += st.message() + "\n";
    if (!usingModules) failures += "not in module mode\n";
    struct {
      std::string dir, importComment, want;
    } rows[] = {
        {root + "/m/sub", "", "package sub // import \"example.com/m/sub\"\n\n"},
        {root + "/m", "", "package sub // import \"example.com/m\"\n\n"},
        {root + "/dep", "", "package sub // import \"example.com/dep\"\n\n"},
        {root + "/m/sub", "other.org/x", "package sub // import \"example.com/m/sub\"\n\n"},
        {std::string(GO_ROOT_FOR_TESTS) + "/src/encoding/json", "",
         "package sub // import \"encoding/json\"\n\n"},
        {"/nowhere/x", "other.org/x", "package sub // import \"other.org/x\"\n\n"},
    };
    for (auto& r : rows) {
      auto b = ParseBare("package p\n");
      b.pkg->name = "sub";
      b.pkg->build.dir = r.dir;
      b.pkg->build.importPath = "located/path";
      b.pkg->build.importComment = r.importComment;
      b.pkg->Printf("");
      if (b.pkg->buf.buf != r.want) failures += r.dir + ": got " + b.pkg->buf.buf + "\n";
    }
    return failures;
  });
}

TEST(PrettyPath, Table) {
  std::string gopath = testing::TempDir("doc_pkg_test_pretty");
  testing::ExpectInChild([&]() -> std::string {
    setenv("GOROOT", GO_ROOT_FOR_TESTS, 1);
    setenv("GOPATH", (gopath + "/a:" + gopath + "/b").c_str(), 1);
    struct {
      std::string importPath, importComment, dir, want;
    } rows[] = {
        {"encoding/json", "", "/x", "encoding/json"},
        {"example.com/p", "other.org/p", "/x", "other.org/p"},
        {".", "", std::string(GO_ROOT_FOR_TESTS) + "/src/foo/bar", "foo/bar"},
        {"", "", gopath + "/b/src/x/y", "src/x/y"},
        {".", "", gopath + "/a/src/z", "src/z"},
        {".", "", "/tmp/a/../b/", "/tmp/b"},
    };
    std::string failures;
    for (auto& r : rows) {
      auto b = ParseBare("package p\n");
      b.pkg->build.importPath = r.importPath;
      b.pkg->build.importComment = r.importComment;
      b.pkg->build.dir = r.dir;
      std::string got = b.pkg->prettyPath();
      if (got != r.want) failures += r.dir + ": got " + got + " want " + r.want + "\n";
    }
    return failures;
  });
}

}  // namespace
}  // namespace doc
