// Tests of the default context list and of -contexts parsing.
#include "cmd/api/context.h"

#include <gtest/gtest.h>

namespace api {
namespace {

// The list and the name rules are the platform's (contexts_test there); here
// the fields a walker adds start empty, and names come back unchanged.
TEST(Context, DefaultListIsThePlatformList) {
  std::vector<BuildContext> list = defaultContexts();
  ASSERT_EQ(list.size(), 28u);
  for (const BuildContext& ctx : list) {
    EXPECT_TRUE(ctx.compiler.empty());
    EXPECT_TRUE(ctx.buildTags.empty());
    EXPECT_TRUE(ctx.releaseTags.empty());
    base::Result<BuildContext> back = parseContext(contextName(ctx));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(contextName(*back), contextName(ctx));
  }
  EXPECT_EQ(contextName(list.front()), "linux-386-cgo");
  EXPECT_EQ(contextName(list.back()), "openbsd-amd64");
  base::Result<BuildContext> bad = parseContext("linux-amd64-x");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.status().message(), "bad context: \"linux-amd64-x\"");
}

TEST(Context, SetContexts) {
  std::vector<BuildContext> contexts = defaultContexts();
  ASSERT_TRUE(setContexts("linux-amd64,windows-386,linux-amd64,freebsd-arm-cgo", contexts).ok());
  std::vector<std::string> names;
  for (const BuildContext& ctx : contexts) names.push_back(contextName(ctx));
  EXPECT_EQ(names, (std::vector<std::string>{"linux-amd64", "windows-386", "linux-amd64",
                                             "freebsd-arm-cgo"}));

  for (std::string bad :
       {"linux-amd64,", ",linux-amd64", "linux-amd64,,windows-386", "linux-amd64,linux"}) {
    SCOPED_TRACE(bad);
    std::vector<BuildContext> before = contexts;
    base::Status st = setContexts(bad, contexts);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.message().rfind("bad context: ", 0), 0u);
    EXPECT_EQ(contexts.size(), before.size());
  }
}

}  // namespace
}  // namespace api
