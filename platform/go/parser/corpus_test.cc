// The Go installation's own test corpus (GOROOT/test, about 3000 files, many
// deliberately malformed): the parser accepts exactly the files that gofmt
// accepts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/go/parser/parser.h"

namespace go::parser {
namespace {

namespace fs = std::filesystem;

std::string goroot() {
  const char* env = std::getenv("GOROOT");
  if (env && *env) return env;
  return GO_ROOT_FOR_TESTS;
}

// Files gofmt reports syntax errors for: lines "FILE:LINE:COL: message".
std::set<std::string> gofmtRejects(const std::string& dir) {
  std::set<std::string> bad;
  std::string cmd = "gofmt -l -e '" + dir + "' 2>&1 >/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return bad;
  std::string out;
  std::array<char, 65536> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  size_t start = 0;
  while (start < out.size()) {
    size_t nl = out.find('\n', start);
    std::string line = out.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    start = nl == std::string::npos ? out.size() : nl + 1;
    size_t go = line.find(".go:");
    if (line.rfind(dir, 0) == 0 && go != std::string::npos) bad.insert(line.substr(0, go + 3));
  }
  return bad;
}

TEST(GoTestCorpus, AcceptsExactlyWhatGofmtAccepts) {
  std::error_code ec;
  // gofmt does not walk a symbolic link given as the root (Debian links test/).
  std::string dir = fs::canonical(fs::path(goroot()) / "test", ec).string();
  ASSERT_TRUE(!ec && fs::is_directory(dir)) << "no test directory in " << goroot();
  std::set<std::string> rejected = gofmtRejects(dir);
  ASSERT_GT(rejected.size(), 20u) << "gofmt did not run";
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(
           dir, fs::directory_options::follow_directory_symlink, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (it->path().extension() == ".go" && it->is_regular_file())
      files.push_back(it->path().string());
  }
  ASSERT_GT(files.size(), 1000u);
  std::sort(files.begin(), files.end());
  int mismatches = 0;
  for (const std::string& file : files) {
    token::FileSet fset;
    ast::Arena arena;
    auto f = ParseFileFromDisk(fset, arena, file, ParseComments);
    bool gofmtOK = rejected.count(file) == 0;
    if (f.ok() != gofmtOK) {
      ADD_FAILURE() << file << ": gofmt " << (gofmtOK ? "accepts" : "rejects") << ", we "
                    << (f.ok() ? "accept" : "reject: " + f.status().message());
      if (++mismatches > 10) return;
    }
  }
}

}  // namespace
}  // namespace go::parser
