#include "cmd/doc/dirs.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cmd/doc/dirs_internal.h"
#include "platform/base/exec.h"
#include "platform/base/log.h"

namespace doc {

void PrintTo(const Dir& d, std::ostream* os) {
  *os << "{\"" << d.importPath << "\", \"" << d.dir << "\", " << (d.inModule ? "true" : "false")
      << "}";
}

namespace {

namespace fs = std::filesystem;

// The temporary directories made so far; removed after the last test.
std::vector<std::string>& tempDirs() {
  static std::vector<std::string> dirs;
  return dirs;
}

class RemoveTempDirs : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ignored;
    for (const auto& d : tempDirs()) fs::remove_all(d, ignored);
  }
};
const auto* const kRemoveTempDirs = ::testing::AddGlobalTestEnvironment(new RemoveTempDirs);

// A fresh directory under $TEST_TMP (or /tmp), its real path.
std::string makeTempDir(const std::string& tag) {
  const char* base = std::getenv("TEST_TMP");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/dirs-" + tag + "-XXXXXX";
  char* made = mkdtemp(tmpl.data());
  EXPECT_NE(made, nullptr) << tmpl;
  tempDirs().push_back(fs::canonical(tmpl).string());
  return tempDirs().back();
}

void writeFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
}

// Sets (or, with nullopt, unsets) environment variables for one scope.
class ScopedEnv {
 public:
  ScopedEnv(std::initializer_list<std::pair<std::string, std::optional<std::string>>> vars) {
    for (const auto& [name, value] : vars) set(name, value);
  }
  void set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& dir) : old_(fs::current_path()), env_({{"PWD", dir}}) {
    fs::current_path(dir);
  }
  ~ScopedCwd() { fs::current_path(old_); }

 private:
  fs::path old_;
  ScopedEnv env_;
};

// Collects what file descriptor 2 receives during its lifetime.
class CaptureStderr {
 public:
  CaptureStderr() : path_(makeTempDir("stderr") + "/err") {
    std::fflush(stderr);
    saved_ = dup(2);
    int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
  }
  std::string finish() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      dup2(saved_, 2);
      close(saved_);
      saved_ = -1;
    }
    std::ifstream in(path_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  ~CaptureStderr() { finish(); }

 private:
  std::string path_;
  int saved_ = -1;
};

// Sends the process-wide logger to a file, as main sets it up ("doc: ", no
// date or time).
class CaptureLog {
 public:
  CaptureLog() : path_(makeTempDir("log") + "/log"), file_(std::fopen(path_.c_str(), "w+")) {
    base::StdLog().SetOutput(file_);
    base::StdLog().SetPrefix("doc: ");
    base::StdLog().SetFlags(0);
  }
  std::string text() {
    std::fflush(file_);
    std::ifstream in(path_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  ~CaptureLog() {
    base::StdLog().SetOutput(stderr);
    base::StdLog().SetPrefix("");
    base::StdLog().SetFlags(base::Logger::LstdFlags);
    std::fclose(file_);
  }

 private:
  std::string path_;
  std::FILE* file_;
};

// Every directory the walks open, through the test hook.
std::vector<std::string>& opened() {
  static std::vector<std::string> dirs;
  return dirs;
}
void recordOpen(const std::string& dir) { opened().push_back(dir); }
std::vector<std::string> openedUnder(const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& d : opened()) {
    if (d == prefix || d.rfind(prefix + "/", 0) == 0) out.push_back(d);
  }
  return out;
}

std::vector<Dir> drain(Dirs& d) {
  std::vector<Dir> out;
  while (auto next = d.Next()) out.push_back(*next);
  return out;
}

// names, put in the order in which the system lists them in dir.
std::vector<std::string> inListingOrder(const std::string& dir, std::vector<std::string> names) {
  std::vector<std::string> listed;
  for (const auto& e : fs::directory_iterator(dir)) listed.push_back(e.path().filename().string());
  auto pos = [&](const std::string& n) {
    return std::find(listed.begin(), listed.end(), n) - listed.begin();
  };
  std::stable_sort(names.begin(), names.end(), [&](auto& a, auto& b) { return pos(a) < pos(b); });
  return names;
}

class WalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    onDirOpen = recordOpen;
    root = makeTempDir("walk");
    writeFile(root + "/a.go", "package a\n");
    for (const char* skipped : {".git", "_obj", "testdata", "p/testdata"}) {
      writeFile(root + "/" + skipped + "/x.go", "package x\n");
    }
    writeFile(root + "/p/p.go", "package p\n");
    writeFile(root + "/p/q/q.go", "package q\n");
    writeFile(root + "/onlysub/deep/d.go", "package d\n");
    writeFile(root + "/onlysub/deep/deeper/e.go", "package e\n");
    writeFile(root + "/x.go/y.go", "package y\n");     // a directory named like a Go file
    fs::create_directories(root + "/notgo/fake.go");   // ... holding nothing
    writeFile(root + "/notgo/README.GO", "not Go\n");  // case counts
    writeFile(root + "/vendor/v/v.go", "package v\n");
    writeFile(root + "/nested/go.mod", "module example.com/nested\n");
    writeFile(root + "/nested/n.go", "package n\n");
    writeFile(root + "/nested/inner/i.go", "package i\n");
    fs::create_directories(root + "/gomoddir/go.mod");  // a directory, not a module boundary
    writeFile(root + "/gomoddir/g.go", "package g\n");
    writeFile(root + "/linked/l.go", "package l\n");  // go.mod a link to a file: a module
    fs::create_symlink("../a.go", root + "/linked/go.mod");
    writeFile(root + "/dangling/d.go", "package d\n");  // go.mod a link to nothing: none
    fs::create_symlink("nowhere", root + "/dangling/go.mod");
  }

  std::string root;
};

TEST_F(WalkTest, ModuleRootOrderAndSkips) {
  Dirs d;
  d.Start({{"example.com/m", root + "/./", true}});
  std::vector<Dir> want{{"example.com/m", root, true}};
  for (const auto& n : inListingOrder(root, {"p", "x.go", "gomoddir", "dangling"})) {
    want.push_back({"example.com/m/" + n, root + "/" + n, true});
  }
  const std::map<std::string, std::string> depth2{{"p", "p/q"}, {"onlysub", "onlysub/deep"}};
  for (const auto& parent : inListingOrder(root, {"p", "onlysub"})) {
    const std::string& rel = depth2.at(parent);
    want.push_back({"example.com/m/" + rel, root + "/" + rel, true});
  }
  want.push_back({"example.com/m/onlysub/deep/deeper", root + "/onlysub/deep/deeper", true});
  EXPECT_THAT(drain(d), ::testing::ElementsAreArray(want));
  // Entered: everything but the skipped directories. A nested module is
  // listed (that is where its go.mod shows), nothing below it.
  for (const char* never : {".git", "_obj", "testdata", "p/testdata", "vendor"}) {
    EXPECT_THAT(openedUnder(root + "/" + never), ::testing::IsEmpty()) << never;
  }
  for (const char* nested : {"nested", "linked"}) {
    EXPECT_THAT(openedUnder(root + "/" + nested), ::testing::ElementsAre(root + "/" + nested))
        << nested;
  }
  EXPECT_THAT(openedUnder(root + "/gomoddir/go.mod"), ::testing::SizeIs(1));
  EXPECT_THAT(openedUnder(root + "/notgo/fake.go"), ::testing::SizeIs(1));
}

TEST_F(WalkTest, WorkspaceRootEntersVendorAndNestedModules) {
  Dirs d;
  d.Start({{"", root, false}});
  std::vector<Dir> want{{"", root, false}};
  for (const auto& n :
       inListingOrder(root, {"p", "x.go", "nested", "gomoddir", "linked", "dangling"})) {
    want.push_back({n, root + "/" + n, false});
  }
  const std::map<std::string, std::string> depth2{{"p", "p/q"},
                                                  {"onlysub", "onlysub/deep"},
                                                  {"vendor", "vendor/v"},
                                                  {"nested", "nested/inner"}};
  for (const auto& parent : inListingOrder(root, {"p", "onlysub", "vendor", "nested"})) {
    const std::string& rel = depth2.at(parent);
    want.push_back({rel, root + "/" + rel, false});
  }
  want.push_back({"onlysub/deep/deeper", root + "/onlysub/deep/deeper", false});
  EXPECT_THAT(drain(d), ::testing::ElementsAreArray(want));
}

TEST_F(WalkTest, ResetReplaysHistoryWithoutReadingAgain) {
  Dirs d;
  d.Start({{"", root + "/p", false}, {"other", root + "/onlysub", false}});
  const std::vector<Dir> want{{"", root + "/p", false},
                              {"q", root + "/p/q", false},
                              {"other/deep", root + "/onlysub/deep", false},
                              {"other/deep/deeper", root + "/onlysub/deep/deeper", false}};
  // Part of the way, rewind, then to the end: the first two come from memory.
  ASSERT_EQ(d.Next(), want[0]);
  ASSERT_EQ(d.Next(), want[1]);
  EXPECT_EQ(d.offset, 2);
  d.Reset();
  EXPECT_EQ(d.offset, 0);
  EXPECT_THAT(drain(d), ::testing::ElementsAreArray(want));
  EXPECT_EQ(d.Next(), std::nullopt);  // stays exhausted

  size_t reads = openedUnder(root).size();
  d.Reset();
  EXPECT_THAT(drain(d), ::testing::ElementsAreArray(want));
  EXPECT_EQ(openedUnder(root).size(), reads);
  // The absolute-path marker: Next offers nothing while it is set.
  d.offset = -1;
  EXPECT_EQ(d.Next(), std::nullopt);
  d.Reset();
  EXPECT_EQ(d.Next(), want[0]);
}

TEST_F(WalkTest, WalkIsLazy) {
  CaptureLog log;
  std::string first = makeTempDir("lazy");
  writeFile(first + "/m/m.go", "package m\n");
  writeFile(first + "/m/x/x.go", "package x\n");
  writeFile(first + "/m/y/y.go", "package y\n");
  std::string missing = first + "-missing";
  Dirs d;
  d.Start({{"", first, false}, {"", root, false}, {"", missing, false}});
  // Nothing is read before the first directory is asked for, and then only
  // the directories up to it.
  EXPECT_THAT(openedUnder(first), ::testing::IsEmpty());
  ASSERT_EQ(d.Next(), (Dir{"m", first + "/m", false}));
  EXPECT_THAT(openedUnder(first), ::testing::ElementsAre(first, first + "/m"));
  EXPECT_THAT(openedUnder(root), ::testing::IsEmpty());
  // The unreadable last root is never reached, so never reported.
  EXPECT_THAT(openedUnder(missing), ::testing::IsEmpty());
  EXPECT_EQ(log.text(), "");

  // A directory of the same depth that the match rejects is not read for it.
  auto isY = [](const std::string& ip) { return ip == "m/y"; };
  ASSERT_EQ(d.NextMatch(isY, ""), (Dir{"m/y", first + "/m/y", false}));
  EXPECT_THAT(openedUnder(first), ::testing::ElementsAre(first, first + "/m", first + "/m/y"));
  // It is read when it is asked for, once; m/y is not read again.
  d.Reset();
  std::vector<Dir> want{{"m", first + "/m", false}};
  for (const auto& n : inListingOrder(first + "/m", {"x", "y"})) {
    want.push_back({"m/" + n, first + "/m/" + n, false});
  }
  for (size_t i = 0; i < want.size(); i++) ASSERT_EQ(d.Next(), want[i]) << i;
  EXPECT_THAT(openedUnder(first),
              ::testing::UnorderedElementsAre(first, first + "/m", first + "/m/x", first + "/m/y"));

  // Nor is a directory whose subdirectories come after the one asked for.
  std::string two = makeTempDir("lazy-parents");
  writeFile(two + "/a/ax/ax.go", "package ax\n");
  writeFile(two + "/b/bx/bx.go", "package bx\n");
  const std::string p = inListingOrder(two, {"a", "b"})[0];
  Dirs d2;
  d2.Start({{"", two, false}});
  const std::string want2 = p + "/" + p + "x";
  EXPECT_EQ(d2.NextMatch([&](const std::string& ip) { return ip == want2; }, ""),
            (Dir{want2, two + "/" + want2, false}));
  EXPECT_THAT(openedUnder(two), ::testing::ElementsAre(two, two + "/" + p, two + "/" + want2));
}

TEST_F(WalkTest, HintPassesOverParentsWithoutThatSubdirectory) {
  std::string top = makeTempDir("hint");
  writeFile(top + "/x/y/y.go", "package y\n");
  writeFile(top + "/z/json/j.go", "package json\n");
  fs::create_symlink(top + "/z/json", top + "/x/json");  // a link is not walked
  Dirs d;
  d.Start({{"", top, false}});
  auto isJSON = [](const std::string& ip) { return ip == "json" || ip.ends_with("/json"); };
  EXPECT_EQ(d.NextMatch(isJSON, "json"), (Dir{"z/json", top + "/z/json", false}));
  // x has no subdirectory json (a link is not one), so it is not listed.
  EXPECT_THAT(openedUnder(top + "/x"), ::testing::IsEmpty());
  // Everything is there for a walk that needs it, in order.
  d.Reset();
  std::vector<Dir> got = drain(d);
  EXPECT_THAT(got, ::testing::Contains(Dir{"x/y", top + "/x/y", false}));
  EXPECT_THAT(got, ::testing::Contains(Dir{"z/json", top + "/z/json", false}));
}

// Next and NextMatch against a plain breadth-first walk that lists every
// directory up front, over random trees and random sequences of calls.
std::vector<Dir> eagerWalk(const Dir& root) {
  std::vector<Dir> out;
  std::vector<std::string> level{root.dir};
  for (bool atRoot = true; !level.empty(); atRoot = false) {
    std::vector<std::string> next;
    for (const std::string& dir : level) {
      std::vector<std::string> subdirs;
      bool goFiles = false, nested = false;
      for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (!e.is_directory() || e.is_symlink()) {
          goFiles |= name.ends_with(".go");
          nested |= root.inModule && !atRoot && name == "go.mod" && fs::exists(e.path()) &&
                    !fs::is_directory(e.path());
          continue;
        }
        if (name[0] == '.' || name[0] == '_' || name == "testdata") continue;
        if (root.inModule && name == "vendor") continue;
        subdirs.push_back(dir + "/" + name);
      }
      if (nested) continue;
      next.insert(next.end(), subdirs.begin(), subdirs.end());
      if (goFiles) {
        std::string ip = root.importPath;
        if (!atRoot) ip += (ip.empty() ? "" : "/") + dir.substr(root.dir.size() + 1);
        out.push_back({ip, dir, root.inModule});
      }
    }
    level = std::move(next);
  }
  return out;
}

TEST(DirWalkRandom, AgreesWithAnEagerWalk) {
  const std::vector<std::string> names{"json",     "a",  "b",  "vendor",
                                       "testdata", "_x", ".y", "json.go"};
  unsigned seed = 12345;
  auto rnd = [&](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int tree = 0; tree < 25; tree++) {
    std::string top = makeTempDir("random");
    // A random tree four levels deep: directories with and without Go files,
    // some nested modules.
    std::vector<std::string> dirs{top};
    for (size_t i = 0; i < dirs.size() && dirs.size() < 60; i++) {
      if (dirs[i].size() - top.size() > 12) continue;
      for (int k = rnd(4); k > 0; k--) {
        std::string sub = dirs[i] + "/" + names[rnd(names.size())];
        if (fs::exists(sub)) continue;
        fs::create_directories(sub);
        dirs.push_back(sub);
        if (rnd(3) == 0) writeFile(sub + "/f.go", "package f\n");
        if (rnd(12) == 0) writeFile(sub + "/go.mod", "module m\n");
      }
    }
    const Dir root{tree % 2 ? "example.com/m" : "", top, tree % 2 == 1};
    const std::vector<Dir> want = eagerWalk(root);
    Dirs d;
    d.Start({root});
    size_t at = 0;  // the next position in want
    for (int op = 0; op < 30; op++) {
      const int kind = rnd(4);
      if (kind == 0) {
        d.Reset();
        at = 0;
        continue;
      }
      std::string last = kind == 1 ? "" : names[rnd(3)];
      auto match = [&](const std::string& ip) {
        return last.empty() || ip == last || ip.ends_with("/" + last);
      };
      std::optional<Dir> got = kind == 1 ? d.Next() : d.NextMatch(match, last);
      while (at < want.size() && !match(want[at].importPath)) at++;
      std::optional<Dir> expect;
      if (at < want.size()) expect = want[at++];
      ASSERT_EQ(got, expect) << "tree " << tree << " op " << op << " kind " << kind << " " << last;
    }
  }
}

TEST(ModFlagSetting, FirstMinusModWithAWord) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", ""},
      {"-mod=vendor", "vendor"},
      {"-trimpath -mod readonly", "readonly"},
      {"-modfile=x.mod -mod=mod", "mod"},
      {"-mod=mod -mod=vendor", "mod"},
      {"--mod=vendor,x", "vendor"},
      {"-mod==vendor -mod=a_B9", "a_B9"},
      {"-mod=", ""},
      {"-mod", ""},
      {"-mod\tvendor", ""},
      {"-mod=\xc3\xa9", ""},
      {"-MOD=vendor", ""},
  };
  for (const auto& [goflags, want] : cases) EXPECT_EQ(modFlagSetting(goflags), want) << goflags;
}

TEST_F(WalkTest, UnreadableDirectoryIsLoggedAndSkipped) {
  CaptureLog log;
  std::string missing = root + "/no-such-dir";
  Dirs d;
  d.Start({{"", missing, false}, {"", root + "/p", false}});
  EXPECT_THAT(drain(d),
              ::testing::ElementsAre(Dir{"", root + "/p", false}, Dir{"q", root + "/p/q", false}));
  EXPECT_EQ(log.text(), "doc: open " + missing + ": no such file or directory\n");
}

// The code roots, with a fake go command first on PATH.

const std::string kMainTemplate =
    "{{.Path}}\n{{.Dir}}\n{{.GoVersion}}\n"
    "{{range context.ReleaseTags}}{{if eq . \"go1.14\"}}{{.}}{{end}}{{end}}\n";
const std::vector<std::string> kEnvGomod{"env", "GOMOD"};
const std::vector<std::string> kEnvGoflags{"env", "GOFLAGS"};
const std::vector<std::string> kListMain{"list", "-m", "-f", kMainTemplate};
const std::vector<std::string> kListAll{"list", "-m", "-f={{.Path}}\t{{.Dir}}", "all"};

std::string fakeGoDir() {
  const char* src = std::getenv("SOURCE_ROOT");
  fs::path dir = src && *src ? fs::path(src) / "cmd/doc/testdata/dirs/fakego"
                             : fs::current_path() / "testdata/dirs/fakego";
  return fs::canonical(dir).string();
}

// The argument words of each run of the fake go, in order.
std::vector<std::vector<std::string>> readFakeGoLog(const std::string& path) {
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::vector<std::string>> runs;
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == '\037') {
      words.push_back(word);
      word.clear();
    } else if (c == '\036') {
      runs.push_back(words);
      words.clear();
    } else {
      word += c;
    }
  }
  return runs;
}

// findCodeRoots sets the process-wide usingModules; other tests in this
// program see it as it was.
class CodeRoots : public ::testing::Test {
 protected:
  void SetUp() override { savedUsingModules = usingModules; }
  void TearDown() override { usingModules = savedUsingModules; }
  bool savedUsingModules = false;
};

struct RootsCase {
  const char* name;
  std::vector<std::pair<std::string, std::optional<std::string>>> env;  // @MOD@, @GOROOT@ replaced
  bool vendorDir;  // the main module has a vendor directory
  bool modules;    // usingModules afterwards
  // The roots expected: the workspace roots; the two installation roots
  // alone (also when vendor mode has no main module); the installation roots
  // and then extra; the vendor directory of example.com/m (or of std), the
  // installation roots and the main module (not for std).
  enum {
    kWorkspace,
    kInstallationOnly,
    kInstallationThen,
    kVendor,
    kVendorStd,
    kVendorNoMain
  } shape;
  std::vector<Dir> extra;
  std::vector<std::vector<std::string>> runs;
  std::string stderrText;
};

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
    s.replace(at, from.size(), to);
  return s;
}

const char kMainLines[] = "example.com/m\n@MOD@\n1.19\ngo1.14\n";
const char kListAllOut[] =
    "example.com/m\t@MOD@\n"
    "example.com/dep\t/x/dep/./\n"
    "example.com/nosrc\t\n"
    "a line without a tab\n"
    "\n"
    "example.com/last\t/x/last";
const std::vector<Dir> kListAllRoots{{"example.com/m", "@MOD@", true},
                                     {"example.com/dep", "/x/dep", true},
                                     {"example.com/last", "/x/last", true}};
const std::string kListStderr = "fakego: list -m\n";

// A main module with a vendor directory that is not used: the roots come from
// the module list.
RootsCase withVendorDirButModuleList(const char* name, const char* mainLines,
                                     const char* goflags = "") {
  return {name,
          {{"FAKEGO_GOMOD", "@MOD@/go.mod"},
           {"FAKEGO_MAIN", mainLines},
           {"FAKEGO_GOFLAGS", goflags},
           {"FAKEGO_ALL", kListAllOut}},
          true,
          true,
          RootsCase::kInstallationThen,
          kListAllRoots,
          {kEnvGomod, kListMain, kEnvGoflags, kListAll},
          kListStderr + kListStderr};
}

const std::vector<RootsCase> kRootsCases = {
    {"workspace",
     {{"FAKEGO_GOMOD", " \n"}},
     false,
     false,
     RootsCase::kWorkspace,
     {},
     {kEnvGomod},
     ""},
    {"no main module",
     {{"FAKEGO_GOMOD", "/dev/null\n"}},
     true,
     true,
     RootsCase::kInstallationOnly,
     {},
     {kEnvGomod},
     ""},
    {"failing env GOMOD output still counts",
     {{"FAKEGO_GOMOD", "/dev/null"}, {"FAKEGO_GOMOD_STATUS", "1"}},
     false,
     true,
     RootsCase::kInstallationOnly,
     {},
     {kEnvGomod},
     ""},
    {"module",
     {{"FAKEGO_GOMOD", "@MOD@/go.mod\n"}, {"FAKEGO_MAIN", kMainLines}, {"FAKEGO_ALL", kListAllOut}},
     false,
     true,
     RootsCase::kInstallationThen,
     kListAllRoots,
     {kEnvGomod, kListMain, kEnvGoflags, kListAll},
     kListStderr + kListStderr},
    {"list all failing keeps what it printed",
     {{"FAKEGO_GOMOD", "@MOD@/go.mod"},
      {"FAKEGO_MAIN", kMainLines},
      {"FAKEGO_ALL", "example.com/m\t@MOD@\n"},
      {"FAKEGO_ALL_STATUS", "1"}},
     false,
     true,
     RootsCase::kInstallationThen,
     {{"example.com/m", "@MOD@", true}},
     {kEnvGomod, kListMain, kEnvGoflags, kListAll},
     kListStderr + kListStderr},
    {"vendor by GOFLAGS, whatever the go version",
     {{"FAKEGO_GOMOD", "@MOD@/go.mod"},
      {"FAKEGO_MAIN", "example.com/m\n@MOD@\n1.13\n\n"},
      {"FAKEGO_GOFLAGS", " -modfile=other.mod -mod=vendor\n"}},
     false,
     true,
     RootsCase::kVendor,
     {},
     {kEnvGomod, kListMain, kEnvGoflags},
     kListStderr},
    {"vendor by directory and go 1.14",
     {{"FAKEGO_GOMOD", "@MOD@/go.mod"}, {"FAKEGO_MAIN", "example.com/m\n@MOD@\n1.14\ngo1.14\n"}},
     true,
     true,
     RootsCase::kVendor,
     {},
     {kEnvGomod, kListMain, kEnvGoflags},
     kListStderr},
    withVendorDirButModuleList("vendor directory with -mod=mod", kMainLines, "-mod=mod"),
    withVendorDirButModuleList("vendor directory with -mod readonly", kMainLines,
                               "-trimpath -mod readonly"),
    withVendorDirButModuleList("vendor directory, go 1.13", "example.com/m\n@MOD@\n1.13\ngo1.14\n"),
    withVendorDirButModuleList("vendor directory, go 1.14beta1 is no version",
                               "example.com/m\n@MOD@\n1.14beta1\ngo1.14\n"),
    withVendorDirButModuleList("vendor directory, no go version",
                               "example.com/m\n@MOD@\n\ngo1.14\n"),
    withVendorDirButModuleList("vendor directory, go command before 1.14",
                               "example.com/m\n@MOD@\n1.19\n\n"),
    {"vendor mode in std has no main-module root",
     {{"FAKEGO_GOMOD", "@GOROOT@/src/go.mod"},
      {"FAKEGO_MAIN", "std\n@GOROOT@/src\n1.19\ngo1.14\n"},
      {"FAKEGO_GOFLAGS", "-mod=vendor"}},
     false,
     true,
     RootsCase::kVendorStd,
     {},
     {kEnvGomod, kListMain, kEnvGoflags},
     kListStderr},
    {"list -m failing, vendor by GOFLAGS",
     {{"FAKEGO_GOMOD", "@MOD@/go.mod"},
      {"FAKEGO_MAIN_STATUS", "1"},
      {"FAKEGO_GOFLAGS", "-mod=vendor"}},
     false,
     true,
     RootsCase::kVendorNoMain,
     {},
     {kEnvGomod, kListMain, kEnvGoflags},
     kListStderr},
    {"list -m failing",
     {{"FAKEGO_GOMOD", "@MOD@/go.mod"},
      {"FAKEGO_MAIN", kMainLines},
      {"FAKEGO_MAIN_STATUS", "1"},
      {"FAKEGO_ALL", kListAllOut}},
     true,
     true,
     RootsCase::kInstallationThen,
     kListAllRoots,
     {kEnvGomod, kListMain, kEnvGoflags, kListAll},
     kListStderr + kListStderr},
    {"list -m printing three lines",
     {{"FAKEGO_GOMOD", "@MOD@/go.mod"},
      {"FAKEGO_MAIN", "example.com/m\n@MOD@\n1.19\n"},
      {"FAKEGO_ALL", kListAllOut}},
     false,
     true,
     RootsCase::kInstallationOnly,
     {},
     {kEnvGomod, kListMain},
     kListStderr},
};

TEST_F(CodeRoots, FakeGoCommand) {
  ASSERT_EQ(kMainTemplate.size(), 103u);
  // The installation and workspace roots come from GOROOT and GOPATH.
  ScopedEnv trees{{"GOROOT", "/fake/root/"}, {"GOPATH", "/gp1::/gp2/./"}};
  const std::string goroot = "/fake/root";
  const std::vector<Dir> installation{{"", "/fake/root/src", true},
                                      {"cmd", "/fake/root/src/cmd", true}};
  const std::vector<Dir> workspace{{"", "/fake/root/src", false},
                                   {"", "/gp1/src", false},
                                   {"", "src", false},
                                   {"", "/gp2/src", false}};
  EXPECT_THAT(splitGopath(), ::testing::ElementsAre("/gp1", "", "/gp2/./"));

  for (const RootsCase& c : kRootsCases) {
    SCOPED_TRACE(c.name);
    std::string tmp = makeTempDir("roots");
    std::string mod = tmp + "/m";
    fs::create_directories(c.vendorDir ? mod + "/vendor" : mod);
    std::string logPath = tmp + "/go.log";
    auto subst = [&](std::string s) {
      return replaceAll(replaceAll(s, "@MOD@", mod), "@GOROOT@", goroot);
    };

    ScopedEnv env{{"PATH", fakeGoDir()},       {"FAKEGO_LOG", logPath}, {"FAKEGO_GOMOD", ""},
                  {"FAKEGO_GOMOD_STATUS", ""}, {"FAKEGO_GOFLAGS", ""},  {"FAKEGO_MAIN", ""},
                  {"FAKEGO_MAIN_STATUS", ""},  {"FAKEGO_ALL", ""},      {"FAKEGO_ALL_STATUS", ""}};
    for (const auto& [name, value] : c.env)
      env.set(name, value ? std::optional(subst(*value)) : value);
    usingModules = !c.modules;
    CaptureStderr err;
    std::vector<Dir> got = findCodeRoots();
    std::string errText = err.finish();

    std::vector<Dir> want;
    switch (c.shape) {
      case RootsCase::kWorkspace:
        want = workspace;
        break;
      case RootsCase::kInstallationOnly:
      case RootsCase::kVendorNoMain:
        want = installation;
        break;
      case RootsCase::kInstallationThen:
        want = installation;
        for (Dir d : c.extra) {
          d.dir = subst(d.dir);
          want.push_back(d);
        }
        break;
      case RootsCase::kVendor:
        want = {{"", mod + "/vendor", false}};
        want.insert(want.end(), installation.begin(), installation.end());
        want.push_back({"example.com/m", mod, true});
        break;
      case RootsCase::kVendorStd:
        want = {{"", goroot + "/src/vendor", false}};
        want.insert(want.end(), installation.begin(), installation.end());
        break;
    }
    EXPECT_THAT(got, ::testing::ElementsAreArray(want));
    EXPECT_EQ(usingModules, c.modules);
    EXPECT_THAT(readFakeGoLog(logPath), ::testing::ElementsAreArray(c.runs));
    EXPECT_EQ(errText, c.stderrText);
  }
}

TEST_F(CodeRoots, MissingGoCommandMeansWorkspaceMode) {
  std::string empty = makeTempDir("nogo");
  ScopedEnv env{{"PATH", empty}, {"GOROOT", "/fake/root"}, {"GOPATH", "/gp"}};
  usingModules = true;
  EXPECT_THAT(findCodeRoots(),
              ::testing::ElementsAre(Dir{"", "/fake/root/src", false}, Dir{"", "/gp/src", false}));
  EXPECT_FALSE(usingModules);
}

TEST_F(CodeRoots, MalformedMainModuleOutput) {
  std::string tmp = makeTempDir("malformed");
  ScopedEnv env{{"PATH", fakeGoDir()},
                {"FAKEGO_LOG", tmp + "/go.log"},
                {"FAKEGO_MAIN", "a\n\"b\"\tc\n"},
                {"FAKEGO_MAIN_STATUS", ""}};
  CaptureStderr err;
  auto m = getMainModuleAnd114();
  bool vendorFails = !vendorEnabled().ok();
  EXPECT_EQ(err.finish(), "fakego: list -m\nfakego: list -m\n");
  ASSERT_FALSE(m.ok());
  EXPECT_EQ(m.status().message(), R"(unexpected stdout: "a\n\"b\"\tc\n")");
  EXPECT_TRUE(vendorFails);
}

// The program's life: dirsInit, one directory taken, exit with the walk
// unfinished. Run in a child process (this test program again), which must
// end normally.
TEST(DirsInit, ProcessExitsWithTheWalkUnfinished) {
  if (std::getenv("DIRS_TEST_EXIT_CHILD") != nullptr) {
    base::StdLog().SetPrefix("doc: ");
    base::StdLog().SetFlags(0);
    dirsInit();
    std::optional<Dir> first = dirs.Next();
    std::printf("first: %s\n", first ? first->importPath.c_str() : "(none)");
    std::fflush(stdout);
    std::exit(first ? 0 : 3);
  }
  base::exec::Cmd child{"/proc/self/exe",
                        {"--gtest_filter=DirsInit.ProcessExitsWithTheWalkUnfinished"},
                        base::exec::Environ({"DIRS_TEST_EXIT_CHILD=1", "PATH=" + fakeGoDir(),
                                             "FAKEGO_GOMOD=", "FAKEGO_LOG="}),
                        ""};
  auto out = base::exec::Output(child);
  ASSERT_TRUE(out.ok()) << out.status().message();
  EXPECT_THAT(*out, ::testing::ContainsRegex("\nfirst: [a-z]"));
}

// The code roots from the installed go command, in a module with a local
// dependency.
class RealGoTest : public CodeRoots {
 protected:
  void SetUp() override {
    CodeRoots::SetUp();
    tmp = makeTempDir("realgo");
    mod = tmp + "/m";
    dep = tmp + "/dep";
    writeFile(mod + "/go.mod",
              "module example.com/m\n\ngo 1.19\n\nrequire example.com/dep v0.0.0\n\n"
              "replace example.com/dep => ../dep\n");
    writeFile(mod + "/m.go", "package m\n\nimport _ \"example.com/dep\"\n");
    writeFile(dep + "/go.mod", "module example.com/dep\n\ngo 1.19\n");
    writeFile(dep + "/dep.go", "package dep\n");
  }

  std::string tmp, mod, dep;
};

TEST_F(RealGoTest, ModuleRootsIncludeTheDependency) {
  ScopedEnv env{
      {"GOFLAGS", "-mod=mod"}, {"GOPROXY", "off"}, {"GOWORK", "off"}, {"GO111MODULE", "on"}};
  ScopedCwd cwd(mod);
  // The module resolves offline.
  auto list = base::exec::Output({"go", {"list", "-m", "all"}, std::nullopt, ""});
  ASSERT_TRUE(list.ok()) << list.status().message();
  ASSERT_EQ(*list, "example.com/m\nexample.com/dep v0.0.0 => ../dep\n");

  std::vector<Dir> roots = findCodeRoots();
  EXPECT_TRUE(usingModules);
  const std::string goroot = buildCtx().goroot;
  EXPECT_THAT(roots, ::testing::ElementsAre(
                         Dir{"", goroot + "/src", true}, Dir{"cmd", goroot + "/src/cmd", true},
                         Dir{"example.com/m", mod, true}, Dir{"example.com/dep", dep, true}));
}

TEST_F(RealGoTest, VendoredModuleSearchesTheVendorDirectoryFirst) {
  writeFile(mod + "/vendor/modules.txt",
            "# example.com/dep v0.0.0 => ../dep\n## explicit; go 1.19\nexample.com/dep\n"
            "# example.com/dep => ../dep\n");
  writeFile(mod + "/vendor/example.com/dep/dep.go", "package dep\n");
  ScopedEnv env{
      {"GOFLAGS", std::nullopt}, {"GOPROXY", "off"}, {"GOWORK", "off"}, {"GO111MODULE", "on"}};
  ScopedCwd cwd(mod);
  std::vector<Dir> roots = findCodeRoots();
  const std::string goroot = buildCtx().goroot;
  ASSERT_THAT(roots, ::testing::ElementsAre(
                         Dir{"", mod + "/vendor", false}, Dir{"", goroot + "/src", true},
                         Dir{"cmd", goroot + "/src/cmd", true}, Dir{"example.com/m", mod, true}));
  // The vendored copy is the first package found.
  Dirs d;
  d.Start(roots);
  EXPECT_EQ(d.Next(), (Dir{"example.com/dep", mod + "/vendor/example.com/dep", false}));
}

}  // namespace
}  // namespace doc
