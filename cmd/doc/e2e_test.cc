// End-to-end runs of build/bin/doc on the installed Go 1.19 (its std sources
// as data), in workspace mode (GO111MODULE=off, GOPATH a fixture) and in
// module mode (a module whose dependency comes through a local replace
// directory, and the same module vendored).
//
// Expected standard output is in testdata/e2e/NAME.golden, written by hand.
// Golden syntax, line by line:
//   - a plain line must equal the output line;
//   - "≈TEXT" or "≈[PREFIX]TEXT": a paragraph re-wrapped by the comment
//     formatter. It matches the run of output lines that start with PREFIX
//     (default: the leading blanks of TEXT) and hold text after it; their words
//     must be TEXT's words. Line breaking is the formatter's business (and its
//     tests'); these tests check what doc puts around it.
//   - a first line "#subsequence" makes the remaining lines a subsequence to
//     find in order; "#absent LINE" lines name lines that must not occur.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cmd/doc/test_util.h"
#include "platform/base/exec.h"
#include "platform/base/utf8.h"

namespace {

namespace fs = std::filesystem;

const std::string goroot = GO_ROOT_FOR_TESTS;

// The fixture trees, made once per test program under TEST_TMP.
struct Fixture {
  std::string root, gopath;

  Fixture() {
    root = doc::testing::TempDir("doc_e2e");
    gopath = root + "/gopath";
    std::string src = gopath + "/src";
    doc::testing::WriteFile(
        src + "/cur/cur.go",
        "// Package cur is the working directory's package.\n"
        "package cur\n\n"
        "// Answer is the answer.\nconst Answer = 42\n\n"
        "// Greeting is a variable.\nvar Greeting = \"hi\"\n\n"
        "// Reader reads.\ntype Reader struct {\n\tR int\n\tr int\n}\n\n"
        "// NewReader makes a Reader.\nfunc NewReader() *Reader { return nil }\n\n"
        "func (r *Reader) Read() int { return r.R }\n\n"
        "// F does nothing.\nfunc F() {}\n\n"
        "// BUG(me): F does nothing.\n");
    doc::testing::WriteFile(src + "/other/json/json.go",
                            "// Package json is another json.\npackage json\n\n// Other is not in "
                            "encoding/json.\nfunc Other() {}\n");
    doc::testing::WriteFile(
        src + "/hello/main.go",
        "// Hello greets.\npackage main\n\n// Greeting is printed.\nconst Greeting = "
        "\"hello\"\n\nfunc main() {}\n");
    doc::testing::WriteFile(src + "/imp/imp.go",
                            "// Package imp has an import comment.\npackage imp // import "
                            "\"example.org/imp\"\n\n// V is a value.\nvar V = 1\n");
    doc::testing::WriteFile(
        src + "/bad/bad.go",
        "// Package bad does not parse.\npackage bad\n\nfunc F() {\n\treturn (\n}\n");
    doc::testing::WriteFile(src + "/ex/x.v2/x.go", "package x\n\n// T is a type.\ntype T int\n");
    doc::testing::WriteFile(src + "/two/a.go", "package a\n");
    doc::testing::WriteFile(src + "/two/b.go", "package b\n");
    doc::testing::WriteFile(src + "/conflict/a.go", "package conflict // import \"x/a\"\n");
    doc::testing::WriteFile(src + "/conflict/b.go", "package conflict // import \"x/b\"\n");
    // Outside the code roots, so that no directory walk trips over it.
    doc::testing::WriteFile(root + "/locked/locked.go", "package locked\n");
    chmod((root + "/locked").c_str(), 0);

    // A module requiring example.com/dep through a local replacement.
    std::string dep =
        "// Package dep is a dependency.\npackage dep\n\n// Hello says hello.\nfunc Hello() string "
        "{ return \"hello\" }\n";
    std::string main =
        "// Package m is the main module.\npackage m\n\n// M is exported.\nconst M = 1\n";
    doc::testing::WriteFile(root + "/dep/go.mod", "module example.com/dep\n\ngo 1.19\n");
    doc::testing::WriteFile(root + "/dep/dep.go", dep);
    doc::testing::WriteFile(
        root + "/mod/go.mod",
        "module example.com/m\n\ngo 1.19\n\nrequire example.com/dep v0.1.0\n\nreplace "
        "example.com/dep => ../dep\n");
    doc::testing::WriteFile(root + "/mod/m.go", main);
    // The same module with the dependency vendored (and no replacement).
    doc::testing::WriteFile(root + "/vmod/go.mod",
                            "module example.com/m\n\ngo 1.19\n\nrequire example.com/dep v0.1.0\n");
    doc::testing::WriteFile(root + "/vmod/m.go", main);
    doc::testing::WriteFile(root + "/vmod/vendor/modules.txt",
                            "# example.com/dep v0.1.0\n## explicit\nexample.com/dep\n");
    doc::testing::WriteFile(root + "/vmod/vendor/example.com/dep/dep.go", dep);
  }
};

const Fixture& fixture() {
  static const Fixture* f = new Fixture;
  return *f;
}

struct DocRun {
  std::string out, err;
  int status = 0;
};

enum class Mode { Workspace, Module, Vendor };

// Runs doc with args in dir (relative to the fixture root).
DocRun runDoc(Mode mode, const std::string& dir, const std::vector<std::string>& args,
              bool asNobody = false, const std::vector<std::string>& extraEnv = {}) {
  const Fixture& f = fixture();
  std::vector<std::string> env = {"GOROOT=" + goroot, "GOPATH=" + f.gopath, "GOPROXY=off",
                                  "GOWORK=off",       "GOFLAGS=",           "GO111MODULE=off"};
  if (mode == Mode::Module) {
    env[4] = "GOFLAGS=-mod=mod";
    env[5] = "GO111MODULE=on";
  } else if (mode == Mode::Vendor) {
    env[4] = "GOFLAGS=-mod=vendor";
    env[5] = "GO111MODULE=on";
  }
  for (const std::string& e : extraEnv) {
    std::string name = e.substr(0, e.find('=') + 1);
    auto it = std::find_if(env.begin(), env.end(),
                           [&](const std::string& have) { return have.rfind(name, 0) == 0; });
    if (it != env.end()) {
      *it = e;
    } else {
      env.push_back(e);
    }
  }
  const char* bin = getenv("BIN_DIR");
  base::exec::Cmd cmd;
  cmd.path = fs::absolute(std::string(bin ? bin : "../../build/bin") + "/doc").string();
  cmd.args = args;
  if (asNobody) {
    cmd.args.insert(cmd.args.begin(),
                    {"--reuid=65534", "--regid=65534", "--clear-groups", cmd.path});
    cmd.path = "setpriv";
  }
  cmd.env = base::exec::Environ(env);
  cmd.dir = f.root + "/" + dir;
  DocRun r;
  base::Status st = base::exec::Run(
      cmd, [&](std::string_view b) { r.out.append(b); },
      [&](std::string_view b) { r.err.append(b); });
  if (!st.ok()) {
    const std::string& m = st.message();
    r.status = m.rfind("exit status ", 0) == 0 ? std::atoi(m.c_str() + 12) : -1;
    if (r.status < 0) r.err += "[run: " + m + "]";
  }
  return r;
}

std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= s.size()) {
    size_t nl = s.find('\n', start);
    if (nl == std::string::npos) {
      lines.push_back(s.substr(start));
      break;
    }
    lines.push_back(s.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

std::vector<std::string> words(std::string_view s) {
  std::vector<std::string> w;
  std::istringstream in{std::string(s)};
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

std::string readGolden(const std::string& name) {
  std::ifstream in("testdata/e2e/" + name + ".golden");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// "" when actual matches the golden text, else a description.
std::string compareGolden(const std::string& actual, const std::string& golden) {
  std::vector<std::string> want = splitLines(golden);
  std::vector<std::string> got = splitLines(actual);
  if (!want.empty() && want[0] == "#subsequence") {
    size_t j = 0;
    for (size_t i = 1; i < want.size(); i++) {
      if (want[i].rfind("#absent ", 0) == 0) {
        std::string line = want[i].substr(8);
        for (auto& g : got) {
          if (g == line) return "unexpected line: " + line;
        }
        continue;
      }
      if (i + 1 == want.size() && want[i].empty()) break;  // the golden file's final newline
      while (j < got.size() && got[j] != want[i]) j++;
      if (j == got.size()) return "missing (in order): " + want[i];
      j++;
    }
    return "";
  }
  size_t j = 0;
  for (size_t i = 0; i < want.size(); i++) {
    const std::string& w = want[i];
    if (w.rfind("≈", 0) == 0) {
      std::string rest = w.substr(std::string("≈").size());
      std::string prefix;
      if (!rest.empty() && rest[0] == '[') {
        size_t close = rest.find(']');
        prefix = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
      } else {
        prefix = rest.substr(0, rest.find_first_not_of(' '));
      }
      std::vector<std::string> gotWords;
      size_t start = j;
      while (j < got.size() && got[j].rfind(prefix, 0) == 0 && got[j].size() > prefix.size() &&
             got[j][prefix.size()] != ' ' && got[j][prefix.size()] != '\t') {
        auto lw = words(std::string_view(got[j]).substr(prefix.size()));
        gotWords.insert(gotWords.end(), lw.begin(), lw.end());
        j++;
      }
      if (gotWords != words(rest)) {
        std::string text;
        for (size_t k = start; k < j; k++) text += got[k] + "\n";
        return "paragraph at output line " + std::to_string(start + 1) + " differs:\n" + text +
               "want:\n" + rest;
      }
      continue;
    }
    if (j >= got.size())
      return "output ends before golden line " + std::to_string(i + 1) + ": " + w;
    if (got[j] != w) {
      return "line " + std::to_string(j + 1) + ":\n  got:  " + got[j] + "\n  want: " + w;
    }
    j++;
  }
  if (j != got.size()) return "extra output from line " + std::to_string(j + 1) + ": " + got[j];
  return "";
}

struct Case {
  std::string name;  // golden file; "" when the output must be empty
  Mode mode;
  std::string dir;  // working directory, relative to the fixture root
  std::vector<std::string> args;
  int status;
  std::string err;  // expected standard error; "@" + path is replaced by the fixture root
};

std::string expand(std::string s) {
  const std::string& root = fixture().root;
  for (size_t at = s.find('@'); at != std::string::npos; at = s.find('@', at + root.size())) {
    s.replace(at, 1, root);
  }
  return s;
}

void check(const Case& c) {
  std::string joined;
  for (auto& a : c.args) joined += " " + a;
  DocRun r = runDoc(c.mode, c.dir, c.args);
  EXPECT_EQ(r.status, c.status) << "doc" << joined << "\nstderr: " << r.err;
  EXPECT_EQ(r.err, expand(c.err)) << "doc" << joined;
  if (c.name.empty()) {
    EXPECT_EQ(r.out, "") << "doc" << joined;
  } else {
    std::string diff = compareGolden(r.out, expand(readGolden(c.name)));
    EXPECT_EQ(diff, "") << "doc" << joined << " vs testdata/e2e/" << c.name
                        << ".golden\n--- output:\n"
                        << r.out;
  }
}

const char* const ws = "gopath/src/cur";

TEST(E2E, GoldenMatcher) {
  EXPECT_EQ(compareGolden("a\nb\n", "a\nb\n"), "");
  EXPECT_NE(compareGolden("a\nc\n", "a\nb\n"), "");
  EXPECT_EQ(compareGolden("x\n    one two\n    three\n\ny\n", "x\n≈    one two three\n\ny\n"), "");
  EXPECT_NE(compareGolden("x\n    one two\n\ny\n", "x\n≈    one two three\n\ny\n"), "");
  EXPECT_EQ(compareGolden("    // a b\n    // c\n    // \n", "≈[    // ]a b c\n    // \n"), "");
  EXPECT_EQ(compareGolden("a\nq\nb\nc\n", "#subsequence\na\nc\n#absent z\n"), "");
  EXPECT_NE(compareGolden("a\nz\nc\n", "#subsequence\na\nc\n#absent z\n"), "");
  EXPECT_NE(compareGolden("c\na\n", "#subsequence\na\nc\n"), "");
}

TEST(E2E, WorkspacePackages) {
  const Case cases[] = {
      {"cur", Mode::Workspace, ws, {}, 0, ""},
      {"cur_short", Mode::Workspace, ws, {"-short"}, 0, ""},
      {"all_cur", Mode::Workspace, ws, {"-all"}, 0, ""},
      {"json", Mode::Workspace, ws, {"json"}, 0, ""},
      {"short_io", Mode::Workspace, ws, {"-short", "io"}, 0, ""},
      {"all_fmt", Mode::Workspace, ws, {"-all", "fmt"}, 0, ""},
      {"hello", Mode::Workspace, ws, {"hello"}, 0, ""},
      {"cmd_hello", Mode::Workspace, ws, {"-cmd", "hello"}, 0, ""},
      {"imp", Mode::Workspace, ws, {"imp"}, 0, ""},
      {"other_json", Mode::Workspace, ws, {"../other/json"}, 0, ""},
      {"other_json", Mode::Workspace, ws, {"@/gopath/src/other/json"}, 0, ""},
      {"other_json", Mode::Workspace, "gopath/src/other/json", {"."}, 0, ""},
  };
  for (Case c : cases) {
    for (auto& a : c.args) a = expand(a);
    check(c);
  }
}

TEST(E2E, WorkspaceSymbols) {
  const Case cases[] = {
      {"json_decoder", Mode::Workspace, ws, {"json.Decoder"}, 0, ""},
      {"json_decoder", Mode::Workspace, ws, {"encoding/json", "Decoder"}, 0, ""},
      {"json_decoder", Mode::Workspace, ws, {"encoding/json.Decoder"}, 0, ""},
      {"json_decoder_decode", Mode::Workspace, ws, {"json.Decoder.Decode"}, 0, ""},
      {"json_decoder_decode", Mode::Workspace, ws, {"json.decoder.decode"}, 0, ""},
      {"src_strings_builder", Mode::Workspace, ws, {"-src", "strings.Builder"}, 0, ""},
      {"sync_mutex", Mode::Workspace, ws, {"sync.Mutex"}, 0, ""},
      {"u_sync_mutex", Mode::Workspace, ws, {"-u", "sync.Mutex"}, 0, ""},
      {"builtin_append", Mode::Workspace, ws, {"builtin", "append"}, 0, ""},
      {"time_weekday", Mode::Workspace, ws, {"time.Weekday"}, 0, ""},
      {"net_tcpconn", Mode::Workspace, ws, {"net.TCPConn"}, 0, ""},
      {"http_client_timeout", Mode::Workspace, ws, {"http.Client.Timeout"}, 0, ""},
      {"io_reader_read", Mode::Workspace, ws, {"io.Reader.Read"}, 0, ""},
      {"cur_reader", Mode::Workspace, ws, {"Reader"}, 0, ""},
      {"cur_reader", Mode::Workspace, ws, {"reader"}, 0, ""},
      {"other_json_other", Mode::Workspace, ws, {"json.Other"}, 0, ""},
  };
  for (const Case& c : cases) check(c);
}

TEST(E2E, WorkspaceFailures) {
  const Case cases[] = {
      {"",
       Mode::Workspace,
       ws,
       {"NotAType.x"},
       1,
       "doc: symbol NotAType is not a type in package cur installed in \"cur\"\n"},
      {"",
       Mode::Workspace,
       ws,
       {"json.NoSuch"},
       1,
       "doc: no symbol NoSuch in packages encoding/json, other/json\n"},
      // encoding/json has Decoder but not the method; the next candidate
      // has no type Decoder at all, which ends the run.
      {"",
       Mode::Workspace,
       ws,
       {"json.Decoder.NoSuch"},
       1,
       "doc: symbol Decoder is not a type in package json installed in \"other/json\"\n"},
      {"",
       Mode::Workspace,
       ws,
       {"encoding/json.Decoder.NoSuch"},
       1,
       "doc: no method or field Decoder.NoSuch in package encoding/json\n"},
      {"", Mode::Workspace, ws, {"nosuch", "X"}, 1, "doc: no such package: nosuch\n"},
      {"",
       Mode::Workspace,
       ws,
       {"-c", "json.decoder"},
       1,
       "doc: no symbol decoder in packages encoding/json, other/json\n"},
      {"", Mode::Workspace, ws, {"-c", "reader"}, 1, "doc: no symbol reader in package cur\n"},
      {"",
       Mode::Workspace,
       ws,
       {"no/such.Thing"},
       1,
       "doc: cannot find package \"no/such.Thing\" in any of:\n"
       "\t" +
           goroot +
           "/src/no/such.Thing (from $GOROOT)\n"
           "\t@/gopath/src/no/such.Thing (from $GOPATH)\n"},
      {"",
       Mode::Workspace,
       ws,
       {"../two"},
       1,
       "doc: found packages a (a.go) and b (b.go) in @/gopath/src/two\n"},
      {"",
       Mode::Workspace,
       ws,
       {"../conflict"},
       1,
       "doc: found import comments \"x/a\" in @/gopath/src/conflict/a.go and \"x/b\" in "
       "@/gopath/src/conflict/b.go\n"},
  };
  for (const Case& c : cases) check(c);
}

TEST(E2E, SyntaxError) {
  DocRun r = runDoc(Mode::Workspace, ws, {"bad"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  std::string prefix = "doc: " + fixture().gopath + "/src/bad/bad.go:6:1: ";
  EXPECT_EQ(r.err.substr(0, prefix.size()), prefix) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(E2E, UnreadableDirectory) {
  // Root reads a mode-000 directory: run doc as nobody (setpriv, from
  // util-linux) so that the listing fails.
  DocRun r = runDoc(Mode::Workspace, "", {"./locked"}, geteuid() == 0);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "");
  // Why the locator cannot list the directory.
  EXPECT_EQ(r.err, "doc: open " + fixture().root + "/locked: permission denied\n");
}

TEST(E2E, PackageErrorEndsTheRun) {
  // Two arguments: the package is found, the type is not; the error is
  // reported after the buffers are written, and no other package is tried.
  Case c{"", Mode::Workspace,
         ws, {"json", "NotAType.Foo"},
         1,  "doc: symbol NotAType is not a type in package json installed in \"encoding/json\"\n"};
  check(c);
}

TEST(E2E, Usage) {
  std::string usage =
      "Usage of [go] doc:\n"
      "\tgo doc\n"
      "\tgo doc <pkg>\n"
      "\tgo doc <sym>[.<methodOrField>]\n"
      "\tgo doc [<pkg>.]<sym>[.<methodOrField>]\n"
      "\tgo doc [<pkg>.][<sym>.]<methodOrField>\n"
      "\tgo doc <pkg> <sym>[.<methodOrField>]\n"
      "For more information run\n"
      "\tgo help doc\n\n"
      "Flags:\n"
      "  -all\n"
      "    \tshow all documentation for package\n"
      "  -c\tsymbol matching honors case (paths not affected)\n"
      "  -cmd\n"
      "    \tshow symbols with package docs even if package is a command\n"
      "  -short\n"
      "    \tone-line representation for each symbol\n"
      "  -src\n"
      "    \tshow source code for symbol\n"
      "  -u\tshow unexported symbols as well as exported\n";
  const Case cases[] = {
      {"", Mode::Workspace, ws, {"-h"}, 2, usage},
      {"", Mode::Workspace, ws, {"-help"}, 2, usage},
      {"", Mode::Workspace, ws, {"a", "b", "c"}, 2, usage},
      {"", Mode::Workspace, ws, {"cur.A.B.C"}, 2, "doc: too many periods in symbol\n" + usage},
  };
  for (const Case& c : cases) check(c);
  DocRun r = runDoc(Mode::Workspace, ws, {"-nosuchflag"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  ASSERT_GT(r.err.size(), usage.size());
  EXPECT_EQ(r.err.substr(r.err.size() - usage.size()), usage);
  EXPECT_NE(r.err.find("nosuchflag"), std::string::npos) << r.err;
}

TEST(E2E, ModuleMode) {
  const Case cases[] = {
      {"mod_main", Mode::Module, "mod", {}, 0, ""},
      {"mod_dep", Mode::Module, "mod", {"example.com/dep"}, 0, ""},
      {"mod_dep_hello", Mode::Module, "mod", {"example.com/dep.Hello"}, 0, ""},
      {"mod_dep_hello", Mode::Module, "mod", {"dep.Hello"}, 0, ""},
      {"json_decoder", Mode::Module, "mod", {"json.Decoder"}, 0, ""},
      {"mod_dep", Mode::Vendor, "vmod", {"example.com/dep"}, 0, ""},
      {"mod_dep_hello", Mode::Vendor, "vmod", {"dep.Hello"}, 0, ""},
      {"mod_main", Mode::Vendor, "vmod", {}, 0, ""},
  };
  for (const Case& c : cases) check(c);
}

// Module mode names a package found by directory by its directory, as the
// locator gives "." for it; the clause still comes from the code roots.
TEST(E2E, ModuleModeErrorTexts) {
  const Case cases[] = {
      {"", Mode::Module, "mod", {"Nope"}, 1, "doc: no symbol Nope in package @/mod\n"},
      {"",
       Mode::Module,
       "mod",
       {"Nope.X"},
       1,
       "doc: symbol Nope is not a type in package m installed in \".\"\n"},
      {"", Mode::Module, "mod", {"dep.Nope"}, 1, "doc: no symbol Nope in package @/dep\n"},
      {"",
       Mode::Vendor,
       "vmod",
       {"dep.Nope"},
       1,
       "doc: no symbol Nope in package @/vmod/vendor/example.com/dep\n"},
      {"", Mode::Vendor, "vmod", {"Nope"}, 1, "doc: no symbol Nope in package @/vmod\n"},
      // By import path: the path.
      {"",
       Mode::Module,
       "mod",
       {"example.com/dep.Nope"},
       1,
       "doc: no symbol Nope in package example.com/dep\n"},
  };
  for (const Case& c : cases) check(c);
}

// A package in a gopkg.in style name.vN directory that lacks the symbol: the
// retries end, every package tried once.
TEST(E2E, RetriesEnd) {
  const Case cases[] = {
      {"", Mode::Workspace, ws, {"x.v2.Nope"}, 1, "doc: no symbol Nope in package ex/x.v2\n"},
      {"", Mode::Workspace, "gopath", {"x.v2.Nope"}, 1, "doc: no symbol Nope in package ex/x.v2\n"},
      {"",
       Mode::Workspace,
       ws,
       {"x.v2.T.Nope"},
       1,
       "doc: no method or field T.Nope in package ex/x.v2\n"},
  };
  for (const Case& c : cases) check(c);
}

TEST(E2E, GoCommandOfGoroot) {
  // No go on PATH: GOROOT/bin/go answers, and the module is seen as one.
  DocRun r = runDoc(Mode::Module, "mod", {}, false, {"PATH=/nonexistent"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(compareGolden(r.out, expand(readGolden("mod_main"))), "") << r.out;
}

TEST(E2E, FailingGoCommandIsReported) {
  // A go command that fails is an error, never taken for GOPATH mode.
  std::string root = doc::testing::TempDir("doc_e2e_badgo");
  fs::create_directories(root + "/bin");
  std::ofstream(root + "/bin/go") << "#!/bin/sh\necho 'go: broken' >&2\nexit 1\n";
  fs::permissions(root + "/bin/go", fs::perms::owner_all);
  DocRun r = runDoc(Mode::Module, "mod", {}, false, {"GOROOT=" + root, "PATH=/nonexistent"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "doc: go env GOMOD: exit status 1: go: broken\n");
  r = runDoc(Mode::Module, "mod", {}, false, {"GOROOT=/nonexistent", "PATH=/nonexistent"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "doc: go env GOMOD: exec: \"go\": executable file not found in $PATH\n");
}

// With GO111MODULE=off doc looks its arguments up while the go command is
// asked, on the roots of workspace mode; what it reports is still what the go
// command's answer gives: its failure alone, or the lookup in the mode it
// names, with nothing from the guessed lookup.
TEST(E2E, WorkspaceGuessYieldsToTheGoCommand) {
  std::string root = doc::testing::TempDir("doc_e2e_guess");
  fs::create_directories(root + "/broken/bin");
  std::ofstream(root + "/broken/bin/go") << "#!/bin/sh\necho 'go: broken' >&2\nexit 1\n";
  fs::permissions(root + "/broken/bin/go", fs::perms::owner_all);
  // Modules on without a main module: only the installation's roots, which
  // here hold nothing, so the workspace's packages are not found.
  fs::create_directories(root + "/modules/bin");
  fs::create_directories(root + "/modules/src");
  std::ofstream(root + "/modules/bin/go") << "#!/bin/sh\necho /dev/null\n";
  fs::permissions(root + "/modules/bin/go", fs::perms::owner_all);

  for (const std::vector<std::string>& args : {std::vector<std::string>{"imp"},
                                               {"imp.V"},
                                               {"-all", "imp"},
                                               {"-u", "nosuch"},
                                               {"-badflag"}}) {
    std::string what = ::testing::PrintToString(args);
    DocRun r = runDoc(Mode::Workspace, "", args, false,
                      {"GOROOT=" + root + "/broken", "PATH=/nonexistent"});
    EXPECT_EQ(r.status, 1) << what;
    EXPECT_EQ(r.out, "") << what;
    EXPECT_EQ(r.err, "doc: go env GOMOD: exit status 1: go: broken\n") << what;

    // The same go command with modules left to it gives what must be seen.
    std::vector<std::string> env = {"GOROOT=" + root + "/modules", "PATH=/nonexistent"};
    DocRun off = runDoc(Mode::Workspace, "", args, false, env);
    env.push_back("GO111MODULE=");
    DocRun plain = runDoc(Mode::Workspace, "", args, false, env);
    EXPECT_NE(plain.status, 0) << what;
    EXPECT_EQ(off.status, plain.status) << what;
    EXPECT_EQ(off.out, plain.out) << what;
    EXPECT_EQ(off.err, plain.err) << what;
  }
  // The guess holds: the workspace's package is found, and the walk's log
  // lines, held till the answer came, come out before the failure.
  DocRun r = runDoc(Mode::Workspace, "", {"imp.V"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("package imp // import \"example.org/imp\"\n", 0), 0u) << r.out;
  std::string missing = root + "/missing";
  r = runDoc(Mode::Workspace, "", {"nosuch.X"}, false,
             {"GOPATH=" + fixture().gopath + ":" + missing});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  std::string logged = "doc: open " + missing + "/src: no such file or directory\n";
  EXPECT_EQ(r.err.substr(0, logged.size()), logged) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
}

}  // namespace
