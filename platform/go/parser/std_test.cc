// Every .go file of the installed standard library (outside testdata and
// src/cmd) parses with and without comments, gives the same tree both ways,
// and every position the tree records points at the right source text.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/go/parser/dump.h"
#include "platform/go/parser/parser.h"

namespace go::parser {
namespace {

namespace fs = std::filesystem;

std::string goroot() {
  const char* env = std::getenv("GOROOT");
  if (env && *env) return env;
  return GO_ROOT_FOR_TESTS;
}

std::vector<std::string> stdFiles() {
  std::vector<std::string> files;
  fs::path src = fs::path(goroot()) / "src";
  std::error_code ec;
  auto opts = fs::directory_options::follow_directory_symlink |
              fs::directory_options::skip_permission_denied;
  for (auto it = fs::recursive_directory_iterator(src, opts, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& p = it->path();
    if (it->is_directory()) {
      std::string name = p.filename().string();
      if (name == "testdata" || p == src / "cmd") it.disable_recursion_pending();
      continue;
    }
    if (p.extension() == ".go" && it->is_regular_file()) files.push_back(p.string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void checkAll();

// The test's own tree walks recurse; generated files nest about 7100 levels
// deep (time/tzdata/zipdata.go), so they run on a thread with a large stack.
TEST(StdLibrary, EveryFileParses) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, size_t(1) << 30);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void*) -> void* {
                  checkAll();
                  return nullptr;
                },
                nullptr),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

void checkAll() {
  std::vector<std::string> files = stdFiles();
  ASSERT_GT(files.size(), 1000u) << "no standard library under " << goroot();
  int failures = 0;
  for (const std::string& file : files) {
    token::FileSet fset;
    ast::Arena arena;
    auto plain = ParseFileFromDisk(fset, arena, file, 0);
    auto withComments = ParseFileFromDisk(fset, arena, file, ParseComments);
    if (!plain.ok() || !withComments.ok()) {
      ADD_FAILURE() << (plain.ok() ? withComments.status() : plain.status()).message();
      if (++failures > 10) return;
      continue;
    }
    std::string bad = testing::CheckPositions(*withComments);
    if (bad.empty()) bad = testing::CheckPositions(*plain);
    if (!bad.empty()) {
      ADD_FAILURE() << bad;
      if (++failures > 10) return;
    }
    EXPECT_EQ(testing::Dump(*plain), testing::Dump(*withComments)) << file;
    EXPECT_TRUE((*plain)->comments.empty()) << file;
    // Doc comments end on the line before what they document.
    const token::File* tf = (*withComments)->tokenFile;
    for (ast::Decl* d : (*withComments)->decls) {
      ast::CommentGroup* doc = nullptr;
      if (auto* g = ast::As<ast::GenDecl>(d)) doc = g->doc;
      if (auto* fd = ast::As<ast::FuncDecl>(d)) doc = fd->doc;
      if (doc) {
        EXPECT_EQ(tf->Line(ast::NodeEnd(doc)) + 1, tf->Line(ast::NodePos(d))) << file;
      }
    }
  }
}

}  // namespace
}  // namespace go::parser
