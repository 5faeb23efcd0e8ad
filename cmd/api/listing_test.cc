// Tests of the per-context listing: std packages, import maps, install roots,
// failing go commands and real listings of the installation.
#include "cmd/api/listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/go/build/golist_testing.h"

namespace api {
namespace {

const std::string goroot = "/usr/lib/go-1.19";

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

using go::build::testing::ScopedEnv;

// A root whose bin/go is the given shell script.
std::string fakeRoot(const std::string& name, const std::string& script) {
  return go::build::testing::FakeGoRoot("api_listing_test", name, script);
}

BuildContext ctxOf(const std::string& goos, const std::string& goarch, bool cgo) {
  BuildContext ctx;
  ctx.goos = goos;
  ctx.goarch = goarch;
  ctx.cgoEnabled = cgo;
  return ctx;
}

TEST(Listing, IsStdPackage) {
  struct Case {
    std::string path;
    bool want;
  } cases[] = {
      {"fmt", true},
      {"net/http", true},
      {"unsafe", false},
      {"unsafety", true},
      {"vendor/golang.org/x/net/dns/dnsmessage", false},
      {"vendorx/y", true},
      {"internal/cpu", false},
      {"net/http/internal", false},
      {"crypto/internal/boring/sig", false},
      {"internals/x", true},
      {"x/myinternal", true},
      {"x/internalx/y", true},
  };
  for (const Case& c : cases) EXPECT_EQ(isStdPackage(c.path), c.want) << c.path;
}

TEST(Listing, MakeListImports) {
  std::vector<listRecord> records = {
      {"unsafe", "/r/src/unsafe", {}},
      {"net",
       "/r/src/net",
       {{"golang.org/x/net/dns/dnsmessage", "vendor/golang.org/x/net/dns/dnsmessage"}}},
      {"internal/cpu", "/r/src/internal/cpu", {}},
      {"vendor/golang.org/x/net/dns/dnsmessage",
       "/r/src/vendor/golang.org/x/net/dns/dnsmessage",
       {}},
      {"fmt", "/r/src/fmt", {}},
      {"errors", "/r/src/errors", {}},
  };
  listImports list = makeListImports(records);
  EXPECT_EQ(list.stdPackages, (std::vector<std::string>{"errors", "fmt", "net"}));
  EXPECT_EQ(list.importDir.size(), records.size());
  for (const listRecord& rec : records) EXPECT_EQ(list.importDir.at(rec.importPath), rec.dir);
  ASSERT_EQ(list.importMap.size(), 1u);
  EXPECT_EQ(list.importMap.at("/r/src/net").at("golang.org/x/net/dns/dnsmessage"),
            "vendor/golang.org/x/net/dns/dnsmessage");
}

TEST(Listing, InstallRoot) {
  {
    ScopedEnv env("GOROOT", "/no/such/root");
    EXPECT_EQ(installRoot(), "/no/such/root");
  }
  {
    ScopedEnv env("GOROOT", "");
    EXPECT_FALSE(installRoot().empty());
  }
}

TEST(Listing, ChildSeesTheContext) {
  std::string root = fakeRoot("env",
                              "printf '{\"ImportPath\": \"%s-%s-%s\", \"Dir\": \"%s\"}' "
                              "\"$GOOS\" \"$GOARCH\" \"$CGO_ENABLED\" \"$*\"\n");
  ScopedEnv env("GOROOT", root);
  ScopedEnv goos("GOOS", "plan9");
  ScopedEnv cgo("CGO_ENABLED", "1");
  base::Result<listImports> list = runListing(ctxOf("netbsd", "arm64", false));
  ASSERT_TRUE(list.ok()) << list.status().message();
  EXPECT_EQ(list->stdPackages, (std::vector<std::string>{"netbsd-arm64-0"}));
  EXPECT_EQ(list->importDir.at("netbsd-arm64-0"),
            "list -e -deps -json=ImportPath,Dir,ImportMap std");
}

TEST(Listing, CommandFailures) {
  struct Case {
    std::string name, script, err;
  } cases[] = {
      {"fails", "echo out; echo err >&2; exit 3\n", "loading imports: exit status 3\nout\nerr\n"},
      {"killed", "echo partial; kill -KILL $$\n", "loading imports: signal: killed\npartial\n"},
      {"stderr text", "echo '{\"ImportPath\": \"a\"}'; echo 'go: warning' >&2\n",
       "go list: invalid output: invalid character 'g' looking for beginning of value"},
      {"bad json", "echo '{\"ImportPath\": 1}'\n",
       "go list: invalid output: json: cannot unmarshal number into field ImportPath of type "
       "string"},
      {"truncated", "printf '{\"ImportPath\": \"a\"'\n", "go list: invalid output: unexpected EOF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv env("GOROOT", fakeRoot(c.name, c.script));
    base::Result<listImports> list = runListing(ctxOf("linux", "amd64", false));
    ASSERT_FALSE(list.ok());
    EXPECT_EQ(list.status().message().substr(0, c.err.size()), c.err) << list.status().message();
  }
}

TEST(Listing, MissingGoCommand) {
  ScopedEnv env("GOROOT", "/no/such/root");
  ScopedEnv path("PATH", "/no/such/dir");
  base::Result<listImports> list = runListing(ctxOf("linux", "amd64", false));
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(list.status().message(),
            "loading imports: exec: \"go\": executable file not found in $PATH\n");
}

class RealListing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(goroot + "/bin/go")) << "no Go 1.19 installation";
  }
  ScopedEnv env_{"GOROOT", goroot};
};

TEST_F(RealListing, LinuxAmd64) {
  BuildContext ctx = ctxOf("linux", "amd64", true);
  base::Result<std::shared_ptr<const listImports>> got = loadImports(&ctx);
  ASSERT_TRUE(got.ok()) << got.status().message();
  const listImports& list = **got;
  EXPECT_TRUE(std::is_sorted(list.stdPackages.begin(), list.stdPackages.end()));
  for (std::string pkg :
       {"runtime", "os", "net", "fmt", "net/http", "syscall", "runtime/cgo", "log/syslog"}) {
    SCOPED_TRACE(pkg);
    EXPECT_TRUE(contains(list.stdPackages, pkg));
    EXPECT_EQ(list.importDir.at(pkg), goroot + "/src/" + pkg);
  }
  for (std::string pkg : {"unsafe", "internal/cpu", "runtime/internal/sys",
                          "vendor/golang.org/x/net/dns/dnsmessage", "crypto/internal/boring"}) {
    SCOPED_TRACE(pkg);
    EXPECT_FALSE(contains(list.stdPackages, pkg));
    EXPECT_EQ(list.importDir.at(pkg), goroot + "/src/" + pkg);
  }
  for (const std::string& pkg : list.stdPackages) EXPECT_TRUE(isStdPackage(pkg)) << pkg;

  const auto& netMap = list.importMap.at(goroot + "/src/net");
  EXPECT_EQ(netMap.at("golang.org/x/net/dns/dnsmessage"), "vendor/golang.org/x/net/dns/dnsmessage");
  for (const auto& [dir, m] : list.importMap) {
    EXPECT_FALSE(m.empty()) << dir;
    for (const auto& [from, to] : m) {
      EXPECT_EQ(to, "vendor/" + from) << dir;
      EXPECT_EQ(list.importDir.at(to), goroot + "/src/" + to);
    }
  }
  EXPECT_EQ(list.importMap.count(goroot + "/src/fmt"), 0u);

  // The cache hands out the stored record for the same context name.
  BuildContext again = ctxOf("linux", "amd64", true);
  base::Result<std::shared_ptr<const listImports>> second = loadImports(&again);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second->get(), got->get());

  base::Result<std::shared_ptr<const listImports>> none = loadImports(nullptr);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none->get(), nullptr);
}

TEST_F(RealListing, ConcurrentContexts) {
  std::vector<BuildContext> contexts = {
      ctxOf("windows", "amd64", false), ctxOf("linux", "386", false),
      ctxOf("windows", "amd64", false), ctxOf("linux", "386", false)};
  std::vector<base::Result<std::shared_ptr<const listImports>>> results(
      contexts.size(), base::Status::Error("not run"));
  std::vector<std::thread> tasks;
  for (size_t i = 0; i < contexts.size(); ++i) {
    tasks.emplace_back([&, i] { results[i] = loadImports(&contexts[i]); });
  }
  for (std::thread& t : tasks) t.join();
  for (auto& r : results) ASSERT_TRUE(r.ok()) << r.status().message();
  EXPECT_EQ(results[0]->get(), results[2]->get());
  EXPECT_EQ(results[1]->get(), results[3]->get());
  EXPECT_NE(results[0]->get(), results[1]->get());

  const listImports& windows = **results[0];
  EXPECT_TRUE(contains(windows.stdPackages, "syscall"));
  EXPECT_TRUE(windows.importDir.count("internal/syscall/windows") != 0);
  EXPECT_FALSE(contains(windows.stdPackages, "internal/syscall/windows"));
  const listImports& linux386 = **results[1];
  EXPECT_EQ(linux386.importDir.count("internal/syscall/windows"), 0u);
  EXPECT_EQ(linux386.importDir.at("os"), goroot + "/src/os");
}

}  // namespace
}  // namespace api
