// Tests of doc's directory scanner: walk order, laziness, rewinds, the
// partial-path search and its hint.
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

#include "cmd/doc/run.h"
#include "cmd/doc/test_util.h"
#include "platform/base/exec.h"
#include "platform/base/log.h"
#include "platform/go/build/code_roots.h"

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
    testing::WriteFile(root + "/a.go", "package a\n");
    for (const char* skipped : {".git", "_obj", "testdata", "p/testdata"}) {
      testing::WriteFile(root + "/" + skipped + "/x.go", "package x\n");
    }
    testing::WriteFile(root + "/p/p.go", "package p\n");
    testing::WriteFile(root + "/p/q/q.go", "package q\n");
    testing::WriteFile(root + "/onlysub/deep/d.go", "package d\n");
    testing::WriteFile(root + "/onlysub/deep/deeper/e.go", "package e\n");
    testing::WriteFile(root + "/x.go/y.go", "package y\n");     // a directory named like a Go file
    fs::create_directories(root + "/notgo/fake.go");            // ... holding nothing
    testing::WriteFile(root + "/notgo/README.GO", "not Go\n");  // case counts
    testing::WriteFile(root + "/vendor/v/v.go", "package v\n");
    testing::WriteFile(root + "/nested/go.mod", "module example.com/nested\n");
    testing::WriteFile(root + "/nested/n.go", "package n\n");
    testing::WriteFile(root + "/nested/inner/i.go", "package i\n");
    fs::create_directories(root + "/gomoddir/go.mod");  // a directory, not a module boundary
    testing::WriteFile(root + "/gomoddir/g.go", "package g\n");
    testing::WriteFile(root + "/linked/l.go", "package l\n");  // go.mod a link to a file: a module
    fs::create_symlink("../a.go", root + "/linked/go.mod");
    testing::WriteFile(root + "/dangling/d.go", "package d\n");  // go.mod a link to nothing: none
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
  testing::WriteFile(first + "/m/m.go", "package m\n");
  testing::WriteFile(first + "/m/x/x.go", "package x\n");
  testing::WriteFile(first + "/m/y/y.go", "package y\n");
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
  testing::WriteFile(two + "/a/ax/ax.go", "package ax\n");
  testing::WriteFile(two + "/b/bx/bx.go", "package bx\n");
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
  testing::WriteFile(top + "/x/y/y.go", "package y\n");
  testing::WriteFile(top + "/z/json/j.go", "package json\n");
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
        if (rnd(3) == 0) testing::WriteFile(sub + "/f.go", "package f\n");
        if (rnd(12) == 0) testing::WriteFile(sub + "/go.mod", "module m\n");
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

TEST_F(WalkTest, UnreadableDirectoryIsLoggedAndSkipped) {
  CaptureLog log;
  std::string missing = root + "/no-such-dir";
  Dirs d;
  d.Start({{"", missing, false}, {"", root + "/p", false}});
  EXPECT_THAT(drain(d),
              ::testing::ElementsAre(Dir{"", root + "/p", false}, Dir{"q", root + "/p/q", false}));
  EXPECT_EQ(log.text(), "doc: open " + missing + ": no such file or directory\n");
}

std::string fakeGoDir() {
  const char* src = std::getenv("SOURCE_ROOT");
  fs::path dir = src && *src ? fs::path(src) / "platform/go/build/testdata/fakego"
                             : fs::current_path() / "../../platform/go/build/testdata/fakego";
  return fs::canonical(dir).string();
}

// The program's life: the code roots, one directory taken, exit with the walk
// unfinished. Run in a child process (this test program again), which must
// end normally.
TEST(RunStart, ProcessExitsWithTheWalkUnfinished) {
  if (std::getenv("DIRS_TEST_EXIT_CHILD") != nullptr) {
    // The child: what main does up to the first directory; the test program
    // then ends with the walk unfinished.
    base::StdLog().SetPrefix("doc: ");
    base::StdLog().SetFlags(0);
    auto roots = go::build::FindCodeRoots(go::build::DefaultContext());
    ASSERT_TRUE(roots.ok()) << roots.status().message();
    doc::Run run;
    run.Start(go::build::DefaultContext(), std::move(roots).value());
    std::optional<Dir> first = run.dirs.Next();
    ASSERT_TRUE(first);
    std::printf("first: %s\n", first->importPath.c_str());
    std::fflush(stdout);
    return;
  }
  base::exec::Cmd child{"/proc/self/exe",
                        {"--gtest_filter=RunStart.ProcessExitsWithTheWalkUnfinished"},
                        base::exec::Environ({"DIRS_TEST_EXIT_CHILD=1", "PATH=" + fakeGoDir(),
                                             "FAKEGO_GOMOD=", "FAKEGO_LOG="}),
                        ""};
  auto out = base::exec::Output(child);
  ASSERT_TRUE(out.ok()) << out.status().message();
  EXPECT_THAT(*out, ::testing::ContainsRegex("\nfirst: [a-z]"));
}

}  // namespace
}  // namespace doc
