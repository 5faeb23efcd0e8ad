// The extractor over the installed standard library: every package of
// `go list std` in every mode without a failure, and the grouping of a few
// packages against hand-checked dumps in testdata/ (exported declarations).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/go/doc/extract_for_test.h"

namespace go::doc {
namespace {

std::string goroot() { return GoRootForTests(); }

const std::vector<StdPackage>& stdPackages() {
  static const std::vector<StdPackage> pkgs = [] {
    auto list = ListStd(goroot());
    EXPECT_TRUE(list.ok()) << list.status().message();
    return list.ok() ? *list : std::vector<StdPackage>{};
  }();
  return pkgs;
}

const StdPackage* find(std::string_view importPath) {
  for (const StdPackage& p : stdPackages())
    if (p.importPath == importPath) return &p;
  return nullptr;
}

TEST(Std, EveryPackageInEveryMode) {
  ASSERT_GT(stdPackages().size(), 200u);
  int done = 0;
  for (const StdPackage& p : stdPackages()) {
    if (p.files.empty()) continue;  // test files only
    for (Mode mode : {Mode(0), AllDecls, AllDecls | PreserveAST, AllDecls | AllMethods}) {
      auto dump = DumpDir(p.dir, p.files, p.importPath, mode);
      EXPECT_TRUE(dump.ok()) << p.importPath << " mode " << unsigned(mode) << ": "
                             << dump.status().message();
      if (dump.ok()) {
        EXPECT_EQ(dump->rfind("package ", 0), 0u) << p.importPath;
      }
    }
    ++done;
  }
  EXPECT_GT(done, 200);
}

std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Std, Goldens) {
  for (std::string_view path : {"time", "os", "bytes", "net", "net/http"}) {
    const StdPackage* p = find(path);
    ASSERT_NE(p, nullptr) << path;
    auto dump = DumpDir(p->dir, p->files, p->importPath, Mode(0));
    ASSERT_TRUE(dump.ok()) << dump.status().message();
    std::string name(path);
    for (char& c : name)
      if (c == '/') c = '_';
    std::string golden = "testdata/" + name + ".golden";
    EXPECT_EQ(*dump, readFile(golden)) << golden;
  }
}

// With AllDecls the unexported methods of the embedded conn come along too.
TEST(Std, PromotedUnexportedMethodsWithAllDecls) {
  const StdPackage* p = find("net");
  ASSERT_NE(p, nullptr);
  auto dump = DumpDir(p->dir, p->files, p->importPath, AllDecls);
  ASSERT_TRUE(dump.ok()) << dump.status().message();
  size_t at = dump->find("\ntype TCPConn\n");
  ASSERT_NE(at, std::string::npos);
  std::string section = dump->substr(at, dump->find("\ntype ", at + 1) - at);
  for (const char* line : {"  method (*TCPConn) Read from *conn level 1\n",
                           "  method (*TCPConn) ok from *conn level 1\n",
                           "  method (*TCPConn) readFrom\n", "  func newTCPConn\n"})
    EXPECT_NE(section.find(line), std::string::npos) << line << "in" << section;
}

}  // namespace
}  // namespace go::doc
