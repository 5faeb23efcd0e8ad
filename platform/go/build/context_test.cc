// Tests of the build context: tags, file names and defaults from the
// environment.
#include "platform/go/build/context.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace go::build {
namespace {

Context ctxFor(const char* goos, const char* goarch, bool cgo) {
  Context c;
  c.goos = goos;
  c.goarch = goarch;
  c.cgoEnabled = cgo;
  c.toolTags = DefaultToolTags(goarch);
  c.releaseTags = ReleaseTags119();
  return c;
}

TEST(Context, MatchTag) {
  struct {
    const char* goos;
    const char* goarch;
    bool cgo;
    const char* tag;
    bool want;
  } cases[] = {
      {"linux", "amd64", false, "linux", true},
      {"linux", "amd64", false, "amd64", true},
      {"linux", "amd64", false, "gc", true},
      {"linux", "amd64", false, "gccgo", false},
      {"linux", "amd64", false, "cgo", false},
      {"linux", "amd64", true, "cgo", true},
      {"linux", "amd64", false, "unix", true},
      {"windows", "amd64", false, "unix", false},
      {"plan9", "386", false, "unix", false},
      {"js", "wasm", false, "unix", false},
      {"android", "arm64", false, "linux", true},
      {"android", "arm64", false, "android", true},
      {"linux", "arm64", false, "android", false},
      {"illumos", "amd64", false, "solaris", true},
      {"solaris", "amd64", false, "illumos", false},
      {"ios", "arm64", false, "darwin", true},
      {"darwin", "arm64", false, "ios", false},
      {"linux", "amd64", false, "go1.1", true},
      {"linux", "amd64", false, "go1.19", true},
      {"linux", "amd64", false, "go1.20", false},
      {"linux", "amd64", false, "goexperiment.regabiargs", true},
      {"linux", "386", false, "goexperiment.regabiargs", false},
      {"linux", "amd64", false, "boringcrypto", false},
  };
  for (auto& c : cases) {
    TagSet seen;
    EXPECT_EQ(MatchTag(ctxFor(c.goos, c.goarch, c.cgo), c.tag, &seen), c.want)
        << c.goos << "/" << c.goarch << " " << c.tag;
    EXPECT_EQ(seen.count(c.tag), 1u);
  }
  Context bc = ctxFor("linux", "amd64", false);
  bc.toolTags.push_back("goexperiment.boringcrypto");
  EXPECT_TRUE(MatchTag(bc, "boringcrypto", nullptr));
  Context tagged = ctxFor("linux", "amd64", false);
  tagged.buildTags = {"cgo", "purego"};
  EXPECT_TRUE(MatchTag(tagged, "cgo", nullptr));  // a user tag, even with cgo off
  EXPECT_TRUE(MatchTag(tagged, "purego", nullptr));
  Context bare = ctxFor("linux", "amd64", false);
  bare.releaseTags.clear();
  EXPECT_FALSE(MatchTag(bare, "go1.1", nullptr));
}

TEST(Context, GoodOSArchFile) {
  Context linux = ctxFor("linux", "amd64", false);
  Context android = ctxFor("android", "arm64", false);
  struct {
    const Context& ctx;
    const char* name;
    bool want;
    const char* seen;
  } cases[] = {
      {linux, "x.go", true, ""},
      {linux, "linux.go", true, ""},         // no '_': never a constraint
      {linux, "windows_test.go", true, ""},  // the text before the first '_' never counts
      {linux, "x_linux.go", true, "linux"},
      {linux, "x_windows.go", false, "windows"},
      {linux, "x_amd64.go", true, "amd64"},
      {linux, "x_arm64.go", false, "arm64"},
      {linux, "x_linux_amd64.go", true, "amd64,linux"},
      {linux, "x_windows_amd64.go", false, "amd64,windows"},
      {linux, "x_linux_arm_test.go", false, "arm,linux"},
      {linux, "x_windows_test.go", false, "windows"},
      {linux, "x_unix.go", true, ""},  // unix is no GOOS
      {linux, "x_linux.pb.go", true, "linux"},
      {linux, "x_amd64_linux.go", true, "linux"},  // only the last element: OS
      {linux, "x_linux_foo.go", true, ""},
      {linux, "x_test.go", true, ""},
      {linux, "x_test_linux.go", true, "linux"},
      {linux, "x_zos.go", false, "zos"},
      {linux, "x_loong64.go", false, "loong64"},
      {linux, "x_wasm.go", false, "wasm"},
      {linux, "x_riscv.go", false, "riscv"},
      {android, "x_linux.go", true, "linux"},
      {android, "x_android_arm64.go", true, "android,arm64"},
      {android, "x_linux_arm64.go", true, "arm64,linux"},
  };
  for (auto& c : cases) {
    TagSet seen;
    EXPECT_EQ(GoodOSArchFile(c.ctx, c.name, &seen), c.want) << c.ctx.goos << " " << c.name;
    std::string s;
    for (auto& t : seen) s += (s.empty() ? "" : ",") + t;
    EXPECT_EQ(s, c.seen) << c.name;
  }
}

TEST(Context, Names) {
  EXPECT_EQ(ContextName(ctxFor("linux", "386", true)), "linux-386-cgo");
  EXPECT_EQ(ContextName(ctxFor("windows", "amd64", false)), "windows-amd64");
}

// Sets an environment variable for the scope of one test.
class scopedEnv {
 public:
  scopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    if (old) old_ = old, had_ = true;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~scopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(Context, DefaultFromEnvironment) {
  scopedEnv a("GOOS", "windows"), b("GOARCH", "386"), c("CGO_ENABLED", "1"), d("GOROOT", "/opt/go"),
      e("GOPATH", "/w1:/w2");
  Context ctx = DefaultContext();
  EXPECT_EQ(ctx.goos, "windows");
  EXPECT_EQ(ctx.goarch, "386");
  EXPECT_TRUE(ctx.cgoEnabled);
  EXPECT_EQ(ctx.compiler, "gc");
  EXPECT_EQ(ctx.goroot, "/opt/go");
  EXPECT_EQ(ctx.gopath, "/w1:/w2");
  EXPECT_TRUE(ctx.toolTags.empty());
  EXPECT_EQ(ctx.releaseTags.size(), 19u);
  EXPECT_EQ(ctx.releaseTags.back(), "go1.19");
}

TEST(Context, DefaultFallbacks) {
  scopedEnv a("GOOS", nullptr), b("GOARCH", nullptr), c("CGO_ENABLED", nullptr),
      d("GOROOT", nullptr), e("GOPATH", nullptr), f("HOME", "/home/someone");
  Context ctx = DefaultContext();
  // The installation root fixed at build time.
  EXPECT_EQ(ctx.goroot, GO_BUILD_TEST_GOROOT);
  EXPECT_EQ(ctx.gopath, "/home/someone/go");
#if defined(__linux__) && defined(__x86_64__)
  EXPECT_EQ(ctx.goos, "linux");
  EXPECT_EQ(ctx.goarch, "amd64");
  EXPECT_TRUE(ctx.cgoEnabled);
  EXPECT_EQ(ctx.toolTags,
            (std::vector<std::string>{"goexperiment.regabiwrappers", "goexperiment.regabiargs"}));
#endif
  {
    scopedEnv g("GOARCH", "arm");  // a cross build: cgo must be asked for
    EXPECT_FALSE(DefaultContext().cgoEnabled);
  }
  {
    // A default workspace that is the installation itself is dropped.
    std::string root = GO_BUILD_TEST_GOROOT;
    if (root.size() > 3 && root.substr(root.size() - 3) == "/go") {
      scopedEnv h("HOME", root.substr(0, root.size() - 3).c_str());
      EXPECT_EQ(DefaultContext().gopath, "");
    }
    scopedEnv i("GOROOT", "/h/go"), j("HOME", "/h");
    EXPECT_EQ(DefaultContext().gopath, "");
  }
}

}  // namespace
}  // namespace go::build
