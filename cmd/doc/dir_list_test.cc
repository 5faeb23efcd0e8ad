// Tests of the directory listing: entry kinds, links, skipped names, errors.
#include "cmd/doc/dir_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace doc {
namespace {

namespace fs = std::filesystem;

class DirListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TEST_TMP");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/dirlist-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  std::vector<std::pair<std::string, bool>> list(const std::string& dir, base::Status* st) {
    std::vector<std::pair<std::string, bool>> got;
    *st = lister.List(dir, [&](int fd, std::string_view name, bool isDir) {
      EXPECT_GE(fd, 0);
      got.emplace_back(std::string(name), isDir);
    });
    return got;
  }

  std::string root;
  DirLister lister;
};

TEST_F(DirListTest, EntriesInListingOrderWithTheirKind) {
  std::ofstream(root + "/a.go") << "package a\n";
  fs::create_directory(root + "/sub");
  fs::create_directory(root + "/x.go");
  fs::create_directory_symlink(root + "/sub", root + "/linked");
  ASSERT_EQ(mkfifo((root + "/fifo").c_str(), 0600), 0);
  // Enough long names that the listing takes more than one buffer.
  for (int i = 0; i < 400; i++)
    std::ofstream(root + "/" + std::string(200, 'n') + std::to_string(i));

  std::vector<std::pair<std::string, bool>> want;
  for (const auto& e : fs::directory_iterator(root)) {
    want.emplace_back(e.path().filename().string(), e.is_directory() && !e.is_symlink());
  }
  base::Status st;
  EXPECT_THAT(list(root, &st), ::testing::ElementsAreArray(want));
  EXPECT_TRUE(st.ok()) << st.message();
  // The lister keeps its buffer: a second listing gives the same.
  EXPECT_THAT(list(root, &st), ::testing::ElementsAreArray(want));
}

TEST_F(DirListTest, ErrorsAsGoWordsThem) {
  std::ofstream(root + "/file") << "x";
  ASSERT_EQ(mkfifo((root + "/fifo").c_str(), 0600), 0);
  const struct {
    std::string path, message;
  } cases[] = {
      {root + "/missing", "open " + root + "/missing: no such file or directory"},
      {root + "/file", "readdirent " + root + "/file: not a directory"},
      // A FIFO without a writer neither hangs the open nor lists.
      {root + "/fifo", "readdirent " + root + "/fifo: not a directory"},
  };
  for (const auto& c : cases) {
    base::Status st;
    EXPECT_THAT(list(c.path, &st), ::testing::IsEmpty()) << c.path;
    EXPECT_EQ(st.message(), c.message);
  }
}

}  // namespace
}  // namespace doc
