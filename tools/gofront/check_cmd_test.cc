// End-to-end tests of build/bin/gofront check on packages written to a
// temporary directory and on std packages.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Result {
  int status;
  std::string out;  // stdout
};

Result run(const std::string& args, const std::string& cwd = ".") {
  std::string cmd = "cd '" + cwd + "' && " + std::string(std::getenv("BIN_DIR")) +
                    "/gofront check " + args + " 2>/dev/null";
  Result r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// A fresh directory under TEST_TMP.
std::string tempDir(const std::string& name) {
  std::filesystem::path d = std::filesystem::path(std::getenv("TEST_TMP")) / "gofront_check" / name;
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d.string();
}

void write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

TEST(GofrontCheck, ReportsTheFirstErrorWithItsPosition) {
  std::string d = tempDir("bad");
  write(d + "/a.go", "package bad\n\nconst X int8 = 300\n");
  write(d + "/b.go", "package bad\n\ntype T struct{ a [2]T }\n");
  Result r = run(d);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, d + "/a.go:3:16: constant 300 overflows int8\n1 packages, 1 errors\n");
}

TEST(GofrontCheck, DumpsADirectoryThatImportsStd) {
  std::string d = tempDir("good");
  write(d + "/a.go",
        "package good\n\nimport \"time\"\n\nconst D = 2 * time.Second\n\ntype T struct{ time.Time "
        "}\n");
  write(d + "/c.go", "package good\n\nimport \"C\"\n\nvar X = C.f()\n");
  // Without cgo, c.go is no file of the package.
  Result r = run("-ctx linux-amd64 -dump " + d);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("const D time.Duration = 2000000000\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("type T struct{time.Time}\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("var X"), std::string::npos) << r.out;
  r = run("-ctx linux-amd64-cgo -dump " + d);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("var X invalid type\n"), std::string::npos) << r.out;
}

TEST(GofrontCheck, StdPackagesByPathInOtherContexts) {
  Result r = run("-ctx windows-386 -dump syscall");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("func LoadDLL(name string) (*DLL, error)\n"), std::string::npos);
  EXPECT_NE(r.out.find("const ImplementsGetwd untyped bool = true\n"), std::string::npos);
  r = run("-ctx linux-arm unicode/utf8");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "1 packages, 0 errors\n");
}

TEST(GofrontCheck, ImportCycle) {
  std::string d = tempDir("cycle");
  write(d + "/go.mod", "module cyc\n\ngo 1.19\n");
  write(d + "/a/a.go", "package a\n\nimport \"cyc/b\"\n\nvar X = b.Y\n");
  write(d + "/b/b.go", "package b\n\nimport \"cyc/a\"\n\nvar Y = a.X\n");
  Result r = run("./a", d);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(d + "/a/a.go:3:8: could not import cyc/b ("), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("import cycle through cyc/"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2 packages, 2 errors\n"), std::string::npos) << r.out;
}

TEST(GofrontCheck, UsageErrors) {
  EXPECT_EQ(run("-ctx linux std").status, 2);
  EXPECT_EQ(run("-ctx linux-amd64-nocgo std").status, 2);
  EXPECT_EQ(run("-nosuchflag std").status, 2);
  Result r = run("nosuch/pkg");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("nosuch/pkg: "), std::string::npos) << r.out;
}

}  // namespace
