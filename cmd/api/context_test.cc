#include "cmd/api/context.h"

#include <gtest/gtest.h>

namespace api {
namespace {

TEST(Context, DefaultListInOrder) {
  std::vector<std::string> names;
  for (const BuildContext& ctx : defaultContexts()) {
    EXPECT_TRUE(ctx.compiler.empty());
    EXPECT_TRUE(ctx.buildTags.empty());
    EXPECT_TRUE(ctx.releaseTags.empty());
    names.push_back(contextName(ctx));
  }
  const std::vector<std::string> want = {
      "linux-386-cgo",     "linux-386",      "linux-amd64-cgo",   "linux-amd64",     "linux-arm-cgo",
      "linux-arm",         "darwin-amd64-cgo", "darwin-amd64",    "windows-amd64",   "windows-386",
      "freebsd-386-cgo",   "freebsd-386",    "freebsd-amd64-cgo", "freebsd-amd64",   "freebsd-arm-cgo",
      "freebsd-arm",       "netbsd-386-cgo", "netbsd-386",        "netbsd-amd64-cgo", "netbsd-amd64",
      "netbsd-arm-cgo",    "netbsd-arm",     "netbsd-arm64-cgo",  "netbsd-arm64",    "openbsd-386-cgo",
      "openbsd-386",       "openbsd-amd64-cgo", "openbsd-amd64",
  };
  EXPECT_EQ(names, want);
}

TEST(Context, Parse) {
  struct Case {
    std::string in;
    std::string goos, goarch;
    bool cgo;
    std::string err;  // empty when the element is accepted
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
      {"linux-", "", "", false, "bad context: \"linux-\""},
      {"-amd64", "", "", false, "bad context: \"-amd64\""},
      {"li\"nux", "", "", false, "bad context: \"li\\\"nux\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    base::Result<BuildContext> ctx = parseContext(c.in);
    if (!c.err.empty()) {
      ASSERT_FALSE(ctx.ok());
      EXPECT_EQ(ctx.status().message(), c.err);
      continue;
    }
    ASSERT_TRUE(ctx.ok()) << ctx.status().message();
    EXPECT_EQ(ctx->goos, c.goos);
    EXPECT_EQ(ctx->goarch, c.goarch);
    EXPECT_EQ(ctx->cgoEnabled, c.cgo);
    EXPECT_TRUE(ctx->compiler.empty());
  }
}

TEST(Context, SetContexts) {
  std::vector<BuildContext> contexts = defaultContexts();
  ASSERT_TRUE(setContexts("linux-amd64,windows-386,linux-amd64,freebsd-arm-cgo", contexts).ok());
  std::vector<std::string> names;
  for (const BuildContext& ctx : contexts) names.push_back(contextName(ctx));
  EXPECT_EQ(names, (std::vector<std::string>{"linux-amd64", "windows-386", "linux-amd64", "freebsd-arm-cgo"}));

  for (std::string bad : {"linux-amd64,", ",linux-amd64", "linux-amd64,,windows-386", "linux-amd64,linux"}) {
    SCOPED_TRACE(bad);
    base::Status st = setContexts(bad, contexts);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.message().rfind("bad context: ", 0), 0u);
  }
}

}  // namespace
}  // namespace api
