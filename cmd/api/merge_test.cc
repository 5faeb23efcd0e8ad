#include "cmd/api/merge.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace api {
namespace {

TEST(Merge, ContextNames) {
  struct row {
    const char* name;
    std::vector<std::pair<std::string, std::vector<std::string>>> contexts;
    size_t numContexts;
    std::vector<std::string> want;
  };
  const row rows[] = {
      {"one context: no names",
       {{"linux-amd64", {"pkg a, var V int", "pkg b, func F()"}}},
       1,
       {"pkg a, var V int", "pkg b, func F()"}},
      {"in all contexts once, in some once per context",
       {{"linux-386", {"pkg a, var V int", "pkg s, const X = 1"}},
        {"windows-386", {"pkg a, var V int", "pkg s, const X = 1", "pkg s, const W = 2"}},
        {"darwin-amd64", {"pkg a, var V int"}}},
       3,
       {"pkg a, var V int", "pkg s (linux-386), const X = 1", "pkg s (windows-386), const W = 2",
        "pkg s (windows-386), const X = 1"}},
      {"a context named twice",
       {{"linux-amd64", {"pkg a, var V int"}}, {"linux-amd64", {"pkg a, var V int"}}},
       2,
       {"pkg a (linux-amd64), var V int"}},
  };
  for (const row& r : rows) {
    featureContexts merged;
    for (const auto& [name, features] : r.contexts) addContextFeatures(merged, name, features);
    std::vector<std::string> got = mergeFeatures(merged, r.numContexts);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, r.want) << r.name;
  }
}

TEST(Merge, WithContext) {
  EXPECT_EQ(withContext("pkg syscall, const X = 1", "windows-386"),
            "pkg syscall (windows-386), const X = 1");
  EXPECT_EQ(withContext("pkg a, method (T) M(int, string)", "linux-arm"),
            "pkg a (linux-arm), method (T) M(int, string)");
  EXPECT_EQ(withContext("odd", "c"), "odd (c)");
}

}  // namespace
}  // namespace api
