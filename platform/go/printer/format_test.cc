// FormatFile on the fixtures of testdata/format: each NAME.input formats to
// NAME.golden (what gofmt prints for it), and a golden file formats to
// itself.
#include <gtest/gtest.h>
#include <pthread.h>

#include <filesystem>
#include <string>

#include "platform/base/file.h"
#include "platform/go/parser/parser.h"
#include "platform/go/printer/printer.h"

namespace go::printer {
namespace {

std::string formatSource(const std::string& name, const std::string& src) {
  token::FileSet fset;
  ast::Arena arena;
  auto f = parser::ParseFile(fset, arena, name, src, parser::ParseComments);
  if (!f.ok()) return "parse error: " + f.status().message();
  std::string out;
  base::Status st = FormatFile(out, fset, *f, arena);
  if (!st.ok()) return "print error: " + st.message();
  return out;
}

std::string readFile(const std::string& path) {
  auto r = base::ReadFile(path, 1 << 24);
  return r.ok() ? *r : std::string();
}

TEST(FormatTest, Fixtures) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator("testdata/format")) {
    std::string path = e.path().string();
    if (e.path().extension() != ".input") continue;
    std::string golden = path.substr(0, path.size() - 6) + ".golden";
    std::string want = readFile(golden);
    ASSERT_FALSE(want.empty()) << golden;
    EXPECT_EQ(formatSource(path, readFile(path)), want) << path;
    EXPECT_EQ(formatSource(golden, want), want) << golden << " is not stable";
    ++n;
  }
  EXPECT_GE(n, 5);
}

struct Case {
  const char* in;
  const char* want;
};

// Small layouts, each checked against gofmt.
const Case kCases[] = {
    // At most one blank line; none after an opening or before a closing brace.
    {"package p\nfunc f() {\n\n\n\tx()\n\n\n\ty()\n\n}\n",
     "package p\n\nfunc f() {\n\n\tx()\n\n\ty()\n\n}\n"},
    // Short function bodies stay on one line when written so.
    {"package p\nfunc f() int { return 1 }\n", "package p\n\nfunc f() int { return 1 }\n"},
    // A label that ends a block keeps its ';' when the block holds empty
    // statements (gofmt counts them; checked against gofmt).
    {"package p\n\nfunc f() { ; x := 0; _ = x; L: }\n",
     "package p\n\nfunc f() {\n\tx := 0\n\t_ = x\nL:\n\t;\n}\n"},
    {"package p\n\nfunc f() { x := 0; _ = x; L: }\n",
     "package p\n\nfunc f() {\n\tx := 0\n\t_ = x\nL:\n}\n"},
    // A raw string that spans lines ends the alignment: the cells before it
    // align with the lines above, the rest of its last line is not aligned
    // (a blank per tab stop), and the lines after it start afresh (checked
    // against gofmt).
    {"package p\n\nvar (\n\tabc = `x\ny` // c\n\tb = 1\n)\n",
     "package p\n\nvar (\n\tabc = `x\ny`  // c\n\tb = 1\n)\n"},
    {"package p\n\nvar (\n\tabc = `x\ny` // c\n)\n",
     "package p\n\nvar (\n\tabc = `x\ny` // c\n)\n"},
    {"package p\n\nconst (\n\tlong = 1 // c1\n\ta = `x\ny` // c\n\tbb = 2 // c2\n)\n",
     "package p\n\nconst (\n\tlong = 1 // c1\n\ta    = `x\ny`  // c\n\tbb = 2 // c2\n)\n"},
    {"package p\n\nfunc f() {\n\tvar x = 1 // c\n\ty := `a\nb` // d\n\t_ = x\n}\n",
     "package p\n\nfunc f() {\n\tvar x = 1 // c\n\ty := `a\nb` // d\n\t_ = x\n}\n"},
    // Labels are outdented.
    {"package p\nfunc f() {\nloop:\n\tfor {\n\t\tbreak loop\n\t}\n}\n",
     "package p\n\nfunc f() {\nloop:\n\tfor {\n\t\tbreak loop\n\t}\n}\n"},
    // select and type switch clauses.
    {"package p\nfunc f(c chan int, x any) {\nselect {\ncase v := <-c: _ = v\ndefault:\n}\nswitch "
     "y := x.(type) {\ncase "
     "int, string: _ = y\n}\n}\n",
     "package p\n\nfunc f(c chan int, x any) {\n\tselect {\n\tcase v := <-c:\n\t\t_ = "
     "v\n\tdefault:\n\t}\n\tswitch y := "
     "x.(type) {\n\tcase int, string:\n\t\t_ = y\n\t}\n}\n"},
    // Parentheses dropped around control clauses.
    {"package p\nfunc f() {\nif (x) {\n}\nfor (i < 3) {\n}\n}\n",
     "package p\n\nfunc f() {\n\tif x {\n\t}\n\tfor i < 3 {\n\t}\n}\n"},
    // ... but kept around a composite literal of a named type, even one
    // inside a function literal.
    {"package p\n\nfunc f() {\n\tif (T{}) == x {\n\t}\n\tif (func() bool { return T{} == x }()) "
     "{\n\t}\n"
     "\tif (x == (T{})) {\n\t}\n}\n",
     "package p\n\nfunc f() {\n\tif (T{}) == x {\n\t}\n\tif (func() bool { return T{} == x }()) "
     "{\n\t}\n"
     "\tif x == (T{}) {\n\t}\n}\n"},
    // A comment at the end of the file.
    {"package p\n\nvar x int\n// end\n", "package p\n\nvar x int\n\n// end\n"},
    // Import paths in backquotes become double-quoted; escapes are resolved
    // (and the paths sorted by value).
    {"package p\n\nimport `fmt`\n", "package p\n\nimport \"fmt\"\n"},
    {"package p\n\nimport (\n\t`os`\n\t\"\\x66mt\"\n\t`\xc3\xbcnicode`\n)\n",
     "package p\n\nimport (\n\t\"fmt\"\n\t\"os\"\n\t\"\xc3\xbcnicode\"\n)\n"},
    // A comment after a comma stays after it when the entry before spans
    // lines, and moves before it otherwise.
    {"package p\n\nfunc f() {\n\treturn a, /* c */ nil\n}\n\nfunc g() {\n\treturn T{\n\t\tA: "
     "1,\n\t}, /* c */ nil\n}\n",
     "package p\n\nfunc f() {\n\treturn a /* c */, nil\n}\n\nfunc g() {\n\treturn T{\n\t\tA: "
     "1,\n\t}, /* c */ nil\n}\n"},
    // Channel types and receive operators.
    {"package p\n\nvar c <-chan chan<- int = make(<-chan chan<- int)\n",
     "package p\n\nvar c <-chan chan<- int = make(<-chan chan<- int)\n"},
};

TEST(FormatTest, Layouts) {
  for (const Case& c : kCases) EXPECT_EQ(formatSource("x.go", c.in), c.want) << c.in;
}

// A comment before an import on its line stays before it, moving with it
// when the imports are sorted; one on a line of its own stays where it is
// (checked against gofmt).
TEST(FormatTest, CommentsBeforeImportsOnTheirLine) {
  const Case cases[] = {
      {"package p\n\nimport (\n\t\"fmt\"\n/* x */ \"go/parser\"\n)\n",
       "package p\n\nimport (\n\t\"fmt\"\n\t/* x */ \"go/parser\"\n)\n"},
      {"package p\n\nimport (\n/* x */\t\"runtime\"\n\t\"syscall\"\n)\n",
       "package p\n\nimport (\n\t/* x */ \"runtime\"\n\t\"syscall\"\n)\n"},
      {"package p\n\nimport (\n\t\"os\"\n\t/* b */ \"fmt\"\n\t\"a\"\n)\n",
       "package p\n\nimport (\n\t\"a\"\n\t/* b */ \"fmt\"\n\t\"os\"\n)\n"},
      {"package p\n\nimport (\n\t\"os\" /* c */\n\t\"fmt\"\n)\n",
       "package p\n\nimport (\n\t\"fmt\"\n\t\"os\" /* c */\n)\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatSource("x.go", c.in), c.want) << c.in;
}

// A comment between an import's name and its path goes after the path,
// where the spec ends; when the spec spans lines that is the line after the
// path, and the comment then runs into the next import (checked against
// gofmt, which prints exactly these).
TEST(FormatTest, CommentInsideAnImportMovesToItsEnd) {
  const Case cases[] = {
      {"package p\n\nimport (\n\t\"a\"\n\tx /* c */ \"os\"\n\t\"z\"\n)\n",
       "package p\n\nimport (\n\t\"a\"\n\tx \"os\" /* c */\n\t\"z\"\n)\n"},
      {"package p\n\nimport (\n\t\"a\"\n\t./*\n*/ \"os\"\n\t\"z\"\n)\n",
       "package p\n\nimport (\n\t\"a\"\n\t. \"os\"\n\t/*\n\t */\"z\"\n)\n"},
      {"package p\n\nimport (\n\t\"a\"\n\t. /*\n\n*/ \"os\"\n\t\"z\"\n)\n",
       "package p\n\nimport (\n\t\"a\"\n\t. \"os\"\n\n\t/*\n\n\t */\"z\"\n)\n"},
      {"package p\n\nimport (\n\t\"a\"\n\t. /*\n*/ \"os\"\n\n\t\"z\"\n)\n",
       "package p\n\nimport (\n\t\"a\"\n\t. \"os\"\n\t/*\n\t */\n\t\"z\"\n)\n"},
      // Sorted to the second place, the one-line spec keeps the comment on
      // its line.
      {"package p\n\nimport (\n\t. /*\n*/ \"os\"\n\t\"a\"\n)\n",
       "package p\n\nimport (\n\t\"a\"\n\t. \"os\" /*\n\t */)\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatSource("x.go", c.in), c.want) << c.in;
}

// An operator that would fuse with the one before it ("< -", "- -") is
// kept apart by a line break after a comment as well, and the line keeps
// its indentation (checked against gofmt).
TEST(FormatTest, OperatorsKeptApartByACommentAndLineBreak) {
  const Case cases[] = {
      {"package p\n\nvar x = b < // c\n-e\n", "package p\n\nvar x = b < // c\n\t-e\n"},
      {"package p\n\nvar x = b - /* c */\n-e\n", "package p\n\nvar x = b - /* c */\n\t-e\n"},
      {"package p\n\nfunc f() bool {\n\treturn a || b <//\n -e\n}\n",
       "package p\n\nfunc f() bool {\n\treturn a || b < //\n\t\t-e\n}\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatSource("x.go", c.in), c.want) << c.in;
}

TEST(FormatTest, ImportsSortedWithinGroupsAndDeduplicated) {
  const char* in =
      "package p\n\nimport (\n\t\"os\" // os\n\t\"bytes\"\n\t\"bytes\"\n\n\t\"zz\"\n\t\"aa\"\n)\n";
  const char* want =
      "package p\n\nimport (\n\t\"bytes\"\n\t\"os\" // os\n\n\t\"aa\"\n\t\"zz\"\n)\n";
  EXPECT_EQ(formatSource("x.go", in), want);
}

// //go:build and // +build lines, each checked against gofmt.
const Case kBuildLines[] = {
    // The expression is normalised.
    {"//go:build  linux&&amd64\n\npackage p\n", "//go:build linux && amd64\n\npackage p\n"},
    // // +build lines follow the //go:build line; lines before it stay.
    {"// +build windows\n//go:build linux && !cgo\n\npackage p\n",
     "// +build windows\n//go:build linux && !cgo\n// +build linux,!cgo\n\npackage p\n"},
    // A line that does not parse stays as it is.
    {"//go:build a /* x */\n\npackage p\n", "//go:build a /* x */\n\npackage p\n"},
    // After a whole expression a token that scans ends it; the rest is
    // dropped, and the // +build line is made from what is kept.
    {"//go:build linux darwin\n// +build linux darwin\n\npackage p\n",
     "//go:build linux\n// +build linux\n\npackage p\n"},
    {"//go:build a || b) && c\n\npackage p\n", "//go:build a || b\n\npackage p\n"},
    {"//go:build linux !x\n\npackage p\n", "//go:build linux\n\npackage p\n"},
    {"//go:build linux | x\n\npackage p\n", "//go:build linux | x\n\npackage p\n"},
    // A //go:build line moves before the package clause.
    {"// Doc.\npackage p\n\n//go:build ignore\n\nvar x = 1\n",
     "//go:build ignore\n\n// Doc.\npackage p\n\nvar x = 1\n"},
    // // +build lines alone get a //go:build line.
    {"// +build !a,b c\n// +build d\n\npackage p\n",
     "//go:build ((!a && b) || c) && d\n// +build !a,b c\n// +build d\n\npackage p\n"},
};

TEST(FormatTest, BuildLines) {
  for (const Case& c : kBuildLines) EXPECT_EQ(formatSource("x.go", c.in), c.want) << c.in;
}

// Doc comments in and just outside the plain one-paragraph form that is
// kept as written without a parse, each checked against gofmt.
const Case kDocComments[] = {
    {"package p\n\n// F does x.\n// More, then [io.Reader] and http://x.org/a.\nfunc F() {}\n",
     "package p\n\n// F does x.\n// More, then [io.Reader] and http://x.org/a.\nfunc F() {}\n"},
    {"package p\n\n// F says ``hi''.\nfunc F() {}\n",
     "package p\n\n// F says \u201chi\u201d.\nfunc F() {}\n"},
    {"package p\n\n// F x\n//  code line\nfunc F() {}\n",
     "package p\n\n// F x\n//\n//\tcode line\nfunc F() {}\n"},
    {"package p\n\n// F x.\n//go:noinline\nfunc F() {}\n",
     "package p\n\n// F x.\n//\n//go:noinline\nfunc F() {}\n"},
    {"package p\n\n// F x\n//\n// Heading\n//\n// Text.\nfunc F() {}\n",
     "package p\n\n// F x\n//\n// # Heading\n//\n// Text.\nfunc F() {}\n"},
    {"package p\n\n// F x\n// - item\nfunc F() {}\n",
     "package p\n\n// F x\n// - item\nfunc F() {}\n"},
};

TEST(FormatTest, DocComments) {
  for (const Case& c : kDocComments) EXPECT_EQ(formatSource("x.go", c.in), c.want) << c.in;
}

TEST(FormatTest, NoBlankLineBeforeTheClosingParenthesisOfImports) {
  const char* in =
      "package p\n\nimport (\n\t\"b\"\n\t\"a\"\n\t// comment\n\n)\n\nimport "
      "(\n\t\"x\"\n\t\"x\"\n\n\n)\n\n"
      "var v = 1\n";
  const char* want =
      "package p\n\nimport (\n\t\"a\"\n\t\"b\"\n\t// comment\n)\n\nimport (\n\t\"x\"\n)\n\nvar v = "
      "1\n";
  EXPECT_EQ(formatSource("x.go", in), want);
}

TEST(FormatTest, HostileInputIsBounded) {
  // Long operator chains (the parser's bound is about 20000 levels) print;
  // huge literals print.
  std::string chain = "package p\n\nvar x = a";
  for (int i = 0; i < 15000; ++i) chain += " + a";
  chain += "\n";
  EXPECT_EQ(formatSource("x.go", chain), chain);
  std::string lit = "package p\n\nvar x = []int{";
  for (int i = 0; i < 100000; ++i) lit += i ? ", 1" : "1";
  lit += "}\n";
  EXPECT_EQ(formatSource("x.go", lit), lit);
}

// On a thread with a small stack the long chain outgrows the stack; the print
// is done again on a larger one and comes out the same.
TEST(FormatTest, DeepTreesPrintOnASmallStack) {
  struct job {
    std::string src, got;
  } j;
  j.src = "package p\n\nvar x = a";
  for (int i = 0; i < 15000; ++i) j.src += " + a";
  j.src += "\n";
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 512 << 10), 0);
  pthread_t t;
  ASSERT_EQ(pthread_create(
                &t, &attr,
                [](void* p) -> void* {
                  auto* jp = static_cast<job*>(p);
                  jp->got = formatSource("x.go", jp->src);
                  return nullptr;
                },
                &j),
            0);
  pthread_attr_destroy(&attr);
  pthread_join(t, nullptr);
  EXPECT_EQ(j.got, j.src);
}

}  // namespace
}  // namespace go::printer
