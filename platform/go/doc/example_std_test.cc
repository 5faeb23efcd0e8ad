// Example extraction against the Go toolchain: for the fixture package and
// for std packages (sort, strings, fmt, net/http, container/list), the test
// program that `go test -c` builds is the judge of which examples have an
// output block (`-test.list` names exactly those), the expected outputs must
// be among its bytes, whole-file examples must be their files byte for byte
// (std sources are gofmt-clean), and every example's code, put back into a
// function, must be what gofmt prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/base/exec.h"
#include "platform/base/file.h"
#include "platform/go/ast/arena.h"
#include "platform/go/doc/example.h"
#include "platform/go/doc/extract_for_test.h"
#include "platform/go/parser/parser.h"
#include "platform/go/token/position.h"

namespace go::doc {
namespace {

namespace fs = std::filesystem;

std::string env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

std::vector<std::string> lines(std::string_view s) {
  std::vector<std::string> out;
  while (!s.empty()) {
    size_t nl = s.find('\n');
    out.emplace_back(s.substr(0, nl));
    s = nl == std::string_view::npos ? std::string_view{} : s.substr(nl + 1);
  }
  return out;
}

bool writeFile(const std::string& path, std::string_view data) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  return std::fclose(f) == 0 && ok;
}

base::Result<std::string> run(const std::string& dir, const std::string& program,
                              std::vector<std::string> args) {
  base::exec::Cmd cmd;
  cmd.path = program;
  cmd.args = std::move(args);
  cmd.dir = dir;
  cmd.env = base::exec::Environ({"GOFLAGS=", "GO111MODULE=on", "GOWORK=off"});
  return base::exec::Output(cmd);
}

// Checks the examples of the test files (names relative to dir) of the
// package in dir against the test program built from it.
void checkPackage(const std::string& label, const std::string& dir,
                  const std::vector<std::string>& testFiles) {
  SCOPED_TRACE(label);
  token::FileSet fset;
  ast::Arena arena;
  std::vector<ast::File*> files;
  for (const std::string& f : testFiles) {
    base::Result<ast::File*> parsed =
        parser::ParseFileFromDisk(fset, arena, dir + "/" + f, parser::ParseComments);
    ASSERT_TRUE(parsed.ok()) << parsed.status().String();
    files.push_back(parsed.value());
  }
  base::Result<std::vector<Example>> examples = Examples(fset, arena, files);
  ASSERT_TRUE(examples.ok()) << examples.status().String();
  ASSERT_FALSE(examples.value().empty());

  std::string tmp = env("TEST_TMP", "/tmp");
  std::string binary = tmp + "/example_oracle_" + std::to_string(std::hash<std::string>{}(label));
  base::Result<std::string> built = run(dir, "go", {"test", "-c", "-o", binary, "."});
  ASSERT_TRUE(built.ok()) << built.status().String();
  base::Result<std::string> listed = run(dir, binary, {"-test.list", "Example.*"});
  ASSERT_TRUE(listed.ok()) << listed.status().String();
  std::vector<std::string> theirs = lines(listed.value());
  std::sort(theirs.begin(), theirs.end());

  std::vector<std::string> ours;
  for (const Example& e : examples.value()) {
    if (e.hasOutput) ours.push_back(e.funcName);
  }
  EXPECT_EQ(ours, theirs);
  size_t whole = 0;
  for (const Example& e : examples.value()) whole += e.wholeFile.empty() ? 0 : 1;
  std::printf("%s: %zu examples, %zu with output, %zu whole-file\n", label.c_str(),
              examples.value().size(), ours.size(), whole);

  base::Result<std::string> bytes = base::ReadFile(binary, 1 << 30);
  ASSERT_TRUE(bytes.ok()) << bytes.status().String();
  for (const Example& e : examples.value()) {
    if (!e.output.empty()) {
      EXPECT_NE(bytes.value().find(e.output), std::string::npos) << e.funcName << ":\n" << e.output;
    }
  }
  std::error_code ec;
  fs::remove(binary, ec);

  // The code of each example (those without raw strings, whose lines keep
  // their own indentation), one tab deeper inside a function again, must be
  // gofmt's layout.
  std::string program = "package p\n";
  for (const Example& e : examples.value()) {
    if (e.code.find('`') != std::string::npos) continue;
    program += "\nfunc " + e.funcName + "() {\n";
    for (const std::string& line : lines(e.code))
      program += line.empty() ? "\n" : "\t" + line + "\n";
    program += "}\n";
  }
  std::string source =
      tmp + "/example_code_" + std::to_string(std::hash<std::string>{}(label)) + ".go";
  ASSERT_TRUE(writeFile(source, program));
  base::Result<std::string> formatted = run(tmp, "gofmt", {source});
  fs::remove(source, ec);
  ASSERT_TRUE(formatted.ok()) << formatted.status().String();
  EXPECT_EQ(program, formatted.value());

  for (const Example& e : examples.value()) {
    if (e.wholeFile.empty()) continue;
    base::Result<std::string> src = base::ReadFile(e.filename, 16 << 20);
    ASSERT_TRUE(src.ok());
    EXPECT_EQ(e.wholeFile, src.value()) << e.funcName;
  }
}

TEST(ExamplesOracle, Fixture) {
  std::string dir = env("TEST_TMP", "/tmp") + std::string("/example_fixture");
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  std::vector<std::string> testFiles;
  for (const fs::directory_entry& e : fs::directory_iterator("testdata/examples")) {
    std::string name = e.path().filename().string();
    fs::copy_file(e.path(), dir + "/" + name);
    if (name.ends_with("_test.go")) testFiles.push_back(name);
  }
  std::sort(testFiles.begin(), testFiles.end());
  ASSERT_TRUE(writeFile(dir + "/go.mod", "module example.com/shapes\n\ngo 1.19\n"));
  checkPackage("fixture", dir, testFiles);
  fs::remove_all(dir, ec);
}

TEST(ExamplesOracle, Std) {
  std::string goroot = internal::GoRootForTests();
  for (const char* pkg : {"sort", "strings", "fmt", "net/http", "container/list"}) {
    std::string dir = goroot + "/src/" + pkg;
    base::Result<std::string> listed =
        run(dir, "go",
            {"list", "-f", "{{join .TestGoFiles \"\\n\"}}\n{{join .XTestGoFiles \"\\n\"}}", "."});
    ASSERT_TRUE(listed.ok()) << listed.status().String();
    std::vector<std::string> files;
    for (const std::string& f : lines(listed.value())) {
      if (!f.empty()) files.push_back(f);
    }
    checkPackage(pkg, dir, files);
  }
}

}  // namespace
}  // namespace go::doc
