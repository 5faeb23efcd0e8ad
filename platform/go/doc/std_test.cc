// The extractor over the installed standard library: every package of
// `go list std` in every mode without a failure, a sample of them in every
// mode byte for byte against the standard library's go/doc (the peer program
// under bench/peers/docextract, built here with go build), and the grouping of
// a few packages against hand-checked dumps in testdata/ (exported
// declarations).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/exec.h"
#include "platform/go/build/golist.h"
#include "platform/go/doc/extract_for_test.h"

namespace go::doc {
namespace {

using internal::DumpDir;
using internal::GoRootForTests;
using internal::ListStd;
using internal::StdPackage;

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

std::string env(const char* name, const char* otherwise) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? v : otherwise;
}

const Mode kModes[] = {Mode(0), AllDecls, AllDecls | PreserveAST, AllDecls | AllMethods,
                       AllMethods};

// Every package whose position in the list is a multiple of kSampleStep,
// and those most read and richest in the cases the extractor handles.
constexpr size_t kSampleStep = 3;
bool sampled(size_t index, std::string_view importPath) {
  for (std::string_view named :
       {"builtin", "fmt", "net", "net/http", "go/ast", "reflect", "runtime", "syscall", "os",
        "time", "sort", "strings", "unsafe", "text/template", "crypto/tls", "encoding/json"}) {
    if (importPath == named) return true;
  }
  return index % kSampleStep == 0;
}

TEST(Std, SampleAgreesWithGoDoc) {
  std::string tmp = env("TEST_TMP", "/tmp");
  std::string peer = tmp + "/docextractpeer";
  build::GoRequest req;
  req.args = {"build", "-o", peer, "."};
  req.dir = env("SOURCE_ROOT", "../../..") + std::string("/bench/peers/docextract");
  build::GoOutput built = build::RunGo(req);
  ASSERT_TRUE(built.run.ok()) << built.run.message() << "\n" << built.errors;

  // One case per package and mode, in the peer's input form.
  struct Case {
    const StdPackage* pkg;
    Mode mode;
  };
  std::vector<Case> cases;
  std::string input;
  const std::vector<StdPackage>& pkgs = stdPackages();
  for (size_t i = 0; i < pkgs.size(); i++) {
    const StdPackage& p = pkgs[i];
    if (p.files.empty() || !sampled(i, p.importPath)) continue;
    for (Mode mode : kModes) {
      cases.push_back({&p, mode});
      input += p.importPath + "\t" + p.dir + "\t" + std::to_string(unsigned(mode)) + "\t";
      for (const std::string& f : p.files) input += f + " ";
      input += "\n";
    }
  }
  ASSERT_GT(cases.size(), 300u);
  std::string caseFile = tmp + "/docextract_cases.txt";
  FILE* f = std::fopen(caseFile.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(input.data(), 1, input.size(), f), input.size());
  std::fclose(f);

  base::exec::Cmd run;
  run.path = peer;
  run.args = {caseFile};
  base::Result<std::string> theirs = base::exec::Output(run);
  ASSERT_TRUE(theirs.ok()) << theirs.status().message();

  // Split the peer's output at its case headers and compare case by case.
  std::string_view rest = *theirs;
  int differ = 0;
  for (const Case& c : cases) {
    std::string header = "=== " + c.pkg->importPath + " " + std::to_string(unsigned(c.mode)) + "\n";
    ASSERT_EQ(rest.substr(0, header.size()), header) << "peer output out of step";
    rest.remove_prefix(header.size());
    size_t end = rest.find("\n=== ");
    std::string_view want = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
    rest.remove_prefix(want.size());
    auto ours = DumpDir(c.pkg->dir, c.pkg->files, c.pkg->importPath, c.mode, true);
    ASSERT_TRUE(ours.ok()) << c.pkg->importPath << ": " << ours.status().message();
    if (*ours == want) continue;
    if (++differ > 5) continue;  // the first few are enough to see why
    size_t at =
        std::mismatch(ours->begin(), ours->end(), want.begin(), want.end()).first - ours->begin();
    size_t from = at > 200 ? at - 200 : 0;
    ADD_FAILURE() << c.pkg->importPath << " mode " << unsigned(c.mode)
                  << ": differs from go/doc at byte " << at << "\nours:\n"
                  << ours->substr(from, 400) << "\ntheirs:\n"
                  << want.substr(from, 400);
  }
  EXPECT_EQ(differ, 0) << "of " << cases.size() << " cases";
  EXPECT_TRUE(rest.empty()) << "peer printed more cases";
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
