// Tests of module version ordering and parsing.
#include "platform/semver/semver.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/semver/semver_internal.h"

namespace semver {
namespace {

// Groups of versions in ascending order; versions in one group are equal.
// The first group holds invalid versions, which are equal to each other and
// below every valid one.
const std::vector<std::vector<std::string>> kOrdered = {
    {"",
     "v",
     "1.2.3",
     "V1.2.3",
     "v01.2.3",
     "v1.02",
     "v1.2.03",
     "v1.2-pre",
     "v1-pre",
     "v1.2+meta",
     "v1.2.3-01",
     "v1.2.3-",
     "v1.2.3+",
     "v1.2.3-a..b",
     "v1.2.3-a.",
     "v1.2.3+a..b",
     "v1.2.3+a+b",
     "v1.2.3.4",
     "v1.14beta1",
     "v1.",
     "v1..2",
     "v1.2.",
     "v-1",
     "vx",
     "v1.2.3-a_b",
     "v1.2.3 ",
     " v1.2.3",
     std::string("v1.2.3-a\0b", 10),
     std::string("v1.2.3+a\0b", 10),
     "v1.2.3+a\xff"},
    {"v0.0.0", "v0", "v0.0", "v0.0.0+0"},
    {"v0.0.1"},
    {"v0.1.0", "v0.1"},
    {"v1.0.0-alpha"},
    {"v1.0.0-alpha.1"},
    {"v1.0.0-alpha.beta"},
    {"v1.0.0-beta"},
    {"v1.0.0-beta.2"},
    {"v1.0.0-beta.11"},
    {"v1.0.0-rc.1", "v1.0.0-rc.1+build.5"},
    {"v1.0.0", "v1", "v1.0", "v1.0.0+meta"},
    {"v1.2.3-0"},
    {"v1.2.3-0.a"},
    {"v1.2.3-9"},
    {"v1.2.3-10"},
    {"v1.2.3-10a"},
    {"v1.2.3-A"},
    {"v1.2.3-a"},
    {"v1.2.3-a-b"},
    {"v1.2.3-pre+meta", "v1.2.3-pre"},
    {"v1.2.3", "v1.2.3+a", "v1.2.3+b", "v1.2.3+0001.x-y"},
    {"v1.9", "v1.9.0"},
    {"v1.14", "v1.14.0"},
    {"v1.15"},
    {"v2.0.0+incompatible", "v2", "v2.0.0"},
    {"v10.0.0"},
    {"v123456789012345678901234567890.0.0"},
    {"v123456789012345678901234567891"},
};

TEST(Compare, OrdersEveryPairOfTheTable) {
  for (size_t gi = 0; gi < kOrdered.size(); gi++) {
    for (size_t gj = 0; gj < kOrdered.size(); gj++) {
      int want = gi < gj ? -1 : gi > gj ? +1 : 0;
      for (const auto& v : kOrdered[gi]) {
        for (const auto& w : kOrdered[gj]) {
          EXPECT_EQ(Compare(v, w), want) << "Compare(\"" << v << "\", \"" << w << "\")";
        }
      }
    }
  }
}

// On strings made of version-like pieces, valid and not, Compare is a total
// preorder: reflexive, antisymmetric and transitive.
TEST(Compare, IsAnOrderOnArbitraryStrings) {
  const std::vector<std::string> pieces = {"0", "1", "2", "9", "10", "01", ".",
                                           ".", "-", "+", "a", "Z",  "rc"};
  std::mt19937 rng(1);
  std::vector<std::string> vs;
  int valid = 0;
  for (int i = 0; i < 400; i++) {
    std::string v = rng() % 8 != 0 ? "v" : "";
    v += pieces[rng() % 5];
    for (int part = 0; part < 2 && rng() % 4 != 0; part++) v += "." + pieces[rng() % 6];
    for (size_t n = rng() % 5; n > 0; n--) v += pieces[rng() % pieces.size()];
    vs.push_back(v);
    if (internal::parse(v)) valid++;
  }
  EXPECT_GT(valid, 80);  // about a quarter are valid
  for (const auto& a : vs) {
    EXPECT_EQ(Compare(a, a), 0) << a;
    for (const auto& b : vs) {
      int ab = Compare(a, b);
      ASSERT_EQ(ab, -Compare(b, a)) << a << " " << b;
      if (ab > 0) continue;
      for (size_t k = 0; k < vs.size(); k += 7) {
        const auto& c = vs[k];
        if (Compare(b, c) <= 0) {
          ASSERT_LE(Compare(a, c), 0) << a << " " << b << " " << c;
        }
      }
    }
  }
}

TEST(Compare, GoVersionAgainst114) {
  struct Case {
    const char* goVersion;
    bool atLeast114;
  };
  for (auto c : std::vector<Case>{{"1.14", true},
                                  {"1.19", true},
                                  {"1.13", false},
                                  {"1.9", false},
                                  {"1.100", true},
                                  {"2", true},
                                  {"1.14beta1", false},
                                  {"1.14rc1", false},
                                  {"", false}}) {
    EXPECT_EQ(Compare(std::string("v") + c.goVersion, "v1.14") >= 0, c.atLeast114) << c.goVersion;
  }
}

TEST(Parse, Parts) {
  struct Case {
    const char* v;
    const char *major, *minor, *patch, *prerelease, *build;
  };
  for (auto c : std::vector<Case>{{"v1.2.3-pre.1+b.01", "1", "2", "3", "-pre.1", "+b.01"},
                                  {"v7", "7", "0", "0", "", ""},
                                  {"v7.8", "7", "8", "0", "", ""},
                                  {"v2.0.0+incompatible", "2", "0", "0", "", "+incompatible"},
                                  {"v0.0.0-20191109021931-daa7c04131f5", "0", "0", "0",
                                   "-20191109021931-daa7c04131f5", ""}}) {
    auto p = internal::parse(c.v);
    ASSERT_TRUE(p) << c.v;
    EXPECT_EQ(p->major, c.major) << c.v;
    EXPECT_EQ(p->minor, c.minor) << c.v;
    EXPECT_EQ(p->patch, c.patch) << c.v;
    EXPECT_EQ(p->prerelease, c.prerelease) << c.v;
    EXPECT_EQ(p->build, c.build) << c.v;
  }
}

TEST(Parse, Helpers) {
  using namespace internal;
  EXPECT_TRUE(isNum("0"));
  EXPECT_TRUE(isNum("0123"));
  EXPECT_FALSE(isNum(""));
  EXPECT_FALSE(isNum("1a"));
  EXPECT_TRUE(isBadNum("01"));
  EXPECT_FALSE(isBadNum("0"));
  EXPECT_FALSE(isBadNum("10"));
  EXPECT_FALSE(isBadNum("0a"));

  EXPECT_EQ(nextIdent("alpha.1.x"),
            (std::pair<std::string_view, std::string_view>{"alpha", ".1.x"}));
  EXPECT_EQ(nextIdent("beta"), (std::pair<std::string_view, std::string_view>{"beta", ""}));

  std::string_view rest = "012";
  EXPECT_FALSE(parseInt(rest));
  rest = "120.x";
  EXPECT_EQ(parseInt(rest), "120");
  EXPECT_EQ(rest, ".x");
  rest = "-rc.1+m";
  EXPECT_EQ(parsePrerelease(rest), "-rc.1");
  EXPECT_EQ(rest, "+m");
  EXPECT_EQ(parseBuild(rest), "+m");
  EXPECT_EQ(rest, "");

  EXPECT_EQ(comparePrerelease("", ""), 0);
  EXPECT_EQ(comparePrerelease("", "-a"), +1);
  EXPECT_EQ(comparePrerelease("-a", ""), -1);
  EXPECT_EQ(comparePrerelease("-a.b", "-a"), +1);
  EXPECT_EQ(comparePrerelease("-a", "-a.b"), -1);
}

}  // namespace
}  // namespace semver
