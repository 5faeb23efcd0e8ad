// The go list runner on stand-in go commands and the real one, and the
// stream decoder on the fields the listed checker keeps.
#include "platform/go/build/golist.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/go/build/golist_testing.h"

namespace go::build {
namespace {

using testing::ScopedEnv;

std::string fakeRoot(const std::string& name, const std::string& script) {
  return testing::FakeGoRoot("golist_test", name, script);
}

TEST(GoList, FindsTheGoCommand) {
  const std::string root = fakeRoot("find", "exit 0\n");
  EXPECT_EQ(GoCommandFor(root), root + "/bin/go");
  EXPECT_EQ(GoCommandFor(root + "/"), root + "/bin/go");
  EXPECT_EQ(GoCommandFor("/no/such/root"), "go");
  EXPECT_EQ(GoCommandFor(""), "go");
  ScopedEnv env("GOROOT", "/no/such/root");
  EXPECT_EQ(InstallRoot(), "/no/such/root");
  EXPECT_EQ(GoCommand(), "go");
  ScopedEnv unset("GOROOT", "");
  EXPECT_FALSE(InstallRoot().empty());
}

TEST(GoList, EnvironmentReplacesTheTargetVariables) {
  ScopedEnv goos("GOOS", "plan9");
  ScopedEnv keep("GOLIST_TEST_KEEP", "yes");
  std::vector<std::string> env = GoListEnv({"windows", "386", true}, {"GOMAXPROCS=1"});
  auto count = [&](std::string_view prefix) {
    return std::count_if(env.begin(), env.end(),
                         [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  };
  EXPECT_EQ(count("GOOS="), 1);
  EXPECT_EQ(count("GOOS=windows"), 1);
  EXPECT_EQ(count("GOARCH=386"), 1);
  EXPECT_EQ(count("CGO_ENABLED=1"), 1);
  EXPECT_EQ(count("GOMAXPROCS=1"), 1);
  EXPECT_EQ(count("GOLIST_TEST_KEEP=yes"), 1);
}

TEST(GoList, RunGoStandardErrorModes) {
  ScopedEnv env("GOROOT", fakeRoot("modes", "echo \"out $*\"; echo err >&2; exit 4\n"));
  struct Case {
    GoStderr mode;
    std::string output, errors;
  } cases[] = {
      {GoStderr::kKept, "out env X\n", "err\n"},
      {GoStderr::kJoined, "out env X\nerr\n", ""},
      {GoStderr::kDropped, "out env X\n", ""},
  };
  for (const Case& c : cases) {
    GoRequest req;
    req.args = {"env", "X"};
    req.stderrMode = c.mode;
    GoOutput out = RunGo(req);
    EXPECT_EQ(out.run.String(), "exit status 4");
    EXPECT_EQ(out.output, c.output);
    EXPECT_EQ(out.errors, c.errors);
  }
  // The working directory and the environment given.
  ScopedEnv pwd("GOROOT", fakeRoot("dir", "pwd; echo \"$GOLIST_TEST_VAR\"\n"));
  GoRequest req;
  req.dir = "/";
  req.env = std::vector<std::string>{"GOLIST_TEST_VAR=given"};
  GoOutput out = RunGo(req);
  EXPECT_TRUE(out.run.ok()) << out.run.message();
  EXPECT_EQ(out.output, "/\ngiven\n");
}

TEST(GoList, RunHonoursTheExitStatus) {
  struct Case {
    std::string name, script;
    bool join;
    std::string run, output, errors;
  } cases[] = {
      {"ok", "printf '%s %s %s|%s' \"$GOOS\" \"$GOARCH\" \"$CGO_ENABLED\" \"$*\"\n", false, "<nil>",
       "netbsd arm64 0|list -e std", ""},
      {"printed then failed", "echo '{}'; echo 'bad pattern' >&2; exit 1\n", false, "exit status 1",
       "{}\n", "bad pattern\n"},
      {"joined", "echo out; echo err >&2; exit 3\n", true, "exit status 3", "out\nerr\n", ""},
      {"killed", "echo partial; kill -KILL $$\n", false, "signal: killed", "partial\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv env("GOROOT", fakeRoot(c.name, c.script));
    GoListRequest req;
    req.target = {"netbsd", "arm64", false};
    req.args = {"-e", "std"};
    req.joinStderr = c.join;
    GoListOutput out = RunGoList(req);
    EXPECT_EQ(out.run.String(), c.run);
    EXPECT_EQ(out.output, c.output);
    EXPECT_EQ(out.errors, c.errors);
    EXPECT_FALSE(out.tooLarge);
  }
  ScopedEnv env("GOROOT", fakeRoot("large", "printf '0123456789'\n"));
  GoListRequest req;
  req.maxOutput = 4;
  GoListOutput out = RunGoList(req);
  EXPECT_TRUE(out.run.ok());
  EXPECT_TRUE(out.tooLarge);
  EXPECT_LE(out.output.size(), 4u);
}

constexpr uint32_t kAll = kImportPath | kDir | kName | kGoFiles | kCgoFiles | kImports |
                          kImportMap | kDepOnly | kStandard | kError;

TEST(GoList, DecodesTheCheckerFields) {
  base::Result<std::vector<GoListPackage>> got = DecodeGoList(
      R"({"ImportPath": "net", "Dir": "/r/net", "Name": "net", "GoFiles": ["a.go", "b.go"], "CgoFiles": ["c.go"],
          "Imports": ["errors", null], "ImportMap": {"x": "vendor/x"}, "DepOnly": true, "Standard": true,
          "Error": {"ImportStack": ["a", {"Err": "no"}], "Pos": "", "Err": "broken"}, "Deps": ["errors"]}
         {"ImportPath": "p", "GoFiles": ["a.go"], "GoFiles": null, "Standard": null})",
      kAll);
  ASSERT_TRUE(got.ok()) << got.status().message();
  ASSERT_EQ(got->size(), 2u);
  const GoListPackage& net = (*got)[0];
  EXPECT_EQ(net.importPath, "net");
  EXPECT_EQ(net.dir, "/r/net");
  EXPECT_EQ(net.name, "net");
  EXPECT_EQ(net.goFiles, (std::vector<std::string>{"a.go", "b.go"}));
  EXPECT_EQ(net.cgoFiles, (std::vector<std::string>{"c.go"}));
  EXPECT_EQ(net.imports, (std::vector<std::string>{"errors", ""}));
  EXPECT_EQ(net.importMap.at("x"), "vendor/x");
  EXPECT_TRUE(net.depOnly);
  EXPECT_TRUE(net.standard);
  EXPECT_EQ(net.error, "broken");
  const GoListPackage& p = (*got)[1];
  EXPECT_TRUE(p.goFiles.empty());
  EXPECT_FALSE(p.standard);

  // Fields not asked for are skipped whatever their values.
  base::Result<std::vector<GoListPackage>> few =
      DecodeGoList(R"({"GoFiles": 3, "Name": [], "Dir": "/d"})", kDir);
  ASSERT_TRUE(few.ok()) << few.status().message();
  EXPECT_EQ((*few)[0].dir, "/d");
  EXPECT_TRUE((*few)[0].goFiles.empty());
}

TEST(GoList, DecodeTypeErrors) {
  struct Case {
    const char* in;
    const char* err;
  } cases[] = {
      {R"({"GoFiles": "a.go"})",
       "json: cannot unmarshal string into field GoFiles of type []string"},
      {R"({"GoFiles": [1]})", "json: cannot unmarshal number into GoFiles entry of type string"},
      {R"({"Imports": [["x"]]})", "json: cannot unmarshal array into Imports entry of type string"},
      {R"({"DepOnly": "yes"})", "json: cannot unmarshal string into field DepOnly of type bool"},
      {R"({"Error": "x"})", "json: cannot unmarshal string into field Error of type PackageError"},
      {R"({"Error": {"Err": 1}})",
       "json: cannot unmarshal number into field Error.Err of type string"},
      {R"({"Name": {}})", "json: cannot unmarshal object into field Name of type string"},
  };
  for (const Case& c : cases) {
    base::Result<std::vector<GoListPackage>> got = DecodeGoList(c.in, kAll);
    ASSERT_FALSE(got.ok()) << c.in;
    EXPECT_EQ(got.status().message().rfind(c.err, 0), 0u) << got.status().message();
  }
}

// The installed go command: the exit status is not ignored once something
// was printed (a bad flag fails after nothing, an unknown field after the
// listing starts would too).
TEST(GoList, RealCommand) {
  GoListRequest req;
  req.target = {"linux", "amd64", false};
  req.args = {"-e", "-json=ImportPath,Dir", "errors"};
  GoListOutput out = RunGoList(req);
  ASSERT_TRUE(out.run.ok()) << out.run.message() << out.errors;
  base::Result<std::vector<GoListPackage>> got = DecodeGoList(out.output, kImportPath | kDir);
  ASSERT_TRUE(got.ok()) << got.status().message();
  ASSERT_EQ(got->size(), 1u);
  EXPECT_EQ((*got)[0].importPath, "errors");
  EXPECT_EQ((*got)[0].dir, InstallRoot() + "/src/errors");

  req.args = {"-nosuchflag", "errors"};
  out = RunGoList(req);
  EXPECT_EQ(out.run.message(), "exit status 2");
  EXPECT_NE(out.errors.find("-nosuchflag"), std::string::npos) << out.errors;
}

}  // namespace
}  // namespace go::build
