// Tests of the comparison report: context stripping, removed ports, the
// report lines and the recorded files against themselves.
#include "cmd/api/compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "cmd/api/apifile.h"

namespace api {
namespace {

using list = std::vector<std::string>;

TEST(Compare, FeatureWithoutContext) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"pkg syscall (windows-386), const X = 1", "pkg syscall, const X = 1"},
      {"pkg syscall (linux-386-cgo), func F()", "pkg syscall, func F()"},
      {"pkg p, const X = 1", "pkg p, const X = 1"},
      // A method's receiver and other parenthesised runs stay.
      {"pkg p (linux-386), method (T) M()", "pkg p, method (T) M()"},
      {"pkg p (linux-386), method (*T) M() (int, error)", "pkg p, method (*T) M() (int, error)"},
      {"pkg p, method (T) M()", "pkg p, method (T) M()"},
      {"pkg p, func F(int) (string)", "pkg p, func F(int) (string)"},
      {"pkg p, type T struct, F func() (x)", "pkg p, type T struct, F func() (x)"},
      // Not a context name: white space inside, or not right before the comma.
      {"pkg p (linux 386), func F()", "pkg p (linux 386), func F()"},
      {"pkg p (linux-386)x, func F()", "pkg p (linux-386)x, func F()"},
      {"pkg p (a) (b), func F()", "pkg p (a), func F()"},
      {"pkg p (linux-386)", "pkg p"},
      {"pkg p ()", "pkg p ()"},
      {"(", "("},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(featureWithoutContext(c.in), c.want) << c.in;
  }
}

TEST(Compare, PortRemoved) {
  EXPECT_TRUE(portRemoved("pkg syscall (darwin-386), const X = 1"));
  EXPECT_TRUE(portRemoved("pkg syscall (darwin-386-cgo), const X = 1"));
  EXPECT_FALSE(portRemoved("pkg syscall (darwin-amd64), const X = 1"));
  EXPECT_FALSE(portRemoved("pkg syscall, const X = 1"));
}

TEST(Compare, Reports) {
  struct Case {
    std::string name;
    list features, required, optional, exception;
    bool allowAdd;
    std::string report;
    bool ok;
  } cases[] = {
      {"equal lists",
       {"pkg p, func F()", "pkg p, func G()"},
       {"pkg p, func G()", "pkg p, func F()"},
       {},
       {},
       false,
       "",
       true},
      {"both empty", {}, {}, {}, {}, false, "", true},
      {"removed",
       {"pkg p, func F()"},
       {"pkg p, func F()", "pkg p, func G()"},
       {},
       {},
       true,
       "-pkg p, func G()\n",
       false},
      {"removed but excepted",
       {"pkg p, func F()"},
       {"pkg p, func F()", "pkg p, func G()"},
       {},
       {"pkg p, func G()"},
       true,
       "",
       true},
      {"removed port",
       {},
       {"pkg syscall (darwin-386), const X = 1", "pkg syscall (darwin-386-cgo), const X = 1"},
       {},
       {},
       false,
       "",
       true},
      {"added, allowed",
       {"pkg p, func F()", "pkg p, func N()"},
       {"pkg p, func F()"},
       {},
       {},
       true,
       "+pkg p, func N()\n",
       true},
      {"added, not allowed",
       {"pkg p, func F()", "pkg p, func N()"},
       {"pkg p, func F()"},
       {},
       {},
       false,
       "+pkg p, func N()\n",
       false},
      {"added and announced",
       {"pkg p, func F()", "pkg p, func N()"},
       {"pkg p, func F()"},
       {"pkg p, func N()"},
       {},
       false,
       "",
       true},
      {"announced, never emitted",
       {"pkg p, func F()"},
       {"pkg p, func F()"},
       {"pkg p, func Z()", "pkg p, func A()"},
       {},
       false,
       "\u00b1pkg p, func A()\n\u00b1pkg p, func Z()\n",
       true},
      {"announced, already required",
       {"pkg p, func F()"},
       {"pkg p, func F()"},
       {"pkg p, func F()"},
       {},
       false,
       "\u00b1pkg p, func F()\n",
       true},
      {"context-free form now in all contexts",
       {"pkg syscall, const X = 1"},
       {"pkg syscall (windows-386), const X = 1"},
       {},
       {},
       true,
       "+pkg syscall, const X = 1\n",
       true},
      {"context-free form announced",
       {"pkg syscall, const X = 1"},
       {"pkg syscall (windows-386), const X = 1"},
       {"pkg syscall, const X = 1"},
       {},
       false,
       "",
       true},
      {"method now in all contexts",
       {"pkg p, method (T) M()"},
       {"pkg p (linux-386), method (T) M()"},
       {"pkg p, method (T) M()"},
       {},
       false,
       "",
       true},
      {"method gone",
       {"pkg p, method M()"},
       {"pkg p (linux-386), method (T) M()"},
       {},
       {},
       true,
       "-pkg p (linux-386), method (T) M()\n+pkg p, method M()\n",
       false},
      {"listed twice, still there",
       {"pkg p, func F()"},
       {"pkg p, func F()", "pkg p, func F()"},
       {},
       {},
       false,
       "",
       true},
      {"listed twice with context, still there",
       {"pkg p (linux-386), func F()", "pkg q, func G()"},
       {"pkg p (linux-386), func F()", "pkg q, func G()", "pkg p (linux-386), func F()"},
       {},
       {},
       false,
       "",
       true},
      {"listed twice, gone",
       {"pkg q, func G()"},
       {"pkg p, func F()", "pkg p, func F()", "pkg q, func G()"},
       {},
       {},
       false,
       "-pkg p, func F()\n-pkg p, func F()\n",
       false},
      {"merged order",
       {"pkg a, func A()", "pkg c, func C()", "pkg e, func E()"},
       {"pkg b, func B()", "pkg c, func C()", "pkg d, func D()"},
       {"pkg x, func X()"},
       {},
       true,
       "+pkg a, func A()\n-pkg b, func B()\n-pkg d, func D()\n+pkg e, func E()\n\u00b1pkg x, func "
       "X()\n",
       false},
      {"byte order, not locale order",
       {"pkg p, func F()", "pkg p, func \xc3\xa9()"},
       {"pkg p, func Z()"},
       {},
       {},
       true,
       "+pkg p, func F()\n-pkg p, func Z()\n+pkg p, func \xc3\xa9()\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string w;
    bool ok = compareAPI(w, c.features, c.required, c.optional, c.exception, c.allowAdd);
    EXPECT_EQ(w, c.report);
    EXPECT_EQ(ok, c.ok);
  }
}

TEST(Compare, AppendsToWriter) {
  std::string w = "before\n";
  EXPECT_FALSE(compareAPI(w, {}, {"pkg p, func F()"}, {}, {}, true));
  EXPECT_EQ(w, "before\n-pkg p, func F()\n");
}

// The recorded files compared with themselves: nothing to report, and the
// 1.19 annotations do not turn their features into removals.
TEST(Compare, RecordedFilesAgainstThemselves) {
  const std::filesystem::path apiDir = "/usr/lib/go-1.19/api";
  ASSERT_TRUE(std::filesystem::exists(apiDir)) << "no Go 1.19 installation";
  list required;
  for (const auto& entry : std::filesystem::directory_iterator(apiDir)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("go1", 0) != 0 || entry.path().extension() != ".txt") continue;
    base::Result<list> recorded = fileFeatures(entry.path().string());
    ASSERT_TRUE(recorded.ok()) << recorded.status().message();
    required.insert(required.end(), recorded->begin(), recorded->end());
  }
  base::Result<list> except = fileFeatures((apiDir / "except.txt").string());
  ASSERT_TRUE(except.ok());
  std::set<std::string> unique(required.begin(), required.end());
  list features(unique.begin(), unique.end());
  std::string w;
  EXPECT_TRUE(compareAPI(w, features, required, {}, *except, false));
  EXPECT_EQ(w, "");

  // Dropping the annotated 1.19 additions from the features reports each of
  // them, once, as removed.
  base::Result<list> added = fileFeatures((apiDir / "go1.19.txt").string());
  ASSERT_TRUE(added.ok());
  for (const std::string& f : *added) unique.erase(f);
  features.assign(unique.begin(), unique.end());
  w.clear();
  EXPECT_FALSE(compareAPI(w, features, required, {}, *except, false));
  list sortedAdded = *added;
  std::sort(sortedAdded.begin(), sortedAdded.end());
  std::string want;
  for (const std::string& f : sortedAdded) want += "-" + f + "\n";
  EXPECT_EQ(w, want);
}

}  // namespace
}  // namespace api
