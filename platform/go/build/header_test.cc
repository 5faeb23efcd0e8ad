// Tests of the file head reader: package and imports, syntax errors,
// constraint lines and the head's extent.
#include "platform/go/build/header.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace go::build {
namespace {

// A compact dump of what the reader found: name, import comment, imports,
// then the error, if any.
std::string dump(const GoHeader& h) {
  std::string s = h.hasPackage ? "package " + h.packageName : "no package";
  if (h.importCommentLine) {
    s += " // import " + (h.importCommentBad ? std::string("BAD") : h.importComment) + "@" +
         std::to_string(h.importCommentLine);
  }
  for (auto& i : h.imports) {
    s += "; ";
    if (!i.name.empty()) s += i.name + " ";
    s += i.path + "@" + std::to_string(i.line);
  }
  if (!h.syntaxError.ok()) s += "; error " + h.syntaxError.message();
  if (h.hasNUL) s += "; NUL";
  return s;
}

TEST(Header, PackageAndImports) {
  struct {
    const char* src;
    const char* want;
  } cases[] = {
      {"package p\n", "package p"},
      {"package p", "package p"},
      {"\xEF\xBB\xBFpackage p\n", "package p"},
      {"// Copyright\n\n/* doc */\npackage p\n\nimport \"fmt\"\n", "package p; fmt@6"},
      {"package p\nimport (\n\t\"a\"\n\tb \"b/c\"\n\t. \"d\"\n\t_ \"e\"\n)\n",
       "package p; a@3; b b/c@4; . d@5; _ e@6"},
      {"package p; import \"a\"; import (\"b\"; \"c\")", "package p; a@1; b@1; c@1"},
      {"package p\nimport ()\nimport `raw/path`\n", "package p; raw/path@3"},
      {"package p\nimport \"C\"\nimport \"unsafe\"\n\nfunc f() {}\nimport \"never\"\n",
       "package p; C@2; unsafe@3"},
      // The reader stops at the first token that does not start an import.
      {"package p\nimport \"fmt\" x\n", "package p; fmt@2"},
      {"package p\nvar x = 1\nimport \"late\"\n", "package p"},
      {"package p\nimport \"a\" /* c\n */ import \"b\"\n", "package p; a@2; b@3"},
      {"package \xc3\xa9t\xc3\xa9\n", "package \xc3\xa9t\xc3\xa9"},
      // Import comments.
      {"package p // import \"x/y\"\n", "package p // import x/y@1"},
      {"package p /* import \"x/y\" */\n", "package p // import x/y@1"},
      {"package p //import\"x/y\"\n", "package p // import x/y@1"},
      {"package p // import `x/y`\nimport \"a\"\n", "package p // import x/y@1; a@2"},
      {"// c\n\npackage p // import \"x/y\" extra\n", "package p // import BAD@3"},
      {"package p // imports \"x/y\"\n", "package p"},
      {"package p /* import \"x/y\"\n*/\n", "package p"},
      {"package p\n// import \"x/y\"\n", "package p"},
  };
  for (auto& c : cases) EXPECT_EQ(dump(ReadGoHeader(c.src)), c.want) << c.src;
}

TEST(Header, SyntaxErrors) {
  struct {
    std::string src;
    const char* want;
  } cases[] = {
      {"", "no package; error 1:1: expected 'package', found EOF"},
      {"packag p\n", "no package; error 1:1: expected 'package', found packag"},
      {"// c\n  func f()", "no package; error 2:3: expected 'package', found func"},
      {"package\n", "no package; error 2:1: expected package name, found EOF"},
      {"package \"p\"\n", "no package; error 1:9: expected package name, found literal \"p\""},
      {"package p import \"a\"\n", "package p; error 1:11: expected ';', found 'import'"},
      {"package p\nimport a\n", "package p; error 3:1: expected import path, found EOF"},
      {"package p\nimport \"a\nb\"\n", "package p; error 2:8: string literal not terminated"},
      {"package p\nimport `a\n", "package p; error 2:8: raw string literal not terminated"},
      {"package p\nimport (\"a\" \"b\")\n",
       "package p; a@2; error 2:13: expected ';', found literal \"b\""},
      {"package p\nimport (\n\"a\"\n", "package p; a@3; error 4:1: expected ')', found EOF"},
      {"package p\nimport \"a b\"\n", "package p; error 2:8: invalid import path: \"a b\""},
      {"package p\nimport \"\"\n", "package p; error 2:8: invalid import path: \"\""},
      {"package p\nimport \"\\z\"\n", "package p; error 2:8: invalid import path: \"\\z\""},
      {std::string("package p\x00\n", 11), "package p; NUL"},
      {std::string("// \x00\npackage p\n", 14), "package p; NUL"},
  };
  for (auto& c : cases) EXPECT_EQ(dump(ReadGoHeader(c.src)), c.want) << c.src;
}

TEST(Header, ConstraintLines) {
  struct {
    const char* src;
    const char* goBuild;
    const char* plusBuild;  // the counted lines, joined by '|'
    bool error;
  } cases[] = {
      {"//go:build linux\n\npackage p\n", "//go:build linux", "", false},
      {"// Copyright\n\n//go:build linux\n// +build linux\n\npackage p\n", "//go:build linux",
       "// +build linux", false},
      // +build lines count only before the blank line that precedes the code.
      {"// +build linux\npackage p\n", "", "", false},
      {"// a\n\n// +build ignore\n\n// b\npackage p\n", "", "// +build ignore", false},
      {"/* x */\n// +build ignore\n\npackage p\n", "", "", false},
      {"// +build a\n// +build b\n\npackage p\n", "", "// +build a|// +build b", false},
      // //go:build counts anywhere in the leading comments, but not inside /* */.
      {"// c\n//go:build linux\npackage p\n", "//go:build linux", "", false},
      {"/*\n//go:build linux\n*/\npackage p\n", "", "", false},
      {"package p\n//go:build linux\n", "", "", false},
      {"//go:build a\n//go:build b\n\npackage p\n", "//go:build a", "", true},
      // Only leading comments: a non-Go file.
      {"// +build amd64\n\n#include \"textflag.h\"\n", "", "// +build amd64", false},
  };
  for (auto& c : cases) {
    auto l = ReadConstraintLines(c.src);
    EXPECT_EQ(l.goBuild, c.goBuild) << c.src;
    std::string plus;
    for (auto& p : l.plusBuild) plus += (plus.empty() ? "" : "|") + p;
    EXPECT_EQ(plus, c.plusBuild) << c.src;
    EXPECT_EQ(!l.error.ok(), c.error) << c.src;
  }
}

TEST(Header, ExtentCoversTheHeadOnly) {
  std::string src = "package p\n\nimport \"a\"\n\nfunc main() {}\n" + std::string(100000, '/');
  auto h = ReadGoHeader(src);
  EXPECT_LT(h.extent, 40u);
  auto c = ReadConstraintLines(src);
  EXPECT_LT(c.extent, 40u);
  // A head that runs to the end of the input reaches it.
  std::string open = "package p\nimport (\n\"a\"\n";
  EXPECT_EQ(ReadGoHeader(open).extent, open.size());
}

TEST(Header, ReadsEveryStdFileHead) {
  // A real file with a cgo preamble, build constraints and a grouped import.
  std::ifstream in("/usr/lib/go-1.19/src/os/user/cgo_lookup_unix.go");
  ASSERT_TRUE(in) << "Go sources not installed";
  std::stringstream ss;
  ss << in.rdbuf();
  auto h = ReadGoHeader(ss.str());
  EXPECT_TRUE(h.syntaxError.ok()) << h.syntaxError.message();
  EXPECT_EQ(h.packageName, "user");
  EXPECT_FALSE(h.constraints.goBuild.empty());
  bool hasC = false;
  for (auto& i : h.imports) hasC = hasC || i.path == "C";
  EXPECT_TRUE(hasC);
}

}  // namespace
}  // namespace go::build
