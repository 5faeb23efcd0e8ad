// Corpus checks at CI speed: a sample of the installed standard library
// (outside testdata and src/cmd) prints back byte for byte -- those files
// are in gofmt form, apart from the few gofmt -l lists -- and a sample of
// GOROOT/test, much of it not in canonical form, prints exactly what gofmt
// prints for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/exec.h"
#include "platform/base/file.h"
#include "platform/go/parser/parser.h"
#include "platform/go/printer/printer.h"

namespace go::printer {
namespace {

namespace fs = std::filesystem;

std::string goroot() {
  const char* env = std::getenv("GOROOT");
  if (env && *env) return env;
  return GO_ROOT_FOR_TESTS;
}

// Every .go file under dir, sorted, skipping testdata and (under src) cmd.
std::vector<std::string> goFiles(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& p = it->path();
    if (it->is_directory() && (p.filename() == "testdata" || p == fs::path(dir) / "cmd")) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && p.extension() == ".go") files.push_back(p.string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// gofmt's output for file, or nullopt when gofmt rejects it.
std::optional<std::string> gofmt(const std::string& file) {
  base::exec::Cmd cmd{goroot() + "/bin/gofmt", {file}, std::nullopt, ""};
  auto out = base::exec::Output(cmd, [](std::string_view) {});
  if (!out.ok()) return std::nullopt;
  return *out;
}

// Our output for file: the parse or print error text when there is one.
std::string format(const std::string& file, bool* parsed) {
  token::FileSet fset;
  ast::Arena arena;
  auto f = parser::ParseFileFromDisk(fset, arena, file, parser::ParseComments);
  *parsed = f.ok();
  if (!f.ok()) return f.status().message();
  std::string out;
  base::Status st = FormatFile(out, fset, *f, arena);
  if (!st.ok()) return "print error: " + st.message();
  return out;
}

TEST(CorpusTest, StandardLibrarySampleRoundTrips) {
  std::vector<std::string> files = goFiles(goroot() + "/src");
  ASSERT_GT(files.size(), 1000u);
  int checked = 0;
  for (size_t i = 0; i < files.size(); i += 20) {
    auto src = base::ReadFile(files[i], 64 << 20);
    ASSERT_TRUE(src.ok()) << src.status().message();
    bool parsed;
    std::string out = format(files[i], &parsed);
    ASSERT_TRUE(parsed) << out;
    if (out == *src) {
      ++checked;
      continue;
    }
    // Only a file that is not in gofmt form may differ, and then we must
    // print what gofmt prints.
    auto want = gofmt(files[i]);
    ASSERT_TRUE(want.has_value()) << files[i];
    EXPECT_EQ(out, *want) << files[i];
  }
  EXPECT_GT(checked, 100);
}

TEST(CorpusTest, TestDirectorySampleMatchesGofmt) {
  std::vector<std::string> files = goFiles(goroot() + "/test");
  ASSERT_GT(files.size(), 1000u);
  int compared = 0;
  for (size_t i = 0; i < files.size(); i += 20) {
    auto want = gofmt(files[i]);
    bool parsed;
    std::string out = format(files[i], &parsed);
    if (!want.has_value()) continue;  // deliberately malformed
    ASSERT_TRUE(parsed) << out;
    EXPECT_EQ(out, *want) << files[i];
    ++compared;
  }
  EXPECT_GT(compared, 50);
}

TEST(CorpusTest, ConcurrentCallsOnDistinctTreesAgree) {
  std::vector<std::string> files = goFiles(goroot() + "/src");
  ASSERT_GT(files.size(), 1000u);
  std::vector<std::string> sample;
  for (size_t i = 7; i < files.size(); i += 40) sample.push_back(files[i]);
  std::vector<std::string> want(sample.size()), got(sample.size());
  bool parsed;
  for (size_t i = 0; i < sample.size(); ++i) want[i] = format(sample[i], &parsed);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (size_t i = static_cast<size_t>(t); i < sample.size(); i += 4) {
        bool ok;
        got[i] = format(sample[i], &ok);
      }
    });
  }
  for (auto& th : threads) th.join();
  for (size_t i = 0; i < sample.size(); ++i) EXPECT_EQ(got[i], want[i]) << sample[i];
}

}  // namespace
}  // namespace go::printer
