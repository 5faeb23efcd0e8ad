// Loading a located package, the package buffer, the package clause, trim
// and prettyPath.
#include <gtest/gtest.h>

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
    auto b = ParseBare("package p\n");
    b.run->opts.showCmd = r.cmd;
    b.run->opts.short_ = r.shortFlag;
    b.pkg->name = r.name;
    b.pkg->build.importPath = r.importPath;
    b.pkg->build.importComment = r.importComment;
    b.pkg->Printf("");
    EXPECT_TRUE(b.pkg->buf.printed);
    b.pkg->Printf("{}", "x");
    EXPECT_EQ(b.pkg->buf.buf, r.want) << r.name << " " << r.importPath;
  }
}

TEST(PkgBuffer, FlushWritesOnceAndKeepsDecision) {
  auto b = ParseBare("package p\n");
  std::vector<std::string> writes;
  b.pkg->writer = [&](std::string_view s) {
    writes.emplace_back(s);
    return base::Status();
  };
  b.pkg->build.importPath = "p";
  b.pkg->Printf("a{}\n", 1);
  b.pkg->Printf("b\n");
  EXPECT_TRUE(b.pkg->flush().ok());
  b.pkg->Printf("c\n");
  EXPECT_TRUE(b.pkg->flush().ok());
  EXPECT_TRUE(b.pkg->flush().ok());  // nothing left: no write
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0], "package p // import \"p\"\n\na1\nb\n");
  EXPECT_EQ(writes[1], "c\n");
}

TEST(PkgBuffer, FailedWriteIsFatal) {
  auto b = ParseBare("package p\n");
  b.pkg->writer = [](std::string_view) { return base::Status::Error("write /dev/stdout: EIO"); };
  b.pkg->Printf("a\n");
  base::Status st = b.pkg->flush();
  EXPECT_EQ(st.message(), "write /dev/stdout: EIO");
  EXPECT_EQ(st.code(), kFatal);
}

TEST(PkgBuffer, PackageErrorIsAValue) {
  auto b = ParseBare("package p\n");
  base::Status st = b.pkg->packageError("symbol {} is not a type in package {} installed in {}",
                                        "X", "p", "\"p\"");
  EXPECT_EQ(st.message(), "symbol X is not a type in package p installed in \"p\"");
  EXPECT_NE(st.code(), kFatal);
  EXPECT_TRUE(b.pkg->buf.buf.empty());
}

// Module mode: the clause takes the import path from the first code root
// holding the directory.
TEST(PackageClause, ModuleMode) {
  const std::string goroot = GO_ROOT_FOR_TESTS, root = "/work/mods";
  struct {
    std::string dir, importComment, want;
  } rows[] = {
      {root + "/m/sub", "", "package sub // import \"example.com/m/sub\"\n\n"},
      {root + "/m", "", "package sub // import \"example.com/m\"\n\n"},
      {root + "/dep", "", "package sub // import \"example.com/dep\"\n\n"},
      {root + "/m/sub", "other.org/x", "package sub // import \"example.com/m/sub\"\n\n"},
      {goroot + "/src/encoding/json", "", "package sub // import \"encoding/json\"\n\n"},
      {goroot + "/src/cmd/go", "", "package sub // import \"cmd/go\"\n\n"},
      {root + "/mx", "", "package sub // import \"located/path\"\n\n"},
      {"/nowhere/x", "other.org/x", "package sub // import \"other.org/x\"\n\n"},
  };
  for (auto& r : rows) {
    auto b = ParseBare("package p\n");
    b.run->roots.usingModules = true;
    b.run->roots.roots = {{"", goroot + "/src", true},
                          {"cmd", goroot + "/src/cmd", true},
                          {"example.com/m", root + "/m", true},
                          {"example.com/dep", root + "/dep", true}};
    b.pkg->name = "sub";
    b.pkg->build.dir = r.dir;
    b.pkg->build.importPath = "located/path";
    b.pkg->build.importComment = r.importComment;
    b.pkg->Printf("");
    EXPECT_EQ(b.pkg->buf.buf, r.want) << r.dir;
  }
}

TEST(PrettyPath, Table) {
  const std::string goroot = GO_ROOT_FOR_TESTS, gopath = "/work/gp";
  struct {
    std::string importPath, importComment, dir, want;
  } rows[] = {
      {"encoding/json", "", "/x", "encoding/json"},
      {"example.com/p", "other.org/p", "/x", "other.org/p"},
      {".", "", goroot + "/src/foo/bar", "foo/bar"},
      {"", "", gopath + "/b/src/x/y", "src/x/y"},
      {".", "", gopath + "/a/src/z", "src/z"},
      {".", "", "/tmp/a/../b/", "/tmp/b"},
  };
  for (auto& r : rows) {
    auto b = ParseBare("package p\n");
    b.run->build.goroot = goroot;
    b.run->build.gopath = gopath + "/a:" + gopath + "/b";
    b.pkg->build.importPath = r.importPath;
    b.pkg->build.importComment = r.importComment;
    b.pkg->build.dir = r.dir;
    EXPECT_EQ(b.pkg->prettyPath(), r.want) << r.dir;
  }
}

// parsePackage reads exactly the files the locator chose (cgo ones merged in
// name order), keyed by their paths; a chosen file that is gone, or one that
// does not parse, is fatal.
TEST(ParsePackage, LocatedFilesOnly) {
  std::string dir = testing::TempDir("parse_package");
  testing::WriteFile(dir + "/b.go", "package p\n\n// B is b.\nfunc B() {}\n");
  testing::WriteFile(dir + "/a.go", "package p\n\n// A is a.\nfunc A() {}\n");
  testing::WriteFile(dir + "/c.go", "package p\n\nfunc C() {}\n");
  testing::WriteFile(dir + "/skipped.go", "package p\n\nfunc Skipped() {\n");
  testing::WriteFile(dir + "/bad.go", "package p\n\nfunc Bad() {\n\treturn (\n}\n");
  doc::Run run;
  go::build::Package located;
  located.dir = dir;
  located.name = "p";
  located.importPath = "p";
  located.goFiles = {"b.go", "c.go"};
  located.cgoFiles = {"a.go"};
  std::string out;
  auto writer = [&out](std::string_view b) {
    out.append(b);
    return base::Status();
  };
  auto p = parsePackage(writer, located, run);
  ASSERT_TRUE(p.ok()) << p.status().message();
  std::vector<std::string> keys;
  for (const auto& [path, f] : (*p)->pkg->files) keys.push_back(path);
  EXPECT_EQ(keys, (std::vector<std::string>{dir + "/a.go", dir + "/b.go", dir + "/c.go"}));
  std::vector<std::string> funcs;
  for (const go::doc::Func* f : (*p)->doc->funcs) funcs.push_back(f->name);
  EXPECT_EQ(funcs, (std::vector<std::string>{"A", "B", "C"}));

  located.dir = dir + "/";
  auto trailing = parsePackage(writer, located, run);
  ASSERT_TRUE(trailing.ok()) << trailing.status().message();
  EXPECT_EQ((*trailing)->pkg->files.begin()->first, dir + "/a.go");

  located.dir = dir;
  located.goFiles = {"b.go", "gone.go"};
  auto gone = parsePackage(writer, located, run);
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.status().code(), kFatal);
  EXPECT_EQ(gone.status().message().rfind("open " + dir + "/gone.go: ", 0), 0u)
      << gone.status().message();

  located.goFiles = {"bad.go", "b.go"};
  auto bad = parsePackage(writer, located, run);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.status().code(), kFatal);
  EXPECT_EQ(bad.status().message().rfind(dir + "/bad.go:5:1: ", 0), 0u) << bad.status().message();
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace doc
