// The locator with file heads remembered (RememberFileHeads) gives what it
// gives without, in every context; changes made after the first scan are not
// seen. A binary of its own: remembering cannot be turned off again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/go/build/locator.h"

namespace go::build {
namespace {

namespace fs = std::filesystem;

const std::string goroot = GO_BUILD_TEST_GOROOT;

Context ctxOf(const std::string& goos, const std::string& goarch, bool cgo) {
  Context c;
  c.goos = goos;
  c.goarch = goarch;
  c.cgoEnabled = cgo;
  return c;
}

struct scan {
  std::string status;
  Package pkg;
};

scan scanOf(const Context& ctx, const std::string& dir) {
  scan s;
  base::Status st = ImportDir(ctx, dir, 0, &s.pkg);
  s.status = st.ok() ? "" : st.message();
  return s;
}

void expectSame(const scan& a, const scan& b, const std::string& what) {
  EXPECT_EQ(a.status, b.status) << what;
  EXPECT_EQ(a.pkg.name, b.pkg.name) << what;
  EXPECT_EQ(a.pkg.goFiles, b.pkg.goFiles) << what;
  EXPECT_EQ(a.pkg.cgoFiles, b.pkg.cgoFiles) << what;
  EXPECT_EQ(a.pkg.ignoredGoFiles, b.pkg.ignoredGoFiles) << what;
  EXPECT_EQ(a.pkg.invalidGoFiles, b.pkg.invalidGoFiles) << what;
  EXPECT_EQ(a.pkg.imports, b.pkg.imports) << what;
  EXPECT_EQ(a.pkg.allTags, b.pkg.allTags) << what;
}

void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

TEST(RememberedHeads, SameScansAndOldContents) {
  const std::vector<Context> contexts = {
      ctxOf("linux", "amd64", true), ctxOf("linux", "386", false), ctxOf("windows", "amd64", false),
      ctxOf("darwin", "arm64", true), ctxOf("netbsd", "arm", true)};
  const std::vector<std::string> dirs = {"os",      "net",           "os/user",    "runtime",
                                         "syscall", "internal/poll", "syscall/js", "crypto/x509"};
  const char* base = getenv("TEST_TMP");
  fs::path tmp =
      fs::path(base && *base ? base : fs::temp_directory_path().string()) / "go_build_heads";
  fs::remove_all(tmp);
  fs::create_directories(tmp);
  writeFile(tmp / "a.go", "package a\n");
  writeFile(tmp / "b.go", "//go:build linux\n\npackage a\n\nimport \"C\"\n");
  writeFile(tmp / "bad.go", "//go:build (\n\npackage a\n");

  std::vector<scan> before;
  for (const Context& c : contexts) {
    for (const std::string& d : dirs) before.push_back(scanOf(c, goroot + "/src/" + d));
    before.push_back(scanOf(c, tmp.string()));
  }
  RememberFileHeads();
  for (int pass = 0; pass < 2; ++pass) {
    size_t k = 0;
    for (const Context& c : contexts) {
      for (const std::string& d : dirs) expectSame(before[k++], scanOf(c, goroot + "/src/" + d), d);
      expectSame(before[k++], scanOf(c, tmp.string()), "tmp");
    }
    // Changes after the first remembered scan are not seen.
    writeFile(tmp / "b.go", "//go:build windows\n\npackage b\n");
    writeFile(tmp / "c.go", "package a\n");
  }
  scan linux = scanOf(contexts[0], tmp.string());
  EXPECT_EQ(linux.pkg.goFiles, std::vector<std::string>{"a.go"});
  EXPECT_EQ(linux.pkg.cgoFiles, std::vector<std::string>{"b.go"});
  EXPECT_NE(linux.status.find("bad.go"), std::string::npos) << linux.status;
  fs::remove_all(tmp);
}

}  // namespace
}  // namespace go::build
