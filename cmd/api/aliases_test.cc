// Tests of alias resolution in feature lines and of collecting aliases from
// checked packages.
#include "cmd/api/aliases.h"

#include <gtest/gtest.h>

#include "cmd/api/check_for_test.h"

namespace api {
namespace {

TEST(Aliases, Resolve) {
  aliasMap aliases = {{"os.FileInfo", "fs.FileInfo"}, {"os.FileMode", "fs.FileMode"}};
  struct row {
    const char* in;
    const char* want;
  };
  const row rows[] = {
      {"pkg archive/zip, func FileInfoHeader(os.FileInfo) (*FileHeader, error)",
       "pkg archive/zip, func FileInfoHeader(fs.FileInfo) (*FileHeader, error)"},
      {"pkg io/ioutil, func WriteFile(string, []uint8, os.FileMode) error",
       "pkg io/ioutil, func WriteFile(string, []uint8, fs.FileMode) error"},
      {"pkg go/build, type Context struct, ReadDir func(string) ([]os.FileInfo, error)",
       "pkg go/build, type Context struct, ReadDir func(string) ([]fs.FileInfo, error)"},
      {"pkg os, type FileInfo = fs.FileInfo", "pkg os, type FileInfo = fs.FileInfo"},
      {"pkg os, func Stat(string) (FileInfo, error)",
       "pkg os, func Stat(string) (FileInfo, error)"},
      {"pkg x, var V xos.FileInfo", "pkg x, var V xos.FileInfo"},
      {"pkg x, var V os.FileInfoX", "pkg x, var V os.FileInfoX"},
      {"pkg x, var V a.os.FileInfo", "pkg x, var V a.os.FileInfo"},
      {"pkg os.FileInfo/x, var V int", "pkg os.FileInfo/x, var V int"},
      {"pkg syscall (windows-386), func F(os.FileMode)",
       "pkg syscall (windows-386), func F(fs.FileMode)"},
  };
  for (const row& r : rows) EXPECT_EQ(resolveAliases(r.in, aliases), r.want) << r.in;
  EXPECT_EQ(resolveAliases("pkg a, func F(os.FileInfo)", aliasMap{}), "pkg a, func F(os.FileInfo)");
}

TEST(Aliases, Collect) {
  testing::sourceSet sources = {
      {"io/fs", {"package fs\ntype FileInfo interface{ Name() string }\ntype G[T any] struct{}\n"}},
      {"os",
       {"package os\nimport \"io/fs\"\ntype FileInfo = fs.FileInfo\ntype Num = int\ntype own "
        "struct{}\n"
        "type Own = own\ntype hidden = fs.FileInfo\ntype Inst = fs.G[int]\n"}},
  };
  base::Result<go::types::Package*> os = testing::checkSources(sources, "os");
  ASSERT_TRUE(os.ok()) << os.status().message();
  Walker w;
  w.imported["os"] = *os;
  w.imported["io/fs"] = (*os)->imports[0];
  aliasMap got;
  collectAliases(w, got);
  aliasMap want = {{"os.FileInfo", "fs.FileInfo"}, {"os.Inst", "fs.G[int]"}};
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace api
