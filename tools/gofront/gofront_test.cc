// End-to-end tests of build/bin/gofront parse.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Result {
  int status;
  std::string output;  // stdout and stderr
};

Result run(const std::string& args) {
  std::string cmd = std::string(std::getenv("BIN_DIR")) + "/gofront " + args + " 2>&1";
  Result r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(Gofront, ParseGoodFiles) {
  Result r = run("parse -comments testdata/ok.go testdata/ok.go");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "");
}

TEST(Gofront, ParseStopsAtFirstError) {
  Result r = run("parse testdata/ok.go testdata/bad.go testdata/missing.go");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "testdata/bad.go:3:9: expected ')', found '{'\n");
  r = run("parse testdata/missing.go");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "open testdata/missing.go: no such file or directory\n");
}

// The sweeps read the default targets from here: one name a line, in order.
TEST(Gofront, Contexts) {
  Result r = run("contexts");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 28);
  EXPECT_EQ(r.output.rfind("linux-386-cgo\nlinux-386\nlinux-amd64-cgo\n", 0), 0u) << r.output;
  EXPECT_NE(r.output.find("\nwindows-amd64\nwindows-386\nfreebsd-386-cgo\n"), std::string::npos);
  EXPECT_EQ(run("contexts extra").status, 2);
}

TEST(Gofront, Usage) {
  EXPECT_EQ(run("").status, 2);
  EXPECT_EQ(run("parse").status, 2);
  EXPECT_EQ(run("parse -nosuchflag x.go").status, 2);
  EXPECT_EQ(run("frobnicate").status, 2);
}

std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// unformatted.golden is what gofmt printed for unformatted.go.
TEST(Gofront, FmtPrintsWhatGofmtPrints) {
  Result r = run("fmt testdata/unformatted.go");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, readFile("testdata/unformatted.golden"));
  r = run("fmt < testdata/unformatted.go");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, readFile("testdata/unformatted.golden"));
}

TEST(Gofront, FmtListsDifferingFilesAndReportsErrors) {
  Result r = run("fmt -l testdata/ok.go testdata/unformatted.go testdata/unformatted.golden");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "testdata/unformatted.go\n");
  r = run("fmt testdata/bad.go");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "testdata/bad.go:3:9: expected ')', found '{'\n");
  r = run("fmt -l testdata/bad.go testdata/missing.go testdata/unformatted.go");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output,
            "testdata/bad.go:3:9: expected ')', found '{'\n"
            "open testdata/missing.go: no such file or directory\n"
            "testdata/unformatted.go\n");
}

// Output that cannot be written is an error, the final flush included, and a
// FIFO named as the file is read once its writer comes.
TEST(Gofront, FmtOutputErrorsAndFifos) {
  struct Case {
    std::string args;
    std::string output;
  } cases[] = {
      {"fmt testdata/ok.go >/dev/full",
       "gofront fmt: write /dev/stdout: no space left on device\n"},
      {"fmt testdata/ok.go >&-", "gofront fmt: write /dev/stdout: bad file descriptor\n"},
      {"fmt -l testdata/unformatted.go >/dev/full",
       "gofront fmt: write /dev/stdout: no space left on device\n"},
  };
  for (const Case& c : cases) {
    // Standard error only: standard output is what is broken.
    std::string cmd = std::string(std::getenv("BIN_DIR")) + "/gofront " + c.args;
    FILE* p = popen(("{ " + cmd + "; } 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int st = pclose(p);
    EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, 1) << c.args;
    EXPECT_EQ(out, c.output) << c.args;
  }

  const std::string fifo = std::string(std::getenv("TEST_TMP") ? std::getenv("TEST_TMP") : "/tmp") +
                           "/gofront_fifo_" + std::to_string(getpid());
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Result r =
      run("fmt " + fifo + " & (sleep 0.3; cat testdata/unformatted.go > " + fifo + "); wait");
  EXPECT_EQ(r.output, readFile("testdata/unformatted.golden"));
  std::remove(fifo.c_str());
}

}  // namespace
