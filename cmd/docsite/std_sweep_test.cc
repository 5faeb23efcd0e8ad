// Every package page of the standard library against `doc -all`: each
// declaration byte for byte and in doc's order (one doc run per package, a
// few milliseconds each).
#include <gtest/gtest.h>

#include "cmd/docsite/test_util.h"

namespace docsite {
namespace {

TEST(StdSweep, EveryDeclarationIsDocAllBytes) {
  auto site = testing::makeSite({});
  std::vector<PackageEntry> pkgs = site->catalog().ListRoot(0, 8);
  ASSERT_GT(pkgs.size(), 200u);
  size_t total = 0;
  for (const PackageEntry& e : pkgs) {
    Response r = site->Get("/pkg/" + e.importPath + "/", "", "");
    ASSERT_EQ(r.status, 200) << e.importPath;
    std::vector<std::string> decls = testing::declarations(r.body);
    if (decls.empty()) continue;
    std::string text = testing::docAll(e.importPath);
    size_t from = 0;
    for (const std::string& d : decls) {
      std::string want = d.back() == '\n' ? d : d + "\n";
      size_t at = text.find(want, from);
      ASSERT_NE(at, std::string::npos) << e.importPath << ": not in doc -all output:\n" << d;
      from = at + want.size();
      total++;
    }
  }
  EXPECT_GT(total, 6000u);
}

}  // namespace
}  // namespace docsite
