// Tests of build constraints: line kinds, expressions, errors, deep nesting,
// long lines and +build lines.
#include "platform/go/build/constraint.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace go::build {
namespace {

// Evaluates e with the given tags set; returns the result and the tags asked.
std::pair<bool, std::string> eval(const Expr& e, std::set<std::string> tags) {
  std::string asked;
  bool r = e.Eval([&](std::string_view t) {
    asked += (asked.empty() ? "" : ",") + std::string(t);
    return tags.count(std::string(t)) > 0;
  });
  return {r, asked};
}

TEST(Constraint, LineKinds) {
  struct {
    const char* line;
    bool goBuild, plusBuild;
  } cases[] = {
      {"//go:build linux", true, false},      {"//go:build", true, false},
      {"  //go:build\tlinux  ", true, false}, {"//go:buildlinux", false, false},
      {"// go:build linux", false, false},    {"// +build linux", false, true},
      {"//+build linux", false, true},        {"// +build", false, true},
      {"// +builder linux", false, false},    {"/* +build linux */", false, false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(IsGoBuildLine(c.line), c.goBuild) << c.line;
    EXPECT_EQ(IsPlusBuildLine(c.line), c.plusBuild) << c.line;
  }
}

TEST(Constraint, GoBuildExpressions) {
  struct {
    const char* line;
    std::set<std::string> tags;
    bool want;
    const char* asked;  // every tag is consulted, in order
    const char* printed;
  } cases[] = {
      {"//go:build linux", {"linux"}, true, "linux", "linux"},
      {"//go:build !linux", {"linux"}, false, "linux", "!linux"},
      {"//go:build linux && amd64", {"linux"}, false, "linux,amd64", "linux && amd64"},
      {"//go:build linux || amd64", {"linux"}, true, "linux,amd64", "linux || amd64"},
      {"//go:build a || b && c", {"a"}, true, "a,b,c", "a || b && c"},
      {"//go:build (a || b) && c", {"a", "c"}, true, "a,b,c", "(a || b) && c"},
      {"//go:build !(a && b)", {"a"}, true, "a,b", "!(a && b)"},
      {"//go:build !!a", {"a"}, true, "a", "!!a"},
      {"//go:build go1.18 && goexperiment.regabiargs",
       {"go1.18"},
       false,
       "go1.18,goexperiment.regabiargs",
       "go1.18 && goexperiment.regabiargs"},
      {"//go:build ((((x))))", {"x"}, true, "x", "x"},
  };
  for (auto& c : cases) {
    auto e = ParseGoBuildLine(c.line);
    ASSERT_TRUE(e.ok()) << c.line << ": " << e.status().message();
    auto [got, asked] = eval(*e, c.tags);
    EXPECT_EQ(got, c.want) << c.line;
    EXPECT_EQ(asked, c.asked) << c.line;
    EXPECT_EQ(e->String(), c.printed) << c.line;
  }
}

TEST(Constraint, GoBuildErrors) {
  struct {
    const char* line;
    const char* err;
  } cases[] = {
      {"//go:build", "unexpected end of expression"},
      {"//go:build linux &&", "unexpected end of expression"},
      {"//go:build (linux", "missing )"},
      {"//go:build linux)", "unexpected token )"},
      {"//go:build linux amd64", "unexpected token amd64"},
      {"//go:build linux & amd64", "invalid syntax at &"},
      {"//go:build a-b", "invalid syntax at -"},
      {"//go:build && a", "unexpected token &&"},
  };
  for (auto& c : cases) {
    auto e = ParseGoBuildLine(c.line);
    ASSERT_FALSE(e.ok()) << c.line;
    EXPECT_EQ(e.status().message(), c.err) << c.line;
  }
}

TEST(Constraint, DeepNestingIsAnErrorNotACrash) {
  std::string line = "//go:build " + std::string(100000, '(') + "a" + std::string(100000, ')');
  auto e = ParseGoBuildLine(line);
  EXPECT_FALSE(e.ok());
  line = "//go:build " + std::string(100000, '!') + "a";
  EXPECT_FALSE(ParseGoBuildLine(line).ok());
}

TEST(Constraint, PlusBuildLines) {
  struct {
    const char* line;
    std::set<std::string> tags;
    bool want;
    const char* asked;
  } cases[] = {
      {"// +build linux darwin", {"darwin"}, true, "linux,darwin"},
      {"// +build linux,amd64", {"linux"}, false, "linux,amd64"},
      {"// +build linux,!cgo", {"linux"}, true, "linux,cgo"},
      {"// +build !windows", {"linux"}, true, "windows"},
      // A malformed name never holds; doubled or bare negations never hold.
      {"// +build", {}, false, ""},
      {"// +build !!linux", {"linux"}, false, ""},
      {"// +build lin-ux", {"lin-ux"}, false, ""},
      {"// +build !lin-ux", {}, true, ""},
      {"// +build a,,b", {"a", "b"}, false, "a,b"},
      {"// +build a, b", {"a", "b"}, true, "a,b"},  // "a," never holds; b does
  };
  for (auto& c : cases) {
    ASSERT_TRUE(IsPlusBuildLine(c.line)) << c.line;
    auto [got, asked] = eval(ParsePlusBuildLine(c.line), c.tags);
    EXPECT_EQ(got, c.want) << c.line;
    EXPECT_EQ(asked, c.asked) << c.line;
  }
}

// A hostile file may hold one very long line; its evaluation must not need a
// stack as deep as the line is long, and still asks about every term in order.
TEST(Constraint, LongLinesEvaluate) {
  const int n = 300000;
  std::string goBuild = "//go:build a0", plus = "// +build a0";
  std::string asked = "a0";
  for (int i = 1; i < n; i++) {
    std::string t = i % 2 ? "b" : "a" + std::to_string(i % 7);
    goBuild += (i % 3 ? " || " : " && ") + t;
    plus += (i % 3 ? " " : ",") + t;
    asked += "," + t;
  }
  auto e = ParseGoBuildLine(goBuild);
  ASSERT_TRUE(e.ok()) << e.status().message();
  auto [got, seen] = eval(*e, {"b"});
  EXPECT_TRUE(got);
  EXPECT_EQ(seen, asked);
  auto [gotNone, seenNone] = eval(*e, {});
  EXPECT_FALSE(gotNone);
  EXPECT_EQ(seenNone, asked);
  auto [gotPlus, seenPlus] = eval(ParsePlusBuildLine(plus), {"b"});
  EXPECT_TRUE(gotPlus);
  EXPECT_EQ(seenPlus, asked);
}

TEST(Constraint, ValidTags) {
  EXPECT_TRUE(IsValidTag("go1.19"));
  EXPECT_TRUE(IsValidTag("goexperiment.regabiargs"));
  EXPECT_TRUE(IsValidTag("x_y"));
  EXPECT_TRUE(IsValidTag("\xc3\xa9t\xc3\xa9"));  // été
  EXPECT_FALSE(IsValidTag(""));
  EXPECT_FALSE(IsValidTag("a-b"));
  EXPECT_FALSE(IsValidTag("!a"));
  EXPECT_FALSE(IsValidTag("\xff"));
}

}  // namespace
}  // namespace go::build
