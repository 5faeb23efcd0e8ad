// Tests of Clean, Join, Dir and Base.
#include "platform/base/path.h"

#include <gtest/gtest.h>

namespace base::path {
namespace {

TEST(PathTest, Clean) {
  struct row {
    const char* in;
    const char* want;
  };
  const row rows[] = {
      {"", "."},
      {".", "."},
      {"/", "/"},
      {"//", "/"},
      {"abc", "abc"},
      {"abc/", "abc"},
      {"a//b", "a/b"},
      {"a/./b", "a/b"},
      {"a/b/..", "a"},
      {"a/../..", ".."},
      {"../a/..", ".."},
      {"../../a", "../../a"},
      {"/..", "/"},
      {"/../a/b", "/a/b"},
      {"a/b/../../c", "c"},
      {"./a/", "a"},
      {"abc/def/../../..", ".."},
      {"/abc/def/../../..", "/"},
      {"..a/.b", "..a/.b"},
      {"a/.../b", "a/.../b"},
  };
  for (const row& r : rows) EXPECT_EQ(Clean(r.in), r.want) << r.in;
}

TEST(PathTest, JoinDirBase) {
  EXPECT_EQ(Join("", ""), "");
  EXPECT_EQ(Join("a", ""), "a");
  EXPECT_EQ(Join("", "b"), "b");
  EXPECT_EQ(Join("/usr/lib/go", "src"), "/usr/lib/go/src");
  EXPECT_EQ(Join("a/", "../b"), "b");
  EXPECT_EQ(Join({"/", "a", "", "b/"}), "/a/b");
  EXPECT_EQ(Dir("a/b/c"), "a/b");
  EXPECT_EQ(Dir("c"), ".");
  EXPECT_EQ(Dir("/c"), "/");
  EXPECT_EQ(Base("a/b/c/"), "c");
  EXPECT_EQ(Base("///"), "/");
  EXPECT_EQ(Base(""), ".");
  EXPECT_TRUE(IsAbs("/x"));
  EXPECT_FALSE(IsAbs("x/"));
}

}  // namespace
}  // namespace base::path
