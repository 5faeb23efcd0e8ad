// Argument resolution: parseSymbol, isDotSlash, failMessage, findNextPackage
// and parseArgs on a workspace fixture beside the installed GOROOT.
#include "cmd/doc/args.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cmd/doc/dirs.h"
#include "cmd/doc/test_util.h"
#include "platform/base/log.h"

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
    auto [s, m] = parseSymbol(r.in);
    EXPECT_EQ(s, r.sym) << r.in;
    EXPECT_EQ(m, r.method) << r.in;
  }
}

TEST(ParseSymbol, TooManyPeriodsIsUsage) {
  EXPECT_EXIT(parseSymbol("A.B.C"), ::testing::ExitedWithCode(2),
              "too many periods in symbol specification\nUsage of \\[go\\] doc:");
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

void writeFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

// A workspace: GOPATH/src/{other/json, a.b/c, cur}, the working directory
// being cur; the directory walk covers GOROOT/src and GOPATH/src.
struct Workspace {
  std::string gopath, cur;
  Workspace() {
    gopath = testing::TempDir("doc_args_test");
    writeFile(gopath + "/src/other/json/json.go", "package json\n\nfunc Other() {}\n");
    writeFile(gopath + "/src/a.b/c/c.go", "package c\n\nconst D = 1\n");
    writeFile(gopath + "/src/cur/cur.go", "package cur\n\ntype Reader int\n");
    cur = gopath + "/src/cur";
  }
  // In the child process of a death test: environment, directory, walk.
  void enter() const {
    base::StdLog().SetPrefix("doc: ");
    base::StdLog().SetFlags(0);
    setenv("GOROOT", GO_ROOT_FOR_TESTS, 1);
    setenv("GOPATH", gopath.c_str(), 1);
    if (chdir(cur.c_str()) != 0) _exit(3);
    dirs.Start(
        {{"", std::string(GO_ROOT_FOR_TESTS) + "/src", false}, {"", gopath + "/src", false}});
  }
};

std::string describe(const ParsedArgs& r) {
  return (r.pkg ? r.pkg->importPath + "@" + r.pkg->dir : std::string("none")) + " path=" + r.path +
         " symbol=" + r.symbol + (r.more ? " more" : "");
}

TEST(ParseArgs, Resolution) {
  Workspace ws;
  testing::ExpectInChild([&]() -> std::string {
    ws.enter();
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
        {{"../a.b/c"},
         "a.b/c@" + ws.gopath + "/src/a.b/c path=" + ws.gopath + "/src/a.b/c symbol="},
    };
    std::string failures;
    for (auto& r : rows) {
      dirs.Reset();
      std::string got = describe(parseArgs(r.args));
      if (got != r.want) {
        std::string joined;
        for (auto& a : r.args) joined += "[" + a + "]";
        failures += joined + ": got " + got + "\n       want " + r.want + "\n";
      }
    }
    return failures;
  });
}

TEST(ParseArgs, RetriesContinueTheScan) {
  Workspace ws;
  testing::ExpectInChild([&]() -> std::string {
    ws.enter();
    std::string failures;
    dirs.Reset();
    std::vector<std::string> args = {"json.Foo"};
    std::string got1 = describe(parseArgs(args));
    std::string got2 = describe(parseArgs(args));
    std::string got3 = describe(parseArgs(args));
    std::string goroot = GO_ROOT_FOR_TESTS;
    if (got1 != "encoding/json@" + goroot + "/src/encoding/json path=json symbol=Foo more")
      failures += "1: " + got1 + "\n";
    if (got2.find("@" + ws.gopath + "/src/other/json path=json symbol=Foo more") ==
        std::string::npos)
      failures += "2: " + got2 + "\n";
    if (got3 != "cur@" + ws.cur + " path= symbol=json.Foo") failures += "3: " + got3 + "\n";
    return failures;
  });
}

TEST(FindNextPackage, AbsolutePathOfferedOnce) {
  Workspace ws;
  testing::ExpectInChild([&]() -> std::string {
    ws.enter();
    std::string failures;
    dirs.Reset();
    std::string abs = ws.gopath + "/src/other/json";
    auto first = findNextPackage(abs);
    if (!first || *first != abs) failures += "first offer missing\n";
    if (dirs.offset != -1) failures += "offset " + std::to_string(dirs.offset) + "\n";
    if (findNextPackage(abs)) failures += "offered twice\n";
    dirs.Reset();
    if (dirs.offset != 0) failures += "reset did not clear the marker\n";
    // Through parseArgs: the package comes from the offer, with more set.
    dirs.Reset();
    std::string got = describe(parseArgs({abs + ".Other"}));
    if (got.find("@" + abs + " path=" + abs + " symbol=Other more") == std::string::npos)
      failures += "parseArgs: " + got + "\n";
    if (dirs.offset != -1)
      failures += "parseArgs left offset " + std::to_string(dirs.offset) + "\n";
    // Symbols and empty paths never enter the search.
    dirs.Reset();
    if (findNextPackage("Reader") || findNextPackage("")) failures += "searched for a symbol\n";
    if (dirs.offset != 0) failures += "scan moved\n";
    return failures;
  });
}

TEST(ParseArgs, MissingPathWithSlashIsFatal) {
  Workspace ws;
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [&] {
    ws.enter();
    parseArgs({"no/such.Thing"});
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "doc: cannot find package \"no/such.Thing\"");
}

TEST(ParseArgs, ThreeArgumentsIsUsage) {
  EXPECT_EXIT(parseArgs({"a", "b", "c"}), ::testing::ExitedWithCode(2), "Usage of \\[go\\] doc:");
}

}  // namespace
}  // namespace doc
