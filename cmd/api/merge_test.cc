// Tests of merging features across contexts and of the context suffixes.
#include "cmd/api/merge.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cmd/api/work_pool.h"

namespace api {
namespace {

// The features of each context of a run (by its index in the run's list),
// gathered into groups of contexts; each group's sorted list, and the merge
// of all groups.
TEST(Merge, ContextNames) {
  struct row {
    const char* name;
    std::vector<std::string> contextNames;
    // Per group: the contexts it has, each with its features.
    std::vector<std::vector<std::pair<uint32_t, std::unordered_set<std::string>>>> groups;
    std::vector<std::string> want;
    bool mergedInOrder = true;  // the merge gives them sorted already
  };
  const row rows[] = {
      {"one context: no names",
       {"linux-amd64"},
       {{{0, {"pkg a, var V int", "pkg b, func F()"}}}},
       {"pkg a, var V int", "pkg b, func F()"}},
      {"in all contexts once, in some once per context, whatever the groups",
       {"linux-386", "windows-386", "darwin-amd64"},
       {{{0, {"pkg a, var V int", "pkg s, const X = 1"}}, {2, {"pkg a, var V int"}}},
        {{1, {"pkg a, var V int", "pkg s, const X = 1", "pkg s, const W = 2"}}}},
       {"pkg a, var V int", "pkg s (linux-386), const X = 1", "pkg s (windows-386), const W = 2",
        "pkg s (windows-386), const X = 1"}},
      {"a context named twice",
       {"linux-amd64", "linux-amd64"},
       {{{0, {"pkg a, var V int"}}, {1, {"pkg a, var V int"}}}},
       {"pkg a (linux-amd64), var V int"}},
      {"names and paths that sort before the separators: the same lines",
       {"a", "a)", "a-b"},
       {{{0, {"pkg p, var V int", "pkg p!, var W int", "pkg p, x"}},
         {1, {"pkg p, var V int", "pkg p!, var W int"}},
         {2, {"pkg p!, var W int"}}}},
       {"pkg p (a)), var V int", "pkg p (a), var V int", "pkg p (a), x", "pkg p!, var W int"},
       false},
      {"the same name in two groups",
       {"linux-amd64", "windows-386", "linux-amd64"},
       {{{0, {"pkg a, var V int"}}}, {{1, {"pkg a, var V int"}}}, {{2, {"pkg a, var V int"}}}},
       {"pkg a (linux-amd64), var V int", "pkg a (windows-386), var V int"}},
  };
  for (const row& r : rows) {
    std::vector<sortedFeatures> lists;
    for (const auto& group : r.groups) {
      featureTable table;
      for (const auto& [context, features] : group) table.Add(context, features);
      lists.push_back(table.TakeSorted());
      EXPECT_TRUE(std::is_sorted(lists.back().texts.begin(), lists.back().texts.end())) << r.name;
    }
    std::vector<std::string> got = mergeFeatures(r.contextNames, lists);
    if (r.mergedInOrder) {
      EXPECT_TRUE(std::is_sorted(got.begin(), got.end())) << r.name;
    }
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, r.want) << r.name;
  }
}

TEST(Merge, TableKeepsContextsPerFeature) {
  const std::unordered_set<std::string> a = {"pkg p, func F()", "pkg p, var V int"};
  const std::unordered_set<std::string> b = {"pkg p, var V int"};
  featureTable table;
  table.Add(3, a);
  table.Add(5, b);
  sortedFeatures s = table.TakeSorted();
  ASSERT_EQ(s.texts.size(), 2u);
  EXPECT_EQ(s.texts[0], "pkg p, func F()");
  EXPECT_EQ(s.contexts[0], std::vector<uint32_t>{3});
  EXPECT_EQ(s.texts[1], "pkg p, var V int");
  EXPECT_EQ(s.contexts[1], (std::vector<uint32_t>{3, 5}));
}

// Shared lists give what a table of every context's own features gives:
// the same texts in the same order with the same contexts, whether the
// prefixes keep the lines apart (the direct way) or not (the table's way).
TEST(Merge, SharedListsAgreeWithTheTable) {
  struct list {
    std::string prefix;
    std::vector<std::string> lines;
    std::vector<uint32_t> contexts;
  };
  struct row {
    const char* name;
    std::vector<list> lists;
  };
  const row rows[] = {
      {"variants of one package share some lines",
       {{"pkg net, ", {"pkg net, var B int", "pkg net, func A()"}, {0, 2}},
        {"pkg net, ", {"pkg net, func A()", "pkg net, func C()"}, {1}},
        {"pkg fmt, ", {"pkg fmt, func Println()"}, {0, 1, 2}}}},
      {"paths that begin other paths sort by the whole line",
       {{"pkg a/b, ", {"pkg a/b, var V int"}, {0}},
        {"pkg a, ", {"pkg a, var V int", "pkg a, const Z = 1"}, {0, 1}},
        {"pkg a-b, ", {"pkg a-b, var V int"}, {1}},
        {"pkg a!, ", {"pkg a!, var V int"}, {1}}}},
      {"a prefix that begins another",
       {{"pkg a, ", {"pkg a, var V int"}, {0}}, {"pkg a, b, ", {"pkg a, b, var W int"}, {1}}}},
      {"a line without its prefix",
       {{"pkg a, ", {"pkg a, var V int", "pkg z, var Z int"}, {0}},
        {"pkg m, ", {"pkg m, var M int"}, {1}}}},
      {"nothing", {}},
  };
  for (const row& r : rows) {
    std::vector<sharedList> shared;
    featureTable table;
    for (const list& l : r.lists) {
      shared.push_back({l.prefix, &l.lines, l.contexts});
      for (const std::string& f : l.lines) {
        for (uint32_t c : l.contexts) table.Add(c, f);
      }
    }
    sortedFeatures got = mergeSharedLists(shared);
    sortedFeatures want = table.TakeSorted();
    EXPECT_EQ(got.texts, want.texts) << r.name;
    ASSERT_EQ(got.contexts.size(), want.contexts.size()) << r.name;
    for (size_t k = 0; k < want.contexts.size(); ++k) {
      std::vector<uint32_t> w = want.contexts[k];
      std::sort(w.begin(), w.end());
      EXPECT_EQ(got.contexts[k], w) << r.name << ": " << want.texts[k];
    }
  }
}

// Merging by package gives the lines of the general merge in the same
// order, with a pool or without, and refuses lists it cannot take apart.
TEST(Merge, PackagesAgreeWithTheGeneralMerge) {
  struct list {
    std::string prefix;
    std::vector<std::string> lines;
    std::vector<uint32_t> contexts;
  };
  struct row {
    const char* name;
    std::vector<std::string> contextNames;
    std::vector<list> lists;
    bool merged = true;  // false: refused
  };
  const row rows[] = {
      {"one package the same in every group",
       {"linux-386", "linux-386-cgo", "windows-386"},
       {{"pkg fmt, ", {"pkg fmt, func Println()", "pkg fmt, func Errorf()"}, {0, 1}},
        {"pkg fmt, ", {"pkg fmt, func Println()", "pkg fmt, func Errorf()"}, {2}}}},
      {"variants: equal lists taken once, the others merged line by line",
       {"linux-386", "linux-386-cgo", "windows-386", "darwin-amd64"},
       {{"pkg os, ", {"pkg os, var B int", "pkg os, func A()"}, {0}},
        {"pkg os, ", {"pkg os, func A()", "pkg os, func C()"}, {1}},
        {"pkg os, ", {"pkg os, var B int", "pkg os, func A()"}, {3}},
        {"pkg os, ", {"pkg os, func A()"}, {2}},
        {"pkg a/b, ", {"pkg a/b, var V int"}, {0, 1, 2, 3}},
        {"pkg a, ", {"pkg a, const Z = 1"}, {2, 0}},
        {"pkg empty, ", {}, {1}}}},
      {"the same lines in another order",
       {"a", "b"},
       {{"pkg p, ", {"pkg p, var V int", "pkg p, func F()"}, {0}},
        {"pkg p, ", {"pkg p, func F()", "pkg p, var V int"}, {1}}}},
      {"a context named twice",
       {"linux-amd64", "linux-amd64"},
       {{"pkg a, ", {"pkg a, var V int"}, {0}}, {"pkg a, ", {"pkg a, var V int"}, {1}}}},
      {"names that sort before the separators",
       {"a", "a)", "a-b"},
       {{"pkg p, ", {"pkg p, var V int", "pkg p, x"}, {0}},
        {"pkg p, ", {"pkg p, var V int"}, {1}},
        {"pkg p!, ", {"pkg p!, var W int"}, {0, 1, 2}}}},
      {"a comma in a path", {"a"}, {{"pkg a, b, ", {"pkg a, b, var W int"}, {0}}}, false},
      {"a line without its prefix",
       {"a", "b"},
       {{"pkg a, ", {"pkg a, var V int", "pkg z, var Z int"}, {0}},
        {"pkg m, ", {"pkg m, var M int"}, {1}}},
       false},
      {"nothing", {"a"}, {}},
  };
  workPool pool(3);
  for (const row& r : rows) {
    std::vector<sharedList> shared;
    featureTable table;
    for (const list& l : r.lists) {
      shared.push_back({l.prefix, &l.lines, l.contexts});
      for (const std::string& f : l.lines) {
        for (uint32_t c : l.contexts) table.Add(c, f);
      }
    }
    std::vector<sortedFeatures> all;
    all.push_back(table.TakeSorted());
    const std::vector<std::string> want = mergeFeatures(r.contextNames, all);
    std::vector<const sharedList*> lists;
    for (const sharedList& l : shared) lists.push_back(&l);
    for (workPool* p : {static_cast<workPool*>(nullptr), &pool}) {
      mergedLines got;
      ASSERT_EQ(mergePackages(r.contextNames, lists, p, got), r.merged) << r.name;
      if (!r.merged) {
        EXPECT_TRUE(got.lines.empty()) << r.name;
        continue;
      }
      EXPECT_EQ(std::vector<std::string>(got.lines.begin(), got.lines.end()), want) << r.name;
    }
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
