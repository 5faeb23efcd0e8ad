// The code roots: a stand-in go command (testdata/fakego/go) answering each
// query from environment variables and logging its argument words, then the
// installed go command on a module with a local dependency, vendored or not.
#include "platform/go/build/code_roots.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/exec.h"
#include "platform/go/build/code_roots_internal.h"
#include "platform/go/build/golist_testing.h"

namespace go::build {

void PrintTo(const CodeRoot& d, std::ostream* os) {
  *os << "{\"" << d.importPath << "\", \"" << d.dir << "\", " << (d.inModule ? "true" : "false")
      << "}";
}

namespace {

namespace fs = std::filesystem;

// Sets (or, with nullopt, unsets) environment variables for one scope.
class EnvScope {
 public:
  EnvScope(std::initializer_list<std::pair<std::string, std::optional<std::string>>> vars) {
    for (const auto& [name, value] : vars) set(name, value);
  }
  void set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  ~EnvScope() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A fresh directory for one test, its real path.
std::string freshDir(const std::string& name) {
  fs::path dir = testing::TempDir("code_roots_test", name + "_" + std::to_string(getpid()));
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  fs::create_directories(dir);
  return fs::canonical(dir).string();
}

void writeFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
}

// Collects what file descriptor 2 receives during its lifetime.
class CaptureStderr {
 public:
  CaptureStderr() : path_(freshDir("stderr") + "/err") {
    std::fflush(stderr);
    saved_ = dup(2);
    int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
  }
  std::string finish() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      dup2(saved_, 2);
      close(saved_);
      saved_ = -1;
    }
    std::ifstream in(path_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  ~CaptureStderr() { finish(); }

 private:
  std::string path_;
  int saved_ = -1;
};

const std::string kMainTemplate =
    "{{.Path}}\n{{.Dir}}\n{{.GoVersion}}\n"
    "{{range context.ReleaseTags}}{{if eq . \"go1.14\"}}{{.}}{{end}}{{end}}\n";
const std::vector<std::string> kEnvGomod{"env", "GOMOD"};
const std::vector<std::string> kEnvGoflags{"env", "GOFLAGS"};
const std::vector<std::string> kListMain{"list", "-m", "-f", kMainTemplate};
const std::vector<std::string> kListAll{"list", "-m", "-f={{.Path}}\t{{.Dir}}", "all"};

std::string fakeGoDir() {
  const char* src = std::getenv("SOURCE_ROOT");
  fs::path dir = src && *src ? fs::path(src) / "platform/go/build/testdata/fakego"
                             : fs::current_path() / "testdata/fakego";
  return fs::canonical(dir).string();
}

// The argument words of each run of the fake go, in order.
std::vector<std::vector<std::string>> readFakeGoLog(const std::string& path) {
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::vector<std::string>> runs;
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == '\037') {
      words.push_back(word);
      word.clear();
    } else if (c == '\036') {
      runs.push_back(words);
      words.clear();
    } else {
      word += c;
    }
  }
  return runs;
}

struct RootsCase {
  const char* name;
  std::vector<std::pair<std::string, std::optional<std::string>>> env;  // @MOD@, @GOROOT@ replaced
  bool vendorDir;  // the main module has a vendor directory
  bool modules;    // usingModules afterwards
  // The roots expected: the workspace roots; the two installation roots
  // alone (also when vendor mode has no main module); the installation roots
  // and then extra; the vendor directory of example.com/m (or of std), the
  // installation roots and the main module (not for std); none but an error.
  enum {
    kWorkspace,
    kInstallationOnly,
    kInstallationThen,
    kVendor,
    kVendorStd,
    kVendorNoMain,
    kError,
  } shape;
  std::vector<CodeRoot> extra;
  std::vector<std::vector<std::string>> runs;
  std::string stderrText;
  std::string error = "";  // with kError
};

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
    s.replace(at, from.size(), to);
  return s;
}

const char kMainLines[] = "example.com/m\n@MOD@\n1.19\ngo1.14\n";
const char kListAllOut[] =
    "example.com/m\t@MOD@\n"
    "example.com/dep\t/x/dep/./\n"
    "example.com/nosrc\t\n"
    "a line without a tab\n"
    "\n"
    "example.com/last\t/x/last";
const std::vector<CodeRoot> kListAllRoots{{"example.com/m", "@MOD@", true},
                                          {"example.com/dep", "/x/dep", true},
                                          {"example.com/last", "/x/last", true}};
const std::string kListStderr = "fakego: list -m\n";

// A main module with a vendor directory that is not used: the roots come from
// the module list.
RootsCase withVendorDirButModuleList(const char* name, const char* mainLines,
                                     const char* goflags = "") {
  return {name,
          {{"FAKEGO_GOMOD", "@MOD@/go.mod"},
           {"FAKEGO_MAIN", mainLines},
           {"FAKEGO_GOFLAGS", goflags},
           {"FAKEGO_ALL", kListAllOut}},
          true,
          true,
          RootsCase::kInstallationThen,
          kListAllRoots,
          {kEnvGomod, kListMain, kEnvGoflags, kListAll},
          kListStderr + kListStderr};
}

const std::vector<RootsCase> kRootsCases = {
    {"workspace",
     {{"FAKEGO_GOMOD", " \n"}},
     false,
     false,
     RootsCase::kWorkspace,
     {},
     {kEnvGomod},
     ""},
    {"no main module",
     {{"FAKEGO_GOMOD", "/dev/null\n"}},
     true,
     true,
     RootsCase::kInstallationOnly,
     {},
     {kEnvGomod},
     ""},
    {"failing env GOMOD is an error, not GOPATH mode",
     {{"FAKEGO_GOMOD", ""}, {"FAKEGO_GOMOD_STATUS", "1"}},
     false,
     false,
     RootsCase::kError,
     {},
     {kEnvGomod},
     "",
     "go env GOMOD: exit status 1: fakego: env GOMOD"},
    {"failing env GOFLAGS is an error",
     {{"FAKEGO_GOMOD", "@MOD@/go.mod"},
      {"FAKEGO_MAIN", kMainLines},
      {"FAKEGO_GOFLAGS_STATUS", "2"}},
     false,
     false,
     RootsCase::kError,
     {},
     {kEnvGomod, kListMain, kEnvGoflags},
     kListStderr,
     "go env GOFLAGS: exit status 2: fakego: env GOFLAGS"},
    {"module",
     {{"FAKEGO_GOMOD", "@MOD@/go.mod\n"}, {"FAKEGO_MAIN", kMainLines}, {"FAKEGO_ALL", kListAllOut}},
     false,
     true,
     RootsCase::kInstallationThen,
     kListAllRoots,
     {kEnvGomod, kListMain, kEnvGoflags, kListAll},
     kListStderr + kListStderr},
    {"list all failing keeps what it printed",
     {{"FAKEGO_GOMOD", "@MOD@/go.mod"},
      {"FAKEGO_MAIN", kMainLines},
      {"FAKEGO_ALL", "example.com/m\t@MOD@\n"},
      {"FAKEGO_ALL_STATUS", "1"}},
     false,
     true,
     RootsCase::kInstallationThen,
     {{"example.com/m", "@MOD@", true}},
     {kEnvGomod, kListMain, kEnvGoflags, kListAll},
     kListStderr + kListStderr},
    {"vendor by GOFLAGS, whatever the go version",
     {{"FAKEGO_GOMOD", "@MOD@/go.mod"},
      {"FAKEGO_MAIN", "example.com/m\n@MOD@\n1.13\n\n"},
      {"FAKEGO_GOFLAGS", " -modfile=other.mod -mod=vendor\n"}},
     false,
     true,
     RootsCase::kVendor,
     {},
     {kEnvGomod, kListMain, kEnvGoflags},
     kListStderr},
    {"vendor by directory and go 1.14",
     {{"FAKEGO_GOMOD", "@MOD@/go.mod"}, {"FAKEGO_MAIN", "example.com/m\n@MOD@\n1.14\ngo1.14\n"}},
     true,
     true,
     RootsCase::kVendor,
     {},
     {kEnvGomod, kListMain, kEnvGoflags},
     kListStderr},
    withVendorDirButModuleList("vendor directory with -mod=mod", kMainLines, "-mod=mod"),
    withVendorDirButModuleList("vendor directory with -mod readonly", kMainLines,
                               "-trimpath -mod readonly"),
    withVendorDirButModuleList("vendor directory, go 1.13", "example.com/m\n@MOD@\n1.13\ngo1.14\n"),
    withVendorDirButModuleList("vendor directory, go 1.14beta1 is no version",
                               "example.com/m\n@MOD@\n1.14beta1\ngo1.14\n"),
    withVendorDirButModuleList("vendor directory, no go version",
                               "example.com/m\n@MOD@\n\ngo1.14\n"),
    withVendorDirButModuleList("vendor directory, go command before 1.14",
                               "example.com/m\n@MOD@\n1.19\n\n"),
    {"vendor mode in std has no main-module root",
     {{"FAKEGO_GOMOD", "@GOROOT@/src/go.mod"},
      {"FAKEGO_MAIN", "std\n@GOROOT@/src\n1.19\ngo1.14\n"},
      {"FAKEGO_GOFLAGS", "-mod=vendor"}},
     false,
     true,
     RootsCase::kVendorStd,
     {},
     {kEnvGomod, kListMain, kEnvGoflags},
     kListStderr},
    {"list -m failing, vendor by GOFLAGS",
     {{"FAKEGO_GOMOD", "@MOD@/go.mod"},
      {"FAKEGO_MAIN_STATUS", "1"},
      {"FAKEGO_GOFLAGS", "-mod=vendor"}},
     false,
     true,
     RootsCase::kVendorNoMain,
     {},
     {kEnvGomod, kListMain, kEnvGoflags},
     kListStderr},
    {"list -m failing",
     {{"FAKEGO_GOMOD", "@MOD@/go.mod"},
      {"FAKEGO_MAIN", kMainLines},
      {"FAKEGO_MAIN_STATUS", "1"},
      {"FAKEGO_ALL", kListAllOut}},
     true,
     true,
     RootsCase::kInstallationThen,
     kListAllRoots,
     {kEnvGomod, kListMain, kEnvGoflags, kListAll},
     kListStderr + kListStderr},
    {"list -m printing three lines",
     {{"FAKEGO_GOMOD", "@MOD@/go.mod"},
      {"FAKEGO_MAIN", "example.com/m\n@MOD@\n1.19\n"},
      {"FAKEGO_ALL", kListAllOut}},
     false,
     true,
     RootsCase::kInstallationOnly,
     {},
     {kEnvGomod, kListMain},
     kListStderr},
    {"list -m with a malformed answer",
     {{"FAKEGO_GOMOD", "@MOD@/go.mod"}, {"FAKEGO_MAIN", "a\n\"b\"\tc\n"}},
     false,
     true,
     RootsCase::kInstallationOnly,
     {},
     {kEnvGomod, kListMain},
     kListStderr},
};

TEST(CodeRoots, FakeGoCommand) {
  ASSERT_EQ(kMainTemplate.size(), 103u);
  // The installation and workspace roots come from GOROOT and GOPATH; the
  // go command from PATH, as /fake/root/bin/go does not exist.
  Context ctx;
  ctx.goroot = "/fake/root/";
  ctx.gopath = "/gp1::/gp2/./";
  EnvScope goroot{{"GOROOT", "/fake/root/"}};
  const std::string root = "/fake/root";
  const std::vector<CodeRoot> installation{{"", "/fake/root/src", true},
                                           {"cmd", "/fake/root/src/cmd", true}};
  const std::vector<CodeRoot> workspace{{"", "/fake/root/src", false},
                                        {"", "/gp1/src", false},
                                        {"", "src", false},
                                        {"", "/gp2/src", false}};
  EXPECT_THAT(SplitGopath(ctx), ::testing::ElementsAre("/gp1", "", "/gp2/./"));

  for (const RootsCase& c : kRootsCases) {
    SCOPED_TRACE(c.name);
    std::string tmp = freshDir("roots");
    std::string mod = tmp + "/m";
    fs::create_directories(c.vendorDir ? mod + "/vendor" : mod);
    std::string logPath = tmp + "/go.log";
    auto subst = [&](std::string s) {
      return replaceAll(replaceAll(s, "@MOD@", mod), "@GOROOT@", root);
    };

    EnvScope env{{"PATH", fakeGoDir()},  {"FAKEGO_LOG", logPath},
                 {"FAKEGO_GOMOD", ""},   {"FAKEGO_GOMOD_STATUS", ""},
                 {"FAKEGO_GOFLAGS", ""}, {"FAKEGO_GOFLAGS_STATUS", ""},
                 {"FAKEGO_MAIN", ""},    {"FAKEGO_MAIN_STATUS", ""},
                 {"FAKEGO_ALL", ""},     {"FAKEGO_ALL_STATUS", ""}};
    for (const auto& [name, value] : c.env)
      env.set(name, value ? std::optional(subst(*value)) : value);
    CaptureStderr err;
    base::Result<CodeRoots> got = FindCodeRoots(ctx, tmp);
    std::string errText = err.finish();
    EXPECT_THAT(readFakeGoLog(logPath), ::testing::ElementsAreArray(c.runs));
    EXPECT_EQ(errText, c.stderrText);
    if (c.shape == RootsCase::kError) {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.status().message(), c.error);
      continue;
    }
    ASSERT_TRUE(got.ok()) << got.status().message();

    std::vector<CodeRoot> want;
    switch (c.shape) {
      case RootsCase::kWorkspace:
        want = workspace;
        break;
      case RootsCase::kInstallationOnly:
      case RootsCase::kVendorNoMain:
        want = installation;
        break;
      case RootsCase::kInstallationThen:
        want = installation;
        for (CodeRoot d : c.extra) {
          d.dir = subst(d.dir);
          want.push_back(d);
        }
        break;
      case RootsCase::kVendor:
        want = {{"", mod + "/vendor", false}};
        want.insert(want.end(), installation.begin(), installation.end());
        want.push_back({"example.com/m", mod, true});
        EXPECT_EQ(got->vendorDir, mod + "/vendor");
        break;
      case RootsCase::kVendorStd:
        want = {{"", root + "/src/vendor", false}};
        want.insert(want.end(), installation.begin(), installation.end());
        break;
      case RootsCase::kError:
        break;
    }
    EXPECT_THAT(got->roots, ::testing::ElementsAreArray(want));
    EXPECT_EQ(got->usingModules, c.modules);
    EXPECT_EQ(got->vendor, c.shape == RootsCase::kVendor || c.shape == RootsCase::kVendorStd ||
                               c.shape == RootsCase::kVendorNoMain);
  }
}

TEST(CodeRoots, MissingGoCommandIsAnError) {
  std::string empty = freshDir("nogo");
  EnvScope env{{"PATH", empty}, {"GOROOT", "/fake/root"}};
  Context ctx;
  ctx.goroot = "/fake/root";
  ctx.gopath = "/gp";
  auto got = FindCodeRoots(ctx);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.status().message(),
            "go env GOMOD: exec: \"go\": executable file not found in $PATH");
}

TEST(CodeRoots, GoOfGorootWithoutPath) {
  // No go on PATH: GOROOT/bin/go answers, here in module mode without a
  // main module.
  std::string root =
      testing::FakeGoRoot("code_roots_test", "gorootgo_" + std::to_string(getpid()),
                          "[ \"$1 $2\" = \"env GOMOD\" ] && { echo /dev/null; exit 0; }\nexit 1\n");
  EnvScope env{{"PATH", freshDir("emptypath")}, {"GOROOT", root}};
  Context ctx;
  ctx.goroot = root;
  auto got = FindCodeRoots(ctx);
  ASSERT_TRUE(got.ok()) << got.status().message();
  EXPECT_TRUE(got->usingModules);
  EXPECT_THAT(got->roots, ::testing::ElementsAre(CodeRoot{"", root + "/src", true},
                                                 CodeRoot{"cmd", root + "/src/cmd", true}));
}

TEST(CodeRoots, ModFlagSetting) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", ""},
      {"-mod=vendor", "vendor"},
      {"-trimpath -mod readonly", "readonly"},
      {"-modfile=x.mod -mod=mod", "mod"},
      {"-mod=mod -mod=vendor", "mod"},
      {"--mod=vendor,x", "vendor"},
      {"-mod==vendor -mod=a_B9", "a_B9"},
      {"-mod=", ""},
      {"-mod", ""},
      {"-mod\tvendor", ""},
      {"-mod=\xc3\xa9", ""},
      {"-MOD=vendor", ""},
  };
  for (const auto& [goflags, want] : cases)
    EXPECT_EQ(internal::ModFlagSetting(goflags), want) << goflags;
}

TEST(CodeRoots, LocatorContextHoldsTheModules) {
  Context ctx;
  ctx.goroot = "/r";
  CodeRoots gopath;
  gopath.roots = {{"", "/r/src", false}, {"", "/gp/src", false}};
  Context c = LocatorContext(ctx, gopath);
  EXPECT_FALSE(c.moduleMode);
  EXPECT_TRUE(c.modules.empty());

  CodeRoots vendored;
  vendored.usingModules = true;
  vendored.roots = {{"", "/m/vendor", false},
                    {"", "/r/src", true},
                    {"cmd", "/r/src/cmd", true},
                    {"example.com/m", "/m", true}};
  c = LocatorContext(ctx, vendored);
  EXPECT_TRUE(c.moduleMode);
  EXPECT_EQ(c.vendorDir, "/m/vendor");
  ASSERT_EQ(c.modules.size(), 2u);
  EXPECT_EQ(c.modules[0].path, "cmd");
  EXPECT_EQ(c.modules[1].path, "example.com/m");
  EXPECT_EQ(c.modules[1].dir, "/m");
}

// The installed go command, in a module with a local dependency.
class RealGo : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp = freshDir("realgo");
    mod = tmp + "/m";
    dep = tmp + "/dep";
    writeFile(mod + "/go.mod",
              "module example.com/m\n\ngo 1.19\n\nrequire example.com/dep v0.0.0\n\n"
              "replace example.com/dep => ../dep\n");
    writeFile(mod + "/m.go", "package m\n\nimport _ \"example.com/dep\"\n");
    writeFile(dep + "/go.mod", "module example.com/dep\n\ngo 1.19\n");
    writeFile(dep + "/dep.go", "package dep\n");
  }

  std::string tmp, mod, dep;
};

TEST_F(RealGo, ModuleRootsIncludeTheDependency) {
  EnvScope env{
      {"GOFLAGS", "-mod=mod"}, {"GOPROXY", "off"}, {"GOWORK", "off"}, {"GO111MODULE", "on"}};
  Context ctx = DefaultContext();
  auto roots = FindCodeRoots(ctx, mod);
  ASSERT_TRUE(roots.ok()) << roots.status().message();
  EXPECT_TRUE(roots->usingModules);
  EXPECT_FALSE(roots->vendor);
  ASSERT_TRUE(roots->mainModule);
  EXPECT_EQ(roots->mainModule->path, "example.com/m");
  EXPECT_EQ(roots->mainModule->dir, mod);
  EXPECT_EQ(roots->mainModule->goVersion, "1.19");
  EXPECT_THAT(roots->roots, ::testing::ElementsAre(CodeRoot{"", ctx.goroot + "/src", true},
                                                   CodeRoot{"cmd", ctx.goroot + "/src/cmd", true},
                                                   CodeRoot{"example.com/m", mod, true},
                                                   CodeRoot{"example.com/dep", dep, true}));
}

TEST_F(RealGo, VendoredModuleSearchesTheVendorDirectoryFirst) {
  writeFile(mod + "/vendor/modules.txt",
            "# example.com/dep v0.0.0 => ../dep\n## explicit; go 1.19\nexample.com/dep\n"
            "# example.com/dep => ../dep\n");
  writeFile(mod + "/vendor/example.com/dep/dep.go", "package dep\n");
  EnvScope env{
      {"GOFLAGS", std::nullopt}, {"GOPROXY", "off"}, {"GOWORK", "off"}, {"GO111MODULE", "on"}};
  Context ctx = DefaultContext();
  auto roots = FindCodeRoots(ctx, mod);
  ASSERT_TRUE(roots.ok()) << roots.status().message();
  EXPECT_TRUE(roots->vendor);
  EXPECT_THAT(roots->roots, ::testing::ElementsAre(CodeRoot{"", mod + "/vendor", false},
                                                   CodeRoot{"", ctx.goroot + "/src", true},
                                                   CodeRoot{"cmd", ctx.goroot + "/src/cmd", true},
                                                   CodeRoot{"example.com/m", mod, true}));
}

TEST_F(RealGo, GopathMode) {
  EnvScope env{{"GO111MODULE", "off"}, {"GOPATH", "/gp1:/gp2"}};
  Context ctx = DefaultContext();
  auto roots = FindCodeRoots(ctx, mod);
  ASSERT_TRUE(roots.ok()) << roots.status().message();
  EXPECT_FALSE(roots->usingModules);
  EXPECT_THAT(roots->roots, ::testing::ElementsAre(CodeRoot{"", ctx.goroot + "/src", false},
                                                   CodeRoot{"", "/gp1/src", false},
                                                   CodeRoot{"", "/gp2/src", false}));
}

}  // namespace
}  // namespace go::build
