// Argument resolution: parseSymbol, isDotSlash, failMessage, findNextPackage
// and parseArgs on a workspace fixture beside the installed GOROOT.
#include "cmd/doc/args.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "cmd/doc/test_util.h"

namespace doc {
namespace {

TEST(ParseSymbol, Splits) {
  struct {
    const char* in;
    const char* sym;
    const char* method;
  } rows[] = {
      {"", "", ""},
      {"Decoder", "Decoder", ""},
      {"Decoder.Decode", "Decoder", "Decode"},
      {".Decode", "", "Decode"},
      {"Decoder.", "Decoder", ""},
  };
  for (auto r : rows) {
    auto got = parseSymbol(r.in);
    ASSERT_TRUE(got.ok()) << r.in;
    EXPECT_EQ(got->first, r.sym) << r.in;
    EXPECT_EQ(got->second, r.method) << r.in;
  }
}

TEST(ParseSymbol, TooManyPeriodsIsUsage) {
  for (const char* in : {"A.B.C", "..", "a.b.c.d"}) {
    auto got = parseSymbol(in);
    ASSERT_FALSE(got.ok()) << in;
    EXPECT_EQ(got.status().code(), kUsage);
    EXPECT_EQ(got.status().message(), "too many periods in symbol");
  }
}

TEST(IsDotSlash, Table) {
  struct {
    const char* in;
    bool want;
  } rows[] = {
      {".", true},     {"..", true},    {"./x", true},  {"../x", true},  {".\\x", true},
      {"..\\x", true}, {"./", true},    {"...", false}, {".x", false},   {"x/.", false},
      {"", false},     {"/abs", false}, {"..x", false}, {"json", false},
  };
  for (auto r : rows) EXPECT_EQ(isDotSlash(r.in), r.want) << r.in;
}

TEST(FailMessage, SingularAndPlural) {
  EXPECT_EQ(failMessage({"fmt"}, "Foo", "").message(), "no symbol Foo in package fmt");
  EXPECT_EQ(failMessage({"a/io", "b/io"}, "Reader", "Foo").message(),
            "no method or field Reader.Foo in packages a/io, b/io");
  EXPECT_EQ(failMessage({"encoding/json", "other/json", "src/x/json"}, "Foo", "").message(),
            "no symbol Foo in packages encoding/json, other/json, src/x/json");
  EXPECT_EQ(failMessage({"io"}, "Reader", "Foo").message(),
            "no method or field Reader.Foo in package io");
}

// A workspace: GOPATH/src/{other/json, a.b/c, cur}, the working directory
// being cur; the directory walk covers GOROOT/src and GOPATH/src.
struct Workspace {
  std::string gopath, cur;
  Workspace() {
    gopath = testing::TempDir("doc_args_test");
    testing::WriteFile(gopath + "/src/other/json/json.go", "package json\n\nfunc Other() {}\n");
    testing::WriteFile(gopath + "/src/a.b/c/c.go", "package c\n\nconst D = 1\n");
    testing::WriteFile(gopath + "/src/cur/cur.go", "package cur\n\ntype Reader int\n");
    cur = gopath + "/src/cur";
  }
  // A run in GOPATH mode in cur.
  std::unique_ptr<Run> run() const {
    auto r = std::make_unique<Run>();
    go::build::Context ctx = go::build::DefaultContext();
    ctx.goroot = GO_ROOT_FOR_TESTS;
    ctx.gopath = gopath;
    go::build::CodeRoots roots;
    roots.roots = {{"", ctx.goroot + "/src", false}, {"", gopath + "/src", false}};
    r->wd = cur;
    r->Start(ctx, roots);
    return r;
  }
};

std::string describe(const base::Result<ParsedArgs>& got) {
  if (!got.ok()) return "error " + got.status().message();
  const ParsedArgs& r = *got;
  return (r.pkg ? r.pkg->importPath + "@" + r.pkg->dir : std::string("none")) + " path=" + r.path +
         " symbol=" + r.symbol + (r.more ? " more" : "");
}

TEST(ParseArgs, Resolution) {
  Workspace ws;
  auto run = ws.run();
  std::string goroot = GO_ROOT_FOR_TESTS;
  struct {
    std::vector<std::string> args;
    std::string want;
  } rows[] = {
      {{}, "cur@" + ws.cur + " path= symbol="},
      {{""}, "cur@" + ws.cur + " path= symbol="},
      {{"encoding/json.Decoder"},
       "encoding/json@" + goroot + "/src/encoding/json path=encoding/json symbol=Decoder"},
      {{"encoding/json"},
       "encoding/json@" + goroot + "/src/encoding/json path=encoding/json symbol="},
      {{"json.Decoder.Decode"},
       "encoding/json@" + goroot + "/src/encoding/json path=json symbol=Decoder.Decode more"},
      {{"Reader"}, "cur@" + ws.cur + " path= symbol=Reader"},
      {{"nosuch"}, "cur@" + ws.cur + " path= symbol=nosuch"},
      {{"json", "Decoder"},
       "encoding/json@" + goroot + "/src/encoding/json path=json symbol=Decoder more"},
      {{"encoding/json", "Decoder"},
       "encoding/json@" + goroot + "/src/encoding/json path=encoding/json symbol=Decoder"},
      {{"nosuch", "X"}, "none path=nosuch symbol=X"},
      {{"a.b/c.D"}, "a.b/c@" + ws.gopath + "/src/a.b/c path=a.b/c symbol=D"},
      {{"."}, "cur@" + ws.cur + " path=" + ws.cur + " symbol="},
      {{"../a.b/c"}, "a.b/c@" + ws.gopath + "/src/a.b/c path=" + ws.gopath + "/src/a.b/c symbol="},
  };
  for (auto& r : rows) {
    run->dirs.Reset();
    std::string joined;
    for (auto& a : r.args) joined += "[" + a + "]";
    EXPECT_EQ(describe(parseArgs(*run, r.args)), r.want) << joined;
  }
}

TEST(ParseArgs, RetriesContinueTheScan) {
  Workspace ws;
  auto run = ws.run();
  std::vector<std::string> args = {"json.Foo"};
  std::string got1 = describe(parseArgs(*run, args));
  std::string got2 = describe(parseArgs(*run, args));
  std::string got3 = describe(parseArgs(*run, args));
  std::string goroot = GO_ROOT_FOR_TESTS;
  EXPECT_EQ(got1, "encoding/json@" + goroot + "/src/encoding/json path=json symbol=Foo more");
  EXPECT_NE(got2.find("@" + ws.gopath + "/src/other/json path=json symbol=Foo more"),
            std::string::npos)
      << got2;
  EXPECT_EQ(got3, "cur@" + ws.cur + " path= symbol=json.Foo");
}

TEST(FindNextPackage, AbsolutePathOfferedOnce) {
  Workspace ws;
  auto run = ws.run();
  Dirs& dirs = run->dirs;
  std::string abs = ws.gopath + "/src/other/json";
  auto first = findNextPackage(*run, abs);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, abs);
  EXPECT_EQ(dirs.offset, -1);
  EXPECT_FALSE(findNextPackage(*run, abs)) << "offered twice";
  dirs.Reset();
  EXPECT_EQ(dirs.offset, 0) << "reset did not clear the marker";
  // Through parseArgs: the package comes from the offer, with more set.
  std::string got = describe(parseArgs(*run, {abs + ".Other"}));
  EXPECT_NE(got.find("@" + abs + " path=" + abs + " symbol=Other more"), std::string::npos) << got;
  EXPECT_EQ(dirs.offset, -1);
  // Symbols and empty paths never enter the search.
  dirs.Reset();
  EXPECT_FALSE(findNextPackage(*run, "Reader"));
  EXPECT_FALSE(findNextPackage(*run, ""));
  EXPECT_EQ(dirs.offset, 0) << "scan moved";
}

TEST(ParseArgs, FailuresAreValues) {
  Workspace ws;
  auto run = ws.run();
  // A path with a slash that names no package is fatal.
  auto missing = parseArgs(*run, {"no/such.Thing"});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.status().code(), kFatal);
  EXPECT_EQ(missing.status().message().rfind("cannot find package \"no/such.Thing\" in any of:", 0),
            0u)
      << missing.status().message();
  // Three arguments are a usage error.
  auto three = parseArgs(*run, {"a", "b", "c"});
  ASSERT_FALSE(three.ok());
  EXPECT_EQ(three.status().code(), kUsage);
  // A working directory without a package is fatal, with the locator's text.
  run->wd = ws.gopath + "/src";
  auto none = parseArgs(*run, {});
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.status().code(), kFatal);
  EXPECT_EQ(none.status().message(), "no buildable Go source files in " + ws.gopath + "/src");
}

// Ends the test program when a run does not end within its time, which a
// retry that never stops would otherwise make the test do.
class Watchdog {
 public:
  explicit Watchdog(std::string what) : what_(std::move(what)), thread_([this] { watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      done_ = true;
    }
    cv_.notify_one();
    thread_.join();
  }

 private:
  void watch() {
    std::unique_lock<std::mutex> lock(mu_);
    if (!cv_.wait_for(lock, std::chrono::seconds(60), [this] { return done_; })) {
      std::fprintf(stderr, "%s did not end within 60 s\n", what_.c_str());
      std::abort();
    }
  }
  std::string what_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

// A run of do_ in a GOPATH fixture: what it printed and how it ended.
struct DoResult {
  std::string out;
  base::Status st;
};
DoResult runDo(const Workspace& ws, const std::vector<std::string>& args,
               const std::string& wd = "") {
  auto run = ws.run();
  if (!wd.empty()) run->wd = wd;
  DoResult r;
  std::string joined;
  for (const std::string& a : args) joined += " " + a;
  Watchdog dog("doc" + joined);
  r.st = do_(
      [&](std::string_view b) {
        r.out.append(b);
        return base::Status();
      },
      *run, args);
  return r;
}

// Packages in gopkg.in style name.vN directories: a retry never tries a
// package directory twice, so the run ends with every package tried.
TEST(Do, RetriesEndOnVersionedDirectories) {
  Workspace ws;
  const std::string src = ws.gopath + "/src";
  testing::WriteFile(src + "/ex/x.v2/x.go", "package x\n\n// T is a type.\ntype T int\n");
  testing::WriteFile(src + "/gopkg.in/yaml.v2/yaml.go", "package yaml\n");
  testing::WriteFile(src + "/other/deep/yaml.v2/yaml.go", "package yaml\n");
  struct {
    std::vector<std::string> args;
    std::string err;
    int code = 1;
  } rows[] = {
      {{"x.v2.Nope"}, "no symbol Nope in package ex/x.v2"},
      {{"x.v2.T.Nope"}, "no method or field T.Nope in package ex/x.v2"},
      {{"yaml.v2.Nope"}, "no symbol Nope in packages gopkg.in/yaml.v2, other/deep/yaml.v2"},
      {{"x.v2", "Nope"}, "no symbol Nope in package ex/x.v2"},
      // The second attempt no longer finds the directory the path names, and
      // a path with a slash that names no package ends the run.
      {{src + "/ex/x.v2.Nope"},
       "cannot find package \"ex/x.v2.Nope\" in:\n\t" + src + "/ex/x.v2.Nope",
       kFatal},
  };
  for (const auto& r : rows) {
    DoResult got = runDo(ws, r.args);
    EXPECT_EQ(got.st.message(), r.err) << r.args[0];
    EXPECT_EQ(got.st.code(), r.code) << r.args[0];
  }
  // From a directory that holds no package: the same ending.
  DoResult elsewhere = runDo(ws, {"x.v2.Nope"}, src);
  EXPECT_EQ(elsewhere.st.message(), "no symbol Nope in package ex/x.v2");
  // Found in the first package tried: printed once.
  DoResult found = runDo(ws, {"x.v2.T"});
  EXPECT_TRUE(found.st.ok()) << found.st.message();
  EXPECT_EQ(found.out, "package x // import \"ex/x.v2\"\n\ntype T int\n    T is a type.\n\n");
}

}  // namespace
}  // namespace doc
