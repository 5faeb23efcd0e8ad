// End-to-end tests of the api program: its features for real std packages
// against the installation's recorded API files, its options, usage, exit
// statuses and fatal messages.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "cmd/api/aliases.h"
#include "cmd/api/apifile.h"
#include "cmd/api/compare.h"

namespace {

std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

const std::string binDir = envOr("BIN_DIR", "../../build/bin");
const std::string tmpDir = envOr("TEST_TMP", "/tmp") + "/api_e2e";
const std::string goroot = API_TEST_GOROOT;
const std::string release = API_TEST_RELEASE;
const std::string apiDir = goroot + "/api";

std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out + "'";
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct runResult {
  int status = -1;
  std::string out, err;
};

// Runs the api program with args (and GOROOT set to the test installation
// unless env says otherwise).
runResult runAPI(const std::vector<std::string>& args,
                 const std::string& env = "GOROOT=" + goroot) {
  std::filesystem::create_directories(tmpDir);
  std::string cmd = "env " + env + " " + shellQuote(binDir + "/api");
  for (const std::string& a : args) cmd += " " + shellQuote(a);
  std::string outPath = tmpDir + "/out", errPath = tmpDir + "/err";
  cmd += " >" + shellQuote(outPath) + " 2>" + shellQuote(errPath) + " </dev/null";
  int rc = std::system(cmd.c_str());
  runResult r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = readFile(outPath);
  r.err = readFile(errPath);
  return r;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

std::vector<std::string> recordedFiles() {
  std::vector<std::string> files = {apiDir + "/go1.txt"};
  for (int minor = 1; minor <= 19; ++minor)
    files.push_back(apiDir + "/go1." + std::to_string(minor) + ".txt");
  return files;
}

std::string joinComma(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : ",") + s;
  return out;
}

// True when the line is a log line: "YYYY/MM/DD HH:MM:SS " then message.
bool isLogLine(const std::string& line, const std::string& message) {
  static const char shape[] = "dddd/dd/dd dd:dd:dd ";
  if (line.size() < sizeof shape - 1) return false;
  for (size_t i = 0; i + 1 < sizeof shape; ++i) {
    char want = shape[i];
    char c = line[i];
    if (want == 'd' ? !(c >= '0' && c <= '9') : c != want) return false;
  }
  return line.substr(sizeof shape - 1) == message;
}

// The recorded features of package pkg that hold in context ctx, as a run
// over that one context writes them: recorded lines of pkg without a context
// or with ctx, with the context name dropped, less the excepted ones.
std::vector<std::string> recordedFor(const std::string& pkg, const std::string& ctx) {
  std::vector<std::string> all;
  for (const std::string& f : recordedFiles()) {
    auto r = api::fileFeatures(f);
    EXPECT_TRUE(r.ok());
    all.insert(all.end(), r->begin(), r->end());
  }
  auto except = api::fileFeatures(apiDir + "/except.txt");
  std::set<std::string> exceptSet(except->begin(), except->end());
  api::aliasMap aliases = {{"os.FileInfo", "fs.FileInfo"}, {"os.FileMode", "fs.FileMode"}};
  std::set<std::string> out;
  std::string bare = "pkg " + pkg + ", ";
  std::string tagged = "pkg " + pkg + " (" + ctx + "), ";
  for (const std::string& f : all) {
    if (exceptSet.count(f) != 0) continue;
    if (f.rfind(bare, 0) == 0) {
      out.insert(api::resolveAliases(f, aliases));
    } else if (f.rfind(tagged, 0) == 0) {
      out.insert(api::resolveAliases(api::featureWithoutContext(f), aliases));
    }
  }
  return {out.begin(), out.end()};
}

TEST(APIEndToEnd, PackagesAgreeWithRecordedFiles) {
  struct row {
    const char* pkg;
    const char* ctx;
  };
  const row rows[] = {
      {"fmt", "linux-amd64"},     {"sync/atomic", "linux-amd64"},   {"os", "linux-amd64"},
      {"syscall", "windows-386"}, {"net", "freebsd-arm-cgo"},       {"archive/zip", "darwin-amd64"},
      {"math", "netbsd-arm64"},   {"html/template", "openbsd-386"},
  };
  for (const row& r : rows) {
    runResult res = runAPI({"-contexts", r.ctx, r.pkg});
    ASSERT_EQ(res.status, 0) << r.pkg << ": " << res.err;
    EXPECT_EQ(res.err, "");
    std::vector<std::string> got = lines(res.out);
    std::vector<std::string> want = recordedFor(r.pkg, r.ctx);
    ASSERT_GT(want.size(), 5u) << r.pkg;
    std::vector<std::string> extra, missing;
    std::set_difference(got.begin(), got.end(), want.begin(), want.end(),
                        std::back_inserter(extra));
    std::set_difference(want.begin(), want.end(), got.begin(), got.end(),
                        std::back_inserter(missing));
    std::string report;
    for (const std::string& e : extra) report += "+" + e + "\n";
    for (const std::string& m : missing) report += "-" + m + "\n";
    EXPECT_TRUE(extra.empty() && missing.empty()) << r.pkg << " " << r.ctx << ":\n" << report;
  }
}

TEST(APIEndToEnd, GenericTypeAsRecorded) {
  runResult res = runAPI({"-contexts", "linux-386", "sync/atomic"});
  ASSERT_EQ(res.status, 0) << res.err;
  for (const char* line : {"pkg sync/atomic, type Pointer[$0 interface{}] struct\n",
                           "pkg sync/atomic, method (*Pointer[$0]) CompareAndSwap(*$0, *$0) bool\n",
                           "pkg sync/atomic, method (*Pointer[$0]) Load() *$0\n"}) {
    EXPECT_NE(res.out.find(line), std::string::npos) << line;
  }
}

TEST(APIEndToEnd, OutputIsStableAndCarriesContextNames) {
  std::vector<std::string> args = {"-contexts", "linux-amd64,windows-386", "os", "path/filepath"};
  runResult a = runAPI(args);
  runResult b = runAPI(args);
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  std::vector<std::string> got = lines(a.out);
  EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
  EXPECT_NE(a.out.find("pkg os, func Getpid() int\n"), std::string::npos);
  EXPECT_NE(a.out.find("pkg os, const O_SYNC int\n"), std::string::npos);
  EXPECT_NE(a.out.find("pkg os (linux-amd64), const O_SYNC = 1052672\n"), std::string::npos);
  EXPECT_NE(a.out.find("pkg os (windows-386), const O_SYNC = 4096\n"), std::string::npos);
  EXPECT_NE(a.out.find("pkg os (windows-386), const DevNull = \"NUL\"\n"), std::string::npos);
  EXPECT_NE(a.out.find("pkg os, type FileInfo = fs.FileInfo\n"), std::string::npos);
}

// A run over several contexts prints what the merge rule makes of the runs
// over each context alone: a feature of every listed context bare, any other
// once per context name that has it, tagged after its package path. The
// contexts sharing checked packages (cgo twins, a context named twice) and
// those that share none give the same features as they do alone. (The first
// context that scans a directory records its tags for all; these lists start
// with a cgo context of the GOOS whose directories mention cgo, so that the
// records agree with each context's own.)
TEST(APIEndToEnd, ContextsMergeAsSeparateRuns) {
  const std::vector<std::string> packages = {"os", "net", "os/user", "path/filepath", "errors"};
  const std::vector<std::vector<std::string>> lists = {
      {"linux-amd64-cgo", "linux-amd64", "windows-386", "linux-386", "netbsd-arm64"},
      {"linux-386-cgo", "openbsd-amd64", "linux-386", "linux-386-cgo"},
  };
  std::map<std::string, std::vector<std::string>> alone;
  for (const std::vector<std::string>& list : lists) {
    std::map<std::string, std::set<std::string>> holds;  // feature -> context names
    for (const std::string& ctx : list) {
      if (alone.count(ctx) == 0) {
        std::vector<std::string> args = {"-contexts", ctx};
        args.insert(args.end(), packages.begin(), packages.end());
        runResult r = runAPI(args);
        ASSERT_EQ(r.status, 0) << ctx << ": " << r.err;
        alone[ctx] = lines(r.out);
        ASSERT_FALSE(alone[ctx].empty()) << ctx;
      }
      for (const std::string& f : alone[ctx]) holds[f].insert(ctx);
    }
    std::vector<std::string> want;
    for (const auto& [f, names] : holds) {
      if (names.size() == list.size()) {
        want.push_back(f);
        continue;
      }
      size_t comma = f.find(',');
      for (const std::string& n : names)
        want.push_back(f.substr(0, comma) + " (" + n + ")" + f.substr(comma));
    }
    std::sort(want.begin(), want.end());
    std::vector<std::string> args = {"-contexts", joinComma(list)};
    args.insert(args.end(), packages.begin(), packages.end());
    runResult r = runAPI(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out), want) << args[1];
  }
}

// A failure in any context ends the run as one walker after the other would
// end it: the first failing context in list order reports, whatever the
// contexts after it do.
TEST(APIEndToEnd, FirstFailingContextReports) {
  struct row {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const row rows[] = {
      {{"-contexts", "linux-amd64,windows-386", "no/such/pkg"},
       2,
       "no source in tree for import \"no/such/pkg\" (from import no/such/pkg in ): stat " +
           goroot + "/src/no/such/pkg: no such file or directory"},
      {{"-contexts", "linux-amd64,js-wasm", "syscall/js", "syscall/js"},
       1,
       "cycle importing package \"syscall/js\""},
  };
  for (const row& r : rows) {
    runResult res = runAPI(r.args);
    EXPECT_EQ(res.status, r.status) << r.message << ": " << res.err;
    EXPECT_EQ(res.out, "");
    std::vector<std::string> err = lines(res.err);
    ASSERT_GE(err.size(), 1u) << r.message;
    EXPECT_TRUE(isLogLine(err[0], r.message)) << err[0];
  }
  runResult dup = runAPI({"-contexts", "windows-386,linux-amd64", "errors", "errors"});
  EXPECT_EQ(dup.status, 2);
  EXPECT_EQ(dup.err.rfind("duplicate feature inserted: pkg errors, ", 0), 0u) << dup.err;
  // syscall/js named twice: a duplicate feature for js-wasm, a cycle (no
  // files) for linux-amd64; the context listed first reports.
  runResult jsFirst = runAPI({"-contexts", "js-wasm,linux-amd64", "syscall/js", "syscall/js"});
  EXPECT_EQ(jsFirst.status, 2);
  EXPECT_EQ(jsFirst.out, "");
  EXPECT_EQ(jsFirst.err.rfind("duplicate feature inserted: pkg syscall/js, ", 0), 0u)
      << jsFirst.err;
}

TEST(APIEndToEnd, ContextNamedTwice) {
  runResult r = runAPI({"-contexts", "linux-amd64,linux-amd64", "errors"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> got = lines(r.out);
  ASSERT_FALSE(got.empty());
  for (const std::string& f : got) EXPECT_EQ(f.rfind("pkg errors (linux-amd64), ", 0), 0u) << f;
}

TEST(APIEndToEnd, PackageWithoutFilesIsSkipped) {
  runResult r = runAPI({"-contexts", "linux-amd64", "syscall/js", "errors"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("pkg errors, func New(string) error\n"), std::string::npos);
  EXPECT_EQ(r.out.find("syscall/js"), std::string::npos);
}

TEST(APIEndToEnd, Usage) {
  for (const char* help : {"-h", "-help", "--help"}) {
    runResult r = runAPI({help});
    EXPECT_EQ(r.status, 0) << help;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("Usage of ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("  -allow_new\n    \tallow API additions (default true)\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(
                  "  -c string\n    \toptional comma-separated filename(s) to check API against\n"),
              std::string::npos);
    EXPECT_NE(r.err.find("  -v\tverbose debugging\n"), std::string::npos);
    size_t a = r.err.find("  -allow_new"), c = r.err.find("  -c string"),
           ctxs = r.err.find("  -contexts string"), e = r.err.find("  -except string"),
           n = r.err.find("  -next string"), v = r.err.find("  -v\t");
    EXPECT_TRUE(a < c && c < ctxs && ctxs < e && e < n && n < v) << r.err;
  }
}

TEST(APIEndToEnd, OptionErrors) {
  struct row {
    std::vector<std::string> args;
    const char* firstLine;
  };
  const row rows[] = {
      {{"-nope"}, "flag provided but not defined: -nope"},
      {{"-c"}, "flag needs an argument: -c"},
      {{"-allow_new=maybe"}, "invalid boolean value \"maybe\" for -allow_new: parse error"},
      {{"---c"}, "bad flag syntax: ---c"},
  };
  for (const row& r : rows) {
    runResult res = runAPI(r.args);
    EXPECT_EQ(res.status, 2) << r.firstLine;
    EXPECT_EQ(res.out, "");
    std::vector<std::string> err = lines(res.err);
    ASSERT_GE(err.size(), 2u);
    EXPECT_EQ(err[0], r.firstLine);
    EXPECT_EQ(err[1].rfind("Usage of ", 0), 0u);
  }
}

TEST(APIEndToEnd, FatalErrorsAreLogLines) {
  struct row {
    std::vector<std::string> args;
    std::string env;
    int status;
    std::string message;  // the first line of standard error, after the date and time
  };
  const row rows[] = {
      {{"-contexts", "linux"}, "", 1, "bad context: \"linux\""},
      {{"-contexts", "linux-amd64,"}, "", 1, "bad context: \"\""},
      {{"-contexts", "linux-amd64-CGO"}, "", 1, "bad context: \"linux-amd64-CGO\""},
      {{"-contexts", "linux-amd64", "-c", "/nonexistent/api.txt", "errors"},
       "",
       1,
       "Error reading file /nonexistent/api.txt: open /nonexistent/api.txt: no such file or "
       "directory"},
      {{"-contexts", "linux-amd64", "no/such/pkg"},
       "",
       2,
       "no source in tree for import \"no/such/pkg\" (from import no/such/pkg in ): stat " +
           goroot + "/src/no/such/pkg: no such file or directory"},
      {{"-contexts", "linux-amd64", "no/such//pkg/"},
       "GOROOT=" + goroot + "/",
       2,
       "no source in tree for import \"no/such//pkg/\" (from import no/such//pkg/ in ): stat " +
           goroot + "/src/no/such/pkg: no such file or directory"},
      {{"-contexts", "linux-amd64", "errors"},
       "GOROOT=/nonexistent/goroot",
       1,
       "loading imports: exit status "},
  };
  for (const row& r : rows) {
    runResult res = r.env.empty() ? runAPI(r.args) : runAPI(r.args, r.env);
    EXPECT_EQ(res.status, r.status) << r.message << ": " << res.err;
    EXPECT_EQ(res.out, "");
    std::vector<std::string> err = lines(res.err);
    ASSERT_GE(err.size(), 1u) << r.message;
    if (r.message.back() == ' ') {
      ASSERT_GT(err[0].size(), 20u);
      EXPECT_EQ(err[0].substr(20, r.message.size()), r.message) << err[0];
      EXPECT_TRUE(isLogLine(err[0], err[0].substr(20))) << err[0];
    } else {
      EXPECT_TRUE(isLogLine(err[0], r.message)) << err[0];
    }
  }
}

// Runs a shell line with API standing for the api program, GOROOT set to the
// test installation; returns the exit status of the line and its standard
// error (standard output goes where the line says).
runResult runAPILine(const std::string& line, const std::string& env = "") {
  std::filesystem::create_directories(tmpDir);
  std::string errPath = tmpDir + "/line_err";
  std::string script = "API=" + shellQuote(binDir + "/api") +
                       "; export GOROOT=" + shellQuote(goroot) + " " + env + "; " + line;
  std::string cmd =
      "timeout 120 sh -c " + shellQuote(script) + " 2>" + shellQuote(errPath) + " </dev/null";
  int rc = std::system(cmd.c_str());
  runResult r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.err = readFile(errPath);
  return r;
}

// Output that cannot be written is a fatal error, not a success.
TEST(APIEndToEnd, OutputErrorsAreFatal) {
  struct row {
    std::string line;
    std::string message;
  } rows[] = {
      {"$API -contexts linux-amd64 errors >/dev/full",
       "write /dev/stdout: no space left on device"},
      {"$API -contexts linux-amd64 errors >&-", "write /dev/stdout: bad file descriptor"},
      {"$API -contexts linux-amd64 -c /dev/null errors >/dev/full",
       "write /dev/stdout: no space left on device"},
  };
  for (const row& r : rows) {
    runResult res = runAPILine(r.line);
    EXPECT_EQ(res.status, 1) << r.line << ": " << res.err;
    std::vector<std::string> err = lines(res.err);
    ASSERT_EQ(err.size(), 1u) << r.line << ": " << res.err;
    EXPECT_TRUE(isLogLine(err[0], r.message)) << err[0];
  }
}

// A real full file system: api writes what fits and then fails, as it must
// not report success after losing the rest. Mounting a small tmpfs needs
// root (CI runs as root).
TEST(APIEndToEnd, FullFileSystemIsFatal) {
  const std::string mnt = tmpDir + "/full_fs";
  std::filesystem::create_directories(mnt);
  if (::geteuid() != 0 ||
      std::system(
          ("mount -t tmpfs -o size=64k tmpfs " + shellQuote(mnt) + " 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  runResult r = runAPILine("$API -contexts linux-amd64 > " + shellQuote(mnt + "/out"));
  const auto written = std::filesystem::file_size(mnt + "/out");
  (void)std::system(("umount " + shellQuote(mnt)).c_str());
  EXPECT_EQ(r.status, 1) << r.err;
  std::vector<std::string> err = lines(r.err);
  ASSERT_EQ(err.size(), 1u) << r.err;
  EXPECT_TRUE(isLogLine(err[0], "write /dev/stdout: no space left on device")) << err[0];
  EXPECT_GT(written, 0u);
  EXPECT_LE(written, 64u << 10);
}

// A FIFO named with -c is read to its end once its writer comes.
TEST(APIEndToEnd, CheckFileMayBeAFifo) {
  runResult want = runAPI({"-contexts", "linux-amd64", "errors"});
  ASSERT_EQ(want.status, 0) << want.err;
  const std::string recorded = tmpDir + "/errors.txt", fifo = tmpDir + "/fifo";
  std::ofstream(recorded) << want.out;
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  runResult r = runAPILine("(sleep 0.3; cat " + shellQuote(recorded) + " > " + shellQuote(fifo) +
                           ") & $API -contexts linux-amd64 -c " + shellQuote(fifo) + " errors > " +
                           shellQuote(tmpDir + "/fifo_out"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(tmpDir + "/fifo_out"), "");
  std::filesystem::remove(fifo);
}

// A go command that hangs is killed at its time limit and ends the run; one
// that leaves a process holding its output is not waited for past the grace
// period.
TEST(APIEndToEnd, GoCommandIsBounded) {
  const std::string root = tmpDir + "/fakeroot";
  std::filesystem::create_directories(root + "/bin");
  for (const char* d : {"src", "pkg", "api"}) {
    std::filesystem::remove(root + "/" + d);
    std::filesystem::create_directory_symlink(goroot + "/" + d, root + "/" + d);
  }
  const std::string fakeGo = root + "/bin/go";
  auto writeGo = [&](const std::string& body) {
    std::ofstream(fakeGo) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(fakeGo, std::filesystem::perms::owner_all);
  };

  writeGo("sleep 30");
  auto start = std::chrono::steady_clock::now();
  runResult hung = runAPILine("$API -contexts linux-amd64 errors",
                              "GOROOT=" + shellQuote(root) + " GOTOOLS_GO_TIMEOUT=500ms");
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);
  EXPECT_EQ(hung.status, 1) << hung.err;
  std::vector<std::string> err = lines(hung.err);
  ASSERT_EQ(err.size(), 1u) << hung.err;
  const std::string tail = ": no answer after 500ms";
  EXPECT_TRUE(err[0].size() > 20 && err[0].substr(20).starts_with("loading imports: go list ") &&
              err[0].ends_with(tail))
      << err[0];

  writeGo("sleep 30 &\nGOROOT=" + shellQuote(goroot) + " exec " + shellQuote(goroot + "/bin/go") +
          " \"$@\"");
  runResult want = runAPI({"-contexts", "linux-amd64", "errors"});
  start = std::chrono::steady_clock::now();
  runResult left = runAPILine("$API -contexts linux-amd64 errors > " + shellQuote(tmpDir + "/left"),
                              "GOROOT=" + shellQuote(root) + " GOTOOLS_WAIT_DELAY=300ms");
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);
  EXPECT_EQ(left.status, 0) << left.err;
  EXPECT_EQ(readFile(tmpDir + "/left"), want.out);
}

TEST(APIEndToEnd, DuplicatePackageIsInternalFailure) {
  runResult r = runAPI({"-contexts", "linux-amd64", "errors", "errors"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("duplicate feature inserted: pkg errors, ", 0), 0u) << r.err;
}

// -v traces each package and feature, context after context in list order,
// also when the contexts share packages (the features of a shared package are
// traced again for the second context).
TEST(APIEndToEnd, Verbose) {
  runResult one = runAPI({"-v", "-contexts", "linux-amd64", "errors", "io"});
  ASSERT_EQ(one.status, 0) << one.err;
  std::vector<std::string> err = lines(one.err);
  ASSERT_FALSE(err.empty());
  EXPECT_TRUE(isLogLine(err[0], "package errors (\"errors\")")) << err[0];
  EXPECT_NE(one.err.find(" feature: pkg errors, func New(string) error\n"), std::string::npos);
  std::vector<std::string> trace;  // the lines without date and time
  for (const std::string& line : err) {
    ASSERT_TRUE(isLogLine(line, line.substr(std::min<size_t>(20, line.size())))) << line;
    trace.push_back(line.substr(20));
  }

  runResult three =
      runAPI({"-v", "-contexts", "linux-amd64,windows-386,linux-amd64-cgo", "errors", "io"});
  ASSERT_EQ(three.status, 0) << three.err;
  std::vector<std::string> got;
  for (const std::string& line : lines(three.err))
    got.push_back(line.substr(std::min<size_t>(20, line.size())));
  ASSERT_EQ(got.size(), 3 * trace.size());
  // errors and io are the same in the three contexts, so each context's
  // block is the one-context trace, whole and in list order.
  for (size_t c = 0; c < 3; ++c) {
    auto block = got.begin() + static_cast<std::ptrdiff_t>(c * trace.size());
    EXPECT_EQ(std::vector<std::string>(block, block + static_cast<std::ptrdiff_t>(trace.size())),
              trace)
        << "context " << c;
  }
}

// -c against files made from a run's own output: equal lists pass; a gone
// feature fails with "-"; a new one prints "+" and fails unless the release
// allows additions.
TEST(APIEndToEnd, CheckAgainstFiles) {
  runResult base = runAPI({"-contexts", "linux-amd64", "errors"});
  ASSERT_EQ(base.status, 0) << base.err;
  std::vector<std::string> features = lines(base.out);
  ASSERT_GE(features.size(), 3u);
  auto write = [](const std::string& name, const std::string& text) {
    std::string path = tmpDir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  };
  std::string same = write("same.txt", "# comment\n\n" + base.out + "  \r\n");
  runResult r = runAPI({"-contexts", "linux-amd64", "-c", same + ",", "errors"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");

  std::string gone = write("gone.txt", base.out + "pkg errors, func Gone() #12345\n");
  r = runAPI({"-contexts", "linux-amd64", "-c", gone, "errors"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "-pkg errors, func Gone()\n");

  std::string except = write("except.txt", "pkg errors, func Gone()\n");
  r = runAPI({"-contexts", "linux-amd64", "-c", gone, "-except", except, "errors"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");

  std::string partial;
  for (size_t i = 1; i < features.size(); ++i) partial += features[i] + "\n";
  std::string fewer = write("fewer.txt", partial);
  r = runAPI({"-contexts", "linux-amd64", "-c", fewer, "errors"});
  bool additionsAllowed = release.find("devel") != std::string::npos;
  EXPECT_EQ(r.status, additionsAllowed ? 0 : 1);
  EXPECT_EQ(r.out, "+" + features[0] + "\n");
  r = runAPI({"-contexts", "linux-amd64", "-allow_new=false", "-c", fewer, "errors"});
  EXPECT_EQ(r.status, 1);

  // -next is honoured only by development releases.
  std::string next = write("next.txt", features[0] + "\npkg errors, func Announced()\n");
  r = runAPI({"-contexts", "linux-amd64", "-c", fewer, "-next", next, "errors"});
  if (release.find("devel") == std::string::npos && release.find("weekly") == std::string::npos) {
    EXPECT_EQ(r.out, "Go version is \"" + release + "\", ignoring -next " + next + "\n+" +
                         features[0] + "\n");
    EXPECT_EQ(r.status, 1);
  } else {
    EXPECT_EQ(r.out, "±pkg errors, func Announced()\n");
    EXPECT_EQ(r.status, 0);
  }
}

// The whole check: every default context, all of std, against every
// recorded file of the installation.
TEST(APIEndToEnd, FullCheckAgainstRecordedFiles) {
  runResult r = runAPI({"-c", joinComma(recordedFiles()), "-except", apiDir + "/except.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

}  // namespace
