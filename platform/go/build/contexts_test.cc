// Tests of the target list and of parsing target names.
#include "platform/go/build/contexts.h"

#include <gtest/gtest.h>

namespace go::build {
namespace {

TEST(Contexts, DefaultListInOrder) {
  std::vector<std::string> names;
  for (const Target& t : DefaultTargets()) names.push_back(TargetName(t));
  const std::vector<std::string> want = {
      "linux-386-cgo",     "linux-386",     "linux-amd64-cgo",   "linux-amd64",
      "linux-arm-cgo",     "linux-arm",     "darwin-amd64-cgo",  "darwin-amd64",
      "windows-amd64",     "windows-386",   "freebsd-386-cgo",   "freebsd-386",
      "freebsd-amd64-cgo", "freebsd-amd64", "freebsd-arm-cgo",   "freebsd-arm",
      "netbsd-386-cgo",    "netbsd-386",    "netbsd-amd64-cgo",  "netbsd-amd64",
      "netbsd-arm-cgo",    "netbsd-arm",    "netbsd-arm64-cgo",  "netbsd-arm64",
      "openbsd-386-cgo",   "openbsd-386",   "openbsd-amd64-cgo", "openbsd-amd64",
  };
  EXPECT_EQ(names, want);
}

TEST(Contexts, Parse) {
  struct Case {
    std::string in;
    std::string goos, goarch;
    bool cgo;
    std::string err;  // empty when the name is accepted
  } cases[] = {
      {"linux-amd64", "linux", "amd64", false, ""},
      {"linux-amd64-cgo", "linux", "amd64", true, ""},
      {"windows-386", "windows", "386", false, ""},
      {"linux-amd64-cgo-extra", "linux", "amd64", false, ""},
      {"a-b-c-d-e", "a", "b", false, ""},
      {"linux", "", "", false, "bad context: \"linux\""},
      {"", "", "", false, "bad context: \"\""},
      {"linux-amd64-CGO", "", "", false, "bad context: \"linux-amd64-CGO\""},
      {"linux-amd64-", "", "", false, "bad context: \"linux-amd64-\""},
      {"linux-amd64-x", "", "", false, "bad context: \"linux-amd64-x\""},
      {"linux--cgo", "", "", false, "bad context: \"linux--cgo\""},
      {"linux-", "", "", false, "bad context: \"linux-\""},
      {"-amd64", "", "", false, "bad context: \"-amd64\""},
      {"li\"nux", "", "", false, "bad context: \"li\\\"nux\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    base::Result<Target> t = ParseTarget(c.in);
    if (!c.err.empty()) {
      ASSERT_FALSE(t.ok());
      EXPECT_EQ(t.status().message(), c.err);
      continue;
    }
    ASSERT_TRUE(t.ok()) << t.status().message();
    EXPECT_EQ(t->goos, c.goos);
    EXPECT_EQ(t->goarch, c.goarch);
    EXPECT_EQ(t->cgo, c.cgo);
  }
}

TEST(Contexts, ParseListAndApply) {
  base::Result<std::vector<Target>> list = ParseTargets("linux-amd64,windows-386,freebsd-arm-cgo");
  ASSERT_TRUE(list.ok()) << list.status().message();
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ(TargetName((*list)[2]), "freebsd-arm-cgo");
  for (std::string bad :
       {"linux-amd64,", ",linux-amd64", "linux-amd64,,windows-386", "linux-amd64,linux"}) {
    base::Result<std::vector<Target>> r = ParseTargets(bad);
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_EQ(r.status().message().rfind("bad context: ", 0), 0u) << bad;
  }
  Context ctx;
  ctx.compiler = "gccgo";
  ApplyTarget((*list)[2], ctx);
  EXPECT_EQ(ctx.goos, "freebsd");
  EXPECT_EQ(ctx.goarch, "arm");
  EXPECT_TRUE(ctx.cgoEnabled);
  EXPECT_EQ(ctx.compiler, "gccgo");
}

}  // namespace
}  // namespace go::build
