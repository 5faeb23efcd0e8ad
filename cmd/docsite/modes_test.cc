// The program end to end in each kind of workspace doc supports: a plain
// GOPATH, a module, a vendored module and a directory outside any module;
// the roots come from the go command as doc finds them. Each run exports a
// few packages (-out) and the tree written is checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cmd/docsite/test_util.h"
#include "platform/base/exec.h"

namespace docsite {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

struct RunResult {
  bool ok = false;
  std::string stderrText;
};

// docsite ARGS in dir, with the environment of a machine offline: no proxy,
// an empty module cache, the given GO111MODULE and GOPATH.
RunResult docsite(const std::string& dir, std::vector<std::string> args,
                  const std::string& go111module, const std::string& gopath) {
  const char* bin = std::getenv("BIN_DIR");
  base::exec::Cmd cmd;
  cmd.path = std::string(bin ? bin : "../../build/bin") + "/docsite";
  cmd.args = std::move(args);
  cmd.dir = dir;
  std::vector<std::string> env;
  for (char** e = environ; *e; e++) {
    std::string_view v = *e;
    if (v.rfind("GO", 0) == 0) continue;  // GOFLAGS, GOPATH, GO111MODULE, ... of the caller
    env.emplace_back(v);
  }
  env.push_back("GOROOT=" + testing::gorootForTests());
  env.push_back("GOPATH=" + gopath);
  env.push_back("GOPROXY=off");
  env.push_back("GOFLAGS=");
  env.push_back("GOTOOLCHAIN=local");
  if (!go111module.empty()) env.push_back("GO111MODULE=" + go111module);
  cmd.env = env;
  RunResult run;
  auto out = base::exec::Output(cmd, [&](std::string_view s) { run.stderrText += s; });
  run.ok = out.ok();
  return run;
}

TEST(Modes, PlainGopath) {
  std::string work = testing::scratchDir("mode_gopath");
  RunResult r = docsite(work, {"-out", work + "/out", "example.com/demo/...", "fmt"}, "off",
                        testing::fixtureGopath());
  ASSERT_TRUE(r.ok) << r.stderrText;
  EXPECT_TRUE(fs::exists(work + "/out/pkg/example.com/demo/index.html"));
  EXPECT_TRUE(fs::exists(work + "/out/pkg/example.com/demo/cmd/tool/index.html"));
  EXPECT_TRUE(fs::exists(work + "/out/pkg/fmt/index.html"));
  std::string index = testing::readFile(work + "/out/index.html");
  EXPECT_NE(index.find("GOPATH " + testing::fixtureGopath()), std::string::npos);
  // A pattern relative to the current directory names the packages below it.
  RunResult rel = docsite(testing::fixtureGopath() + "/src/example.com/demo",
                          {"-out", work + "/rel", "./..."}, "off", testing::fixtureGopath());
  ASSERT_TRUE(rel.ok) << rel.stderrText;
  EXPECT_TRUE(fs::exists(work + "/rel/pkg/example.com/demo/cmd/tool/index.html"));
  EXPECT_FALSE(fs::exists(work + "/rel/pkg/example.com/hostile/index.html"));
}

TEST(Modes, ModuleWithItsPackages) {
  std::string work = testing::scratchDir("mode_module");
  write(work + "/m/go.mod", "module example.com/m\n\ngo 1.19\n");
  write(work + "/m/m.go",
        "// Package m is the main module.\npackage m\n\n// F is f.\nfunc F() {}\n");
  write(work + "/m/sub/sub.go", "// Package sub is below it.\npackage sub\n");
  write(work + "/m/nested/go.mod", "module example.com/nested\n\ngo 1.19\n");
  write(work + "/m/nested/n.go", "package nested\n");
  RunResult r =
      docsite(work + "/m", {"-out", work + "/out", "example.com/...", "fmt"}, "", work + "/gopath");
  ASSERT_TRUE(r.ok) << r.stderrText;
  EXPECT_TRUE(fs::exists(work + "/out/pkg/example.com/m/index.html"));
  EXPECT_TRUE(fs::exists(work + "/out/pkg/example.com/m/sub/index.html"));
  EXPECT_FALSE(fs::exists(work + "/out/pkg/example.com/m/nested/index.html"));
  EXPECT_TRUE(fs::exists(work + "/out/pkg/fmt/index.html"));
  std::string index = testing::readFile(work + "/out/index.html");
  EXPECT_NE(index.find("Main module example.com/m"), std::string::npos) << index.substr(0, 2000);
  std::string page = testing::readFile(work + "/out/pkg/example.com/m/index.html");
  EXPECT_NE(page.find("<pre class=\"code\">func F()</pre>"), std::string::npos);
}

TEST(Modes, VendoredModule) {
  std::string work = testing::scratchDir("mode_vendor");
  write(work + "/m/go.mod", "module example.com/m\n\ngo 1.19\n\nrequire example.com/dep v1.0.0\n");
  write(work + "/m/m.go", "package m\n\nimport _ \"example.com/dep\"\n");
  write(work + "/m/vendor/modules.txt", "# example.com/dep v1.0.0\n## explicit\nexample.com/dep\n");
  write(work + "/m/vendor/example.com/dep/dep.go", "// Package dep is vendored.\npackage dep\n");
  RunResult r =
      docsite(work + "/m", {"-out", work + "/out", "example.com/..."}, "", work + "/gopath");
  ASSERT_TRUE(r.ok) << r.stderrText;
  EXPECT_TRUE(fs::exists(work + "/out/pkg/example.com/dep/index.html"));
  EXPECT_TRUE(fs::exists(work + "/out/pkg/example.com/m/index.html"));
  std::string index = testing::readFile(work + "/out/index.html");
  EXPECT_NE(index.find("Vendored packages"), std::string::npos) << index.substr(0, 2000);
  EXPECT_NE(index.find("Package dep is vendored."), std::string::npos);
}

TEST(Modes, OutsideAnyModule) {
  std::string work = testing::scratchDir("mode_none");
  RunResult r = docsite(work, {"-out", work + "/out", "container/..."}, "", work + "/gopath");
  ASSERT_TRUE(r.ok) << r.stderrText;
  EXPECT_TRUE(fs::exists(work + "/out/pkg/container/list/index.html"));
  EXPECT_TRUE(fs::exists(work + "/out/src/container/list/list.go.html"));
}

TEST(Modes, FailingPackagesNamedAndNoMatch) {
  std::string work = testing::scratchDir("mode_fail");
  RunResult r =
      docsite(work, {"-out", work + "/out", "example.com/..."}, "off", testing::fixtureGopath());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.stderrText.find("docsite: example.com/broken: "), std::string::npos) << r.stderrText;
  RunResult none =
      docsite(work, {"-out", work + "/out2", "no/such/..."}, "off", testing::fixtureGopath());
  EXPECT_FALSE(none.ok);
  EXPECT_NE(none.stderrText.find("no package matches"), std::string::npos) << none.stderrText;
  RunResult usage = docsite(work, {"fmt"}, "off", testing::fixtureGopath());
  EXPECT_FALSE(usage.ok);
}

}  // namespace
}  // namespace docsite
