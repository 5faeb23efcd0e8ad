// Tests of the locator against `go list`: file name suffixes and
// constraints.
#include "platform/go/build/locator.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/go/build/golist.h"

namespace go::build {
namespace {

namespace fs = std::filesystem;

const std::string goroot = GO_BUILD_TEST_GOROOT;

// A fresh directory for one test, removed afterwards.
class tempTree {
 public:
  tempTree() {
    const char* base = getenv("TEST_TMP");
    fs::path root = base && *base ? base : fs::temp_directory_path();
    fs::create_directories(root);
    std::string tmpl = (root / "go_build_XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    if (made) dir_ = made;
  }
  ~tempTree() {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  const std::string& dir() const { return dir_; }
  // Writes files (name -> content) below sub, creating directories.
  std::string write(const std::string& sub, const std::map<std::string, std::string>& files) const {
    fs::path d = fs::path(dir_) / sub;
    fs::create_directories(d);
    for (auto& [name, content] : files) {
      fs::create_directories((d / name).parent_path());
      std::ofstream(d / name, std::ios::binary) << content;
    }
    return d.lexically_normal().string();
  }

 private:
  std::string dir_;
};

Context ctxFor(const std::string& name) {
  Context c = DefaultContext();
  auto d1 = name.find('-'), d2 = name.find('-', d1 + 1);
  c.goos = name.substr(0, d1);
  c.goarch = name.substr(d1 + 1, d2 == std::string::npos ? std::string::npos : d2 - d1 - 1);
  c.cgoEnabled = d2 != std::string::npos;
  c.toolTags = DefaultToolTags(c.goarch);
  c.releaseTags = ReleaseTags119();
  c.goroot = goroot;
  c.gopath = "";
  return c;
}

// go list's view of the package in dir, in workspace mode.
nlohmann::json goList(const std::string& dir, const Context& c) {
  GoListRequest req;
  req.target = {c.goos, c.goarch, c.cgoEnabled};
  req.args = {"-e", "-json", "."};
  req.extraEnv = {"GO111MODULE=off", "GOFLAGS=", "GOPATH=/nonexistent"};
  req.dir = dir;
  GoListOutput out = RunGoList(req);
  if (!out.run.ok()) return nlohmann::json();
  return nlohmann::json::parse(out.output, nullptr, false);
}

std::vector<std::string> list(const nlohmann::json& j, const char* key) {
  std::vector<std::string> out;
  if (j.is_object() && j.contains(key) && j[key].is_array()) {
    for (auto& v : j[key]) out.push_back(v.get<std::string>());
  }
  return out;
}

// Compares every file list of our scan of dir with go list's, in each context.
void expectSameAsGoList(const std::string& dir, const std::vector<std::string>& contexts) {
  for (auto& name : contexts) {
    Context c = ctxFor(name);
    auto j = goList(dir, c);
    ASSERT_TRUE(j.is_object()) << "go list failed in " << dir;
    Package p;
    // The go command always checks import comments.
    base::Status st = ImportDir(c, dir, ImportComment, &p);
    EXPECT_EQ(p.goFiles, list(j, "GoFiles")) << name << " " << st.message();
    EXPECT_EQ(p.cgoFiles, list(j, "CgoFiles")) << name;
    EXPECT_EQ(p.ignoredGoFiles, list(j, "IgnoredGoFiles")) << name;
    EXPECT_EQ(p.invalidGoFiles, list(j, "InvalidGoFiles")) << name;
    EXPECT_EQ(p.testGoFiles, list(j, "TestGoFiles")) << name;
    EXPECT_EQ(p.xTestGoFiles, list(j, "XTestGoFiles")) << name;
    EXPECT_EQ(p.name, j.value("Name", "")) << name;
  }
}

const std::vector<std::string> manyContexts = {
    "linux-amd64-cgo", "linux-amd64",   "android-arm64-cgo", "ios-arm64",
    "illumos-amd64",   "solaris-amd64", "darwin-arm64",      "windows-386",
    "js-wasm",         "plan9-386",     "aix-ppc64",         "freebsd-arm64",
};

std::string pkg(const std::string& head) { return head + "package p\n"; }

TEST(Locator, FileNameSuffixesAgreeWithGoList) {
  tempTree t;
  std::map<std::string, std::string> files = {{"p.go", pkg("")}};
  const char* elems[] = {
      "aix",
      "android",
      "darwin",
      "dragonfly",
      "freebsd",
      "hurd",
      "illumos",
      "ios",
      "js",
      "linux",
      "nacl",
      "netbsd",
      "openbsd",
      "plan9",
      "solaris",
      "windows",
      "zos",
      "386",
      "amd64",
      "amd64p32",
      "arm",
      "armbe",
      "arm64",
      "arm64be",
      "loong64",
      "mips",
      "mipsle",
      "mips64",
      "mips64le",
      "mips64p32",
      "mips64p32le",
      "ppc",
      "ppc64",
      "ppc64le",
      "riscv",
      "riscv64",
      "s390",
      "s390x",
      "sparc",
      "sparc64",
      "wasm",
      // Not systems or architectures in this release.
      "unix",
      "wasip1",
      "cgo",
      "gc",
      "sun",
      "x86",
  };
  for (auto e : elems) {
    files[std::string("f_") + e + ".go"] = pkg("");
    files[std::string("f_") + e + "_test.go"] = pkg("");
  }
  files["f_linux_amd64.go"] = pkg("");
  files["f_android_arm64.go"] = pkg("");
  files["f_solaris_amd64_test.go"] = pkg("");
  files["f_amd64_linux.go"] = pkg("");
  files["f_linux.pb.go"] = pkg("");
  files["windows.go"] = pkg("");
  files["_linux.go"] = pkg("");
  files[".hidden.go"] = pkg("");
  files["f_linux.txt"] = "not go";
  expectSameAsGoList(t.write("suffix", files), manyContexts);
}

TEST(Locator, ConstraintsAgreeWithGoList) {
  tempTree t;
  std::map<std::string, std::string> files = {
      {"a.go", pkg("")},
      {"unix.go", pkg("//go:build unix\n\n")},
      {"notunix.go", pkg("//go:build !unix\n\n")},
      {"cgo.go", pkg("//go:build cgo\n\n")},
      {"nocgo.go", pkg("//go:build !cgo\n\n")},
      {"gc.go", pkg("//go:build gc\n\n")},
      {"gccgo.go", pkg("//go:build gccgo\n\n")},
      {"rel.go", pkg("//go:build go1.19\n\n")},
      {"rel20.go", pkg("//go:build go1.20\n\n")},
      {"regabi.go", pkg("//go:build goexperiment.regabiargs\n\n")},
      {"impl.go", pkg("//go:build linux && !android\n\n")},
      {"solaris.go", pkg("//go:build solaris\n\n")},
      {"darwin.go", pkg("//go:build darwin && arm64\n\n")},
      {"ignore.go", pkg("//go:build ignore\n\n")},
      {"plus.go", pkg("// +build linux darwin\n\n")},
      {"plus2.go", pkg("// +build linux\n// +build amd64\n\n")},
      {"plusneg.go", pkg("// +build !windows,!plan9\n\n")},
      {"plusbad.go", pkg("// +build lin-ux\n\n")},
      {"plusnegbad.go", pkg("// +build !lin-ux\n\n")},
      {"plusempty.go", pkg("// +build\n\n")},
      {"plusnoblank.go", pkg("// +build ignore\n")},
      {"plusafterblock.go", pkg("/* c */\n// +build ignore\n\n")},
      {"plusmid.go", pkg("// a\n\n// +build ignore\n\n// b\n")},
      {"both.go", pkg("//go:build windows\n// +build linux\n\n")},
      {"late.go", "package p\n\n//go:build ignore\n"},
      {"inblock.go", pkg("/*\n//go:build ignore\n*/\n")},
      {"long.go", "// " + std::string(40000, 'x') + "\n\n//go:build ignore\n\npackage p\n"},
      {"doc.go", "//go:build linux\n\npackage documentation\n"},
      {"c.go", "package p\n\n// #include <stdio.h>\nimport \"C\"\n"},
      {"c_windows.go", "package p\n\nimport \"C\"\n"},
      {"cc.go", "package p\n\nimport (\n\t\"fmt\"\n\t\"C\"\n)\n"},
      {"t_test.go", pkg("//go:build windows\n\n")},
      {"u_test.go", pkg("")},
      {"x_test.go", "package p_test\n"},
      {"y_linux_test.go", "package p_test\n"},
      {"s.s", "//go:build windows\n\nTEXT ·f(SB),0,$0\n"},
  };
  expectSameAsGoList(t.write("constraints", files), manyContexts);
}

TEST(Locator, BrokenFilesAgreeWithGoList) {
  struct {
    const char* name;
    std::map<std::string, std::string> files;
  } cases[] = {
      {"syntax", {{"a.go", pkg("")}, {"b.go", "package p\nimport x\n"}, {"c.go", "packag p\n"}}},
      {"nopkgfirst", {{"a.go", "packag p\n"}, {"b.go", pkg("")}}},
      {"gobuild", {{"a.go", pkg("")}, {"b.go", pkg("//go:build linux &&\n\n")}}},
      {"twogobuild", {{"a.go", pkg("")}, {"b.go", pkg("//go:build linux\n//go:build amd64\n\n")}}},
      {"multi",
       {{"a.go", pkg("")},
        {"b.go", "package q\n"},
        {"c.go", "package r\n"},
        {"d_test.go", "package q\n"}}},
      {"cgotest", {{"a.go", pkg("")}, {"a_test.go", "package p\nimport \"C\"\n"}}},
      {"nul", {{"a.go", pkg("")}, {"b.go", std::string("package p\x00\n", 11)}}},
      {"badcomment", {{"a.go", "package p // import \"x\" y\n"}}},
      {"onlytests", {{"a_test.go", pkg("")}}},
      {"badother",
       {{"a.go", pkg("")},
        {"b.s", "//go:build linux &&\n\nTEXT x(SB),0,$0\n"},
        {"c.c", "//go:build linux\n//go:build amd64\n"},
        {"d.h", std::string("// \x00\n", 5)},
        {"e_windows.c", "//go:build (\n"}}},
      {"onlyignored", {{"a_windows.go", pkg("")}, {"b.go", pkg("//go:build ignore\n\n")}}},
  };
  tempTree t;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectSameAsGoList(t.write(c.name, c.files), {"linux-amd64-cgo", "linux-amd64"});
  }
}

TEST(Locator, ErrorKinds) {
  tempTree t;
  Context c = ctxFor("linux-amd64");
  Package p;

  std::string none = t.write("none", {{"a_windows.go", pkg("")}, {"README", "x"}});
  base::Status st = ImportDir(c, none, 0, &p);
  EXPECT_TRUE(IsNoGoError(st));
  EXPECT_EQ(st.message(), "no buildable Go source files in " + none);
  EXPECT_EQ(p.ignoredGoFiles, std::vector<std::string>{"a_windows.go"});
  EXPECT_EQ(p.allTags, std::vector<std::string>{"windows"});

  std::string empty = t.write("empty", {});
  EXPECT_TRUE(IsNoGoError(ImportDir(c, empty, 0, &p)));

  std::string tests = t.write("tests", {{"a_test.go", pkg("")}});
  EXPECT_TRUE(ImportDir(c, tests, 0, &p).ok());

  std::string multi = t.write("multi", {{"a.go", pkg("")}, {"b.go", "package q\n"}});
  st = ImportDir(c, multi, 0, &p);
  EXPECT_EQ(st.code(), ErrMultiplePackages);
  EXPECT_EQ(st.message(), "found packages p (a.go) and q (b.go) in " + multi);
  EXPECT_EQ(p.goFiles, (std::vector<std::string>{"a.go", "b.go"}));

  std::string syntax = t.write("syntax", {{"a.go", "package p\nimport (\n"}});
  st = ImportDir(c, syntax, 0, &p);
  EXPECT_EQ(st.code(), ErrBadFile);
  EXPECT_EQ(st.message(), syntax + "/a.go:3:1: expected ')', found EOF");

  std::string gobuild = t.write("gobuild", {{"a.go", pkg("//go:build (linux\n\n")}});
  st = ImportDir(c, gobuild, 0, &p);
  EXPECT_EQ(st.message(), "a.go: parsing //go:build line: missing )");

  st = ImportDir(c, t.dir() + "/missing", 0, &p);
  EXPECT_EQ(st.code(), ErrNotFound);
  EXPECT_EQ(st.message(), "cannot find package \".\" in:\n\t" + t.dir() + "/missing");

  EXPECT_EQ(Import(c, "/abs/path", "", 0, &p).code(), ErrBadPath);
  EXPECT_EQ(Import(c, "./x", "", 0, &p).code(), ErrBadPath);
  EXPECT_EQ(Import(c, "", "", 0, &p).code(), ErrBadPath);
}

// A package directory that exists but cannot be listed: the error is the
// system's reason, not "cannot find package".
TEST(Locator, UnreadableDirectoryKeepsTheRealError) {
  tempTree t;
  Context c = DefaultContext();
  c.gopath = t.dir();
  std::string dir = t.write("src/locked", {{"p.go", "package p\n"}});
  struct Row {
    const char* name;
    bool rootReadsIt;  // root is not stopped by it
    std::function<void()> before, after;
    std::string want;
  };
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  const Row rows[] = {
      {"mode 000", true, [&] { chmod(dir.c_str(), 0); }, [&] { chmod(dir.c_str(), 0755); },
       "open " + dir + ": permission denied"},
      // Every descriptor in use, which stops root as well: the lowest free
      // descriptor becomes the limit.
      {"no descriptor left", false,
       [&] {
         int lowest = dup(0);
         close(lowest);
         struct rlimit low = saved;
         low.rlim_cur = static_cast<rlim_t>(lowest);
         setrlimit(RLIMIT_NOFILE, &low);
       },
       [&] { setrlimit(RLIMIT_NOFILE, &saved); }, "open " + dir + ": too many open files"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.rootReadsIt && geteuid() == 0) {
      // Not a regression: root may list any directory, so this row cannot
      // fail here; the next row covers the same path for root.
      std::printf("note: row \"%s\" needs a user that mode 000 stops; running as root\n", r.name);
      continue;
    }
    Package p;
    r.before();
    base::Status byDir = ImportDir(c, dir, 0, &p);
    base::Status byPath = Import(c, "locked", "", 0, &p);
    r.after();
    EXPECT_EQ(byDir.message(), r.want);
    EXPECT_EQ(byDir.code(), ErrNotFound);
    EXPECT_EQ(byPath.message(), r.want);
  }
}

TEST(Locator, ImportComments) {
  tempTree t;
  Context c = ctxFor("linux-amd64");
  Package p;
  std::string d =
      t.write("ic", {{"a.go", "package p // import \"example.com/p\"\n"}, {"b.go", pkg("")}});
  EXPECT_TRUE(ImportDir(c, d, ImportComment, &p).ok());
  EXPECT_EQ(p.importComment, "example.com/p");

  std::string two = t.write("two", {{"a.go", "package p // import \"x/a\"\n"},
                                    {"b.go", "package p // import \"x/b\"\n"}});
  EXPECT_TRUE(ImportDir(c, two, 0, &p).ok());  // disagreement is checked only on request
  base::Status st = ImportDir(c, two, ImportComment, &p);
  EXPECT_EQ(st.code(), ErrBadFile);
  EXPECT_EQ(st.message(),
            "found import comments \"x/a\" in " + two + "/a.go and \"x/b\" in " + two + "/b.go");

  std::string bad = t.write("bad", {{"a.go", "\npackage p // import x/a\n"}});
  st = ImportDir(c, bad, ImportComment, &p);
  EXPECT_EQ(st.message(), bad + "/a.go:2: cannot parse import comment");
  EXPECT_EQ(p.goFiles, std::vector<std::string>{"a.go"});
}

TEST(Locator, TagsAndImports) {
  tempTree t;
  Context c = ctxFor("linux-amd64");
  Package p;
  std::string d = t.write(
      "tags",
      {
          {"a.go",
           "//go:build (linux || windows) && !purego\n\npackage p\nimport (\n\"os\"\n\"fmt\"\n)\n"},
          {"b_darwin.go", pkg("")},
          {"c.go", "package p\nimport \"C\"\nimport \"os\"\n"},
          {"d_test.go", "package p\nimport \"testing\"\n"},
          {"e.s", "// +build arm64,go1.17\n\n"},
          {"f.go", pkg("// +build ignore\n\n")},
      });
  EXPECT_TRUE(ImportDir(c, d, 0, &p).ok());
  EXPECT_EQ(p.allTags, (std::vector<std::string>{"arm64", "cgo", "darwin", "go1.17", "ignore",
                                                 "linux", "purego", "windows"}));
  EXPECT_EQ(p.imports,
            (std::vector<std::string>{"fmt", "os"}));  // c.go's are left out with cgo off
  EXPECT_EQ(p.testImports, std::vector<std::string>{"testing"});
  c.cgoEnabled = true;
  EXPECT_TRUE(ImportDir(c, d, 0, &p).ok());
  EXPECT_EQ(p.imports, (std::vector<std::string>{"C", "fmt", "os"}));
  EXPECT_EQ(p.cgoFiles, std::vector<std::string>{"c.go"});
}

TEST(Locator, HostileDirectoriesDoNotHang) {
  tempTree t;
  Context c = ctxFor("linux-amd64");
  std::string d = t.write("hostile", {{"a.go", pkg("")}, {"sub.go/x.go", pkg("")}});
  ASSERT_EQ(mkfifo((d + "/fifo.go").c_str(), 0600), 0);
  fs::create_directory_symlink(d + "/sub.go", d + "/link.go");
  fs::create_symlink(d + "/a.go", d + "/b.go");
  fs::create_symlink(d + "/nowhere", d + "/dangling.go");
  // A file larger than the first read whose head ends past it.
  std::string big = "package p\nimport (\n";
  for (int i = 0; i < 5000; i++) big += "\t\"p" + std::to_string(i) + "\"\n";
  big += ")\n";
  std::ofstream(d + "/c.go") << big;
  Package p;
  EXPECT_TRUE(ImportDir(c, d, 0, &p).ok());
  EXPECT_EQ(p.goFiles, (std::vector<std::string>{"a.go", "b.go", "c.go"}));
  EXPECT_EQ(p.imports.size(), 5000u);
}

// The locator reads a file's first few kilobytes and the rest only when the
// head runs to their end: wherever a head ends, in a token or between two,
// the file is judged as a whole.
TEST(Locator, HeadsEndingNearTheFirstRead) {
  tempTree t;
  int n = 0;
  std::map<std::string, std::string> files;
  for (size_t size : {1024u, 4096u, 16384u}) {
    for (size_t back = 0; back < 40; back++) {
      // A leading comment sized so that the head's last bytes fall back bytes
      // before the size (or after it, when the tail is shorter than back).
      std::string tail = "\n//go:build linux\n\npackage p\n\nimport \"example.com/last\"\n";
      std::string head =
          "// " +
          std::string(size > back + tail.size() + 3 ? size - back - tail.size() - 3 : 1, 'x');
      files["f" + std::to_string(n++) + ".go"] = head + tail + "\nfunc f() {}\n";
      std::string sTail = "\n//go:build windows\n\nTEXT x\n";
      size_t sPad = size > back + sTail.size() + 3 ? size - back - sTail.size() - 3 : 1;
      files["s" + std::to_string(n++) + ".s"] = "// " + std::string(sPad, 'x') + sTail;
    }
  }
  std::string d = t.write("boundary", files);
  Package p;
  ASSERT_TRUE(ImportDir(ctxFor("linux-amd64"), d, 0, &p).ok());
  EXPECT_EQ(p.goFiles.size(), files.size() / 2);
  EXPECT_TRUE(p.ignoredGoFiles.empty());
  EXPECT_EQ(p.imports, (std::vector<std::string>{"example.com/last"}));
  EXPECT_EQ(p.allTags, (std::vector<std::string>{"linux", "windows"}));
  EXPECT_TRUE(p.invalidGoFiles.empty());
  Package w;
  EXPECT_TRUE(IsNoGoError(ImportDir(ctxFor("windows-amd64"), d, 0, &w)));
  EXPECT_EQ(w.ignoredGoFiles.size(), files.size() / 2);
}

TEST(Locator, WorkspaceLookups) {
  tempTree t;
  Context c = ctxFor("linux-amd64");
  std::string gp1 = t.dir() + "/gp1", gp2 = t.dir() + "/gp2";
  c.gopath = gp1 + ":" + gp2;
  t.write("gp1/src/example.com/a", {{"a.go", pkg("")}});
  t.write("gp1/src/example.com/a/vendor/v", {{"v.go", "package v\n"}});
  t.write("gp1/src/example.com/a/vendor/empty", {{"README", ""}});
  t.write("gp1/src/example.com/a/sub/deep", {{"d.go", "package deep\n"}});
  t.write("gp2/src/example.com/a", {{"a.go", pkg("")}});
  t.write("gp2/src/example.com/b", {{"b.go", "package b\n"}});
  t.write("gp2/src/fmt", {{"f.go", "package fmt\n"}});
  t.write("gp1/src/empty", {{"README", ""}});
  t.write("gp2/src/empty", {{"e.go", "package empty\n"}});

  Package p;
  ASSERT_TRUE(Import(c, "example.com/a", "", 0, &p).ok());
  EXPECT_EQ(p.dir, gp1 + "/src/example.com/a");
  EXPECT_EQ(p.root, gp1);
  EXPECT_FALSE(p.goroot);

  ASSERT_TRUE(Import(c, "example.com/b", "", 0, &p).ok());
  EXPECT_EQ(p.dir, gp2 + "/src/example.com/b");
  EXPECT_EQ(p.importPath, "example.com/b");

  // The first tree with the directory wins, Go files or not.
  EXPECT_TRUE(IsNoGoError(Import(c, "empty", "", 0, &p)));
  EXPECT_EQ(p.dir, gp1 + "/src/empty");

  // Vendor directories of the importing directory and its parents come first.
  std::string deep = gp1 + "/src/example.com/a/sub/deep";
  ASSERT_TRUE(Import(c, "v", deep, 0, &p).ok());
  EXPECT_EQ(p.dir, gp1 + "/src/example.com/a/vendor/v");
  EXPECT_EQ(p.importPath, "example.com/a/vendor/v");
  EXPECT_EQ(Import(c, "v", deep, IgnoreVendor, &p).code(), ErrNotFound);
  EXPECT_EQ(Import(c, "v", gp2 + "/src/example.com/b", 0, &p).code(), ErrNotFound);

  // The standard library comes before the workspaces.
  ASSERT_TRUE(Import(c, "fmt", "", 0, &p).ok());
  EXPECT_EQ(p.dir, goroot + "/src/fmt");
  EXPECT_TRUE(p.goroot);
  EXPECT_EQ(p.importPath, "fmt");
  EXPECT_EQ(p.name, "fmt");

  // A directory that another tree would shadow gets no import path.
  ASSERT_TRUE(ImportDir(c, gp2 + "/src/fmt", 0, &p).ok());
  EXPECT_EQ(p.importPath, ".");
  EXPECT_EQ(p.conflictDir, goroot + "/src/fmt");
  ASSERT_TRUE(ImportDir(c, gp2 + "/src/example.com/a", 0, &p).ok());
  EXPECT_EQ(p.conflictDir, gp1 + "/src/example.com/a");
  ASSERT_TRUE(ImportDir(c, gp2 + "/src/example.com/b", 0, &p).ok());
  EXPECT_EQ(p.importPath, "example.com/b");
  EXPECT_EQ(p.root, gp2);

  // Local imports.
  ASSERT_TRUE(Import(c, "./sub/deep", gp1 + "/src/example.com/a", 0, &p).ok());
  EXPECT_EQ(p.importPath, "example.com/a/sub/deep");
  ASSERT_TRUE(Import(c, "..", gp1 + "/src/example.com/a/sub", FindOnly, &p).ok());
  EXPECT_EQ(p.dir, gp1 + "/src/example.com/a");
  EXPECT_TRUE(p.goFiles.empty());  // FindOnly reads no files
  ASSERT_TRUE(ImportDir(c, goroot + "/src/encoding/json", ImportComment, &p).ok());
  EXPECT_EQ(p.importPath, "encoding/json");
  std::string outside = t.write("outside", {{"o.go", "package o\n"}});
  ASSERT_TRUE(ImportDir(c, outside, 0, &p).ok());
  EXPECT_EQ(p.importPath, ".");

  base::Status st = Import(c, "no/such/pkg", "", 0, &p);
  EXPECT_EQ(st.code(), ErrNotFound);
  EXPECT_EQ(st.message(), "cannot find package \"no/such/pkg\" in any of:\n\t" + goroot +
                              "/src/no/such/pkg (from $GOROOT)\n\t" + gp1 +
                              "/src/no/such/pkg (from $GOPATH)\n\t" + gp2 +
                              "/src/no/such/pkg (from $GOPATH)");
  c.gopath = "";
  st = Import(c, "json", "", 0, &p);
  EXPECT_EQ(st.message(), "cannot find package \"json\" in any of:\n\t" + goroot +
                              "/src/json (from $GOROOT)\n\t($GOPATH not set)");
}

TEST(Locator, StandardLibraryVendoring) {
  Context c = ctxFor("linux-amd64");
  Package p;
  ASSERT_TRUE(Import(c, "golang.org/x/net/dns/dnsmessage", goroot + "/src/net", 0, &p).ok());
  EXPECT_EQ(p.dir, goroot + "/src/vendor/golang.org/x/net/dns/dnsmessage");
  EXPECT_EQ(p.importPath, "vendor/golang.org/x/net/dns/dnsmessage");
  EXPECT_TRUE(p.goroot);
  EXPECT_EQ(p.name, "dnsmessage");
  c.moduleMode = true;
  ASSERT_TRUE(Import(c, "golang.org/x/net/dns/dnsmessage", goroot + "/src/net", 0, &p).ok());
  EXPECT_EQ(p.importPath, "vendor/golang.org/x/net/dns/dnsmessage");
}

TEST(Locator, ModuleLookups) {
  tempTree t;
  Context c = ctxFor("linux-amd64");
  c.gopath = t.dir() + "/gp";
  t.write("gp/src/example.com/m/x", {{"x.go", "package x\n"}});  // never used in module mode
  std::string mainDir =
      t.write("main", {{"go.mod", "module example.com/m\n"}, {"m.go", "package m\n"}});
  t.write("main/x", {{"x.go", "package x\n"}});
  t.write("main/inner", {{"go.mod", "module example.com/m/inner\n"}});
  std::string inner = t.write("inner", {{"i.go", "package inner\n"}});
  std::string dep = t.write("dep", {{"d.go", "package dep\n"}});
  t.write("dep/sub", {{"s.go", "package sub\n"}});
  c.moduleMode = true;
  c.modules = {{"example.com/m", mainDir},
               {"example.com/m/inner", inner},
               {"example.org/dep", dep},
               {"example.org/absent", ""}};
  Package p;
  ASSERT_TRUE(Import(c, "example.com/m/x", mainDir, 0, &p).ok());
  EXPECT_EQ(p.dir, mainDir + "/x");
  ASSERT_TRUE(Import(c, "example.com/m/inner", "", 0, &p).ok());
  EXPECT_EQ(p.dir, inner);  // the longest module path wins
  ASSERT_TRUE(Import(c, "example.org/dep/sub", "", 0, &p).ok());
  EXPECT_EQ(p.dir, dep + "/sub");
  EXPECT_EQ(p.name, "sub");
  ASSERT_TRUE(Import(c, "fmt", mainDir, 0, &p).ok());
  EXPECT_EQ(p.dir, goroot + "/src/fmt");
  EXPECT_EQ(Import(c, "example.org/absent/x", "", 0, &p).code(), ErrNotFound);
  base::Status st = Import(c, "example.net/other", "", 0, &p);
  EXPECT_EQ(st.code(), ErrNotFound);
  EXPECT_NE(st.message().find("\"example.net/other\""), std::string::npos);

  // Local directories get their import paths from the modules.
  ASSERT_TRUE(ImportDir(c, dep + "/sub", 0, &p).ok());
  EXPECT_EQ(p.importPath, "example.org/dep/sub");
  ASSERT_TRUE(ImportDir(c, mainDir, 0, &p).ok());
  EXPECT_EQ(p.importPath, "example.com/m");

  // With a vendor directory, non-standard paths come from it.
  std::string vendor = t.write("main/vendor/example.org/dep", {{"v.go", "package dep\n"}});
  c.vendorDir = mainDir + "/vendor";
  ASSERT_TRUE(Import(c, "example.org/dep", mainDir, 0, &p).ok());
  EXPECT_EQ(p.dir, vendor);
}

}  // namespace
}  // namespace go::build
