// Example extraction on small fixtures: which functions are examples, their
// names, suffixes, output blocks, printed code, whole-file form, and the
// declaration each one belongs to.
#include "platform/go/doc/example.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/base/file.h"
#include "platform/go/ast/arena.h"
#include "platform/go/doc/doc.h"
#include "platform/go/parser/parser.h"
#include "platform/go/token/position.h"

namespace go::doc {
namespace {

struct Parsed {
  token::FileSet fset;
  ast::Arena arena;
  std::vector<ast::File*> files;
};

void parseInto(Parsed& p, const std::string& name, std::string_view src) {
  base::Result<ast::File*> f = parser::ParseFile(p.fset, p.arena, name, src, parser::ParseComments);
  ASSERT_TRUE(f.ok()) << f.status().String();
  p.files.push_back(f.value());
}

void parseFixture(Parsed& p, const std::string& name) {
  std::string path = "testdata/examples/" + name;
  base::Result<std::string> src = base::ReadFile(path, 1 << 20);
  ASSERT_TRUE(src.ok()) << src.status().String();
  parseInto(p, path, src.value());
}

std::vector<Example> fixtureExamples(Parsed& p) {
  parseFixture(p, "example_test.go");
  parseFixture(p, "whole_example_test.go");
  base::Result<std::vector<Example>> r = Examples(p.fset, p.arena, p.files);
  EXPECT_TRUE(r.ok()) << r.status().String();
  return r.ok() ? std::move(r.value()) : std::vector<Example>{};
}

const Example* find(const std::vector<Example>& all, std::string_view funcName) {
  for (const Example& e : all) {
    if (e.funcName == funcName) return &e;
  }
  return nullptr;
}

TEST(Examples, NamesAndSuffixes) {
  Parsed p;
  std::vector<Example> all = fixtureExamples(p);
  std::vector<std::string> got;
  for (const Example& e : all) got.push_back(e.funcName + "|" + e.name + "|" + e.suffix);
  // Sorted by name; Examplesum, the functions with arguments, results or
  // type parameters and the method are not examples.
  EXPECT_EQ(got, (std::vector<std::string>{
                     "Example||",
                     "ExampleMissing|Missing|",
                     "ExampleNewSquare|NewSquare|",
                     "ExamplePerimeter_len|Perimeter_len|len",
                     "ExampleSquare|Square|",
                     "ExampleSquare_Area|Square_Area|",
                     "ExampleSquare_Area_big|Square_Area_big|big",
                     "ExampleSum|Sum|",
                     "ExampleSum_after|Sum_after|after",
                     "ExampleSum_block|Sum_block|block",
                     "ExampleSum_caps|Sum_caps|caps",
                     "ExampleSum_lower|Sum_lower|lower",
                     "Example_second|_second|second",
                     "Example_whole|_whole|whole",
                 }));
  const Example* pkg = find(all, "Example");
  ASSERT_NE(pkg, nullptr);
  EXPECT_EQ(pkg->doc, "This example shows the package.\n");
  EXPECT_EQ(p.fset.PositionOf(pkg->pos).line, 12);
  EXPECT_EQ(pkg->filename, "testdata/examples/example_test.go");
  EXPECT_EQ(pkg->decl->name->name, "Example");
}

TEST(Examples, OutputBlocks) {
  Parsed p;
  std::vector<Example> all = fixtureExamples(p);
  struct Want {
    const char* name;
    bool has, unordered, empty;
    const char* output;
  };
  for (const Want& w : {
           Want{"Example", true, false, false, "package"},
           Want{"Example_second", true, false, false, "second\nline two"},
           Want{"ExampleSum", true, true, false, "3\nraw\n\tstays"},
           Want{"ExampleSquare", false, false, false, ""},
           Want{"ExampleSquare_Area", true, false, false, "9"},
           Want{"ExampleSquare_Area_big", true, false, true, ""},
           Want{"ExampleSum_lower", false, false, false, ""},
           Want{"ExampleSum_block", true, false, false, "1"},
           // A comment after the closing brace is outside the body.
           Want{"ExampleSum_after", false, false, false, ""},
           Want{"ExampleSum_caps", true, true, false, "1\n2"},
           Want{"ExampleMissing", false, false, false, ""},
       }) {
    const Example* e = find(all, w.name);
    ASSERT_NE(e, nullptr) << w.name;
    EXPECT_EQ(e->hasOutput, w.has) << w.name;
    EXPECT_EQ(e->unordered, w.unordered) << w.name;
    EXPECT_EQ(e->emptyOutput, w.empty) << w.name;
    EXPECT_EQ(e->output, w.output) << w.name;
  }
}

TEST(Examples, CodeIsTheBodyAsGofmtPrintsIt) {
  Parsed p;
  std::vector<Example> all = fixtureExamples(p);
  struct Want {
    const char* name;
    const char* code;
  };
  for (const Want& w : {
           Want{"Example", "fmt.Println(\"package\")\n"},
           // Comments inside stay, the output comment goes, and the raw
           // string keeps its own indentation.
           Want{"ExampleSum",
                "// Adding is commutative.\nfmt.Println(shapes.Sum(1, 2))\n\ns := `raw\n\tstays`\n"
                "fmt.Println(s)\n"},
           Want{"ExampleSum_lower", "// This comment is not an output block.\n"},
           Want{"ExampleMissing", ""},
       }) {
    const Example* e = find(all, w.name);
    ASSERT_NE(e, nullptr) << w.name;
    EXPECT_EQ(e->code, w.code) << w.name;
  }
}

TEST(Examples, CodeOfUnusualBodies) {
  struct Case {
    const char* name;
    const char* src;
    const char* code;
  };
  for (const Case& c : {
           Case{"one line", "package p\n\nfunc Example() { f(1) }\n", "f(1)\n"},
           Case{"comment by the brace", "package p\n\nfunc Example() { // first\n\tf()\n}\n",
                "// first\nf()\n"},
           Case{"output only", "package p\n\nfunc Example() {\n\t// Output: x\n}\n", ""},
           Case{"nested blocks",
                "package p\n\nfunc Example() {\n\tif x {\n\t\t/* a\n\t\t   b */\n\t\ty()\n\t}\n}\n",
                "if x {\n\t/* a\n\t   b */\n\ty()\n}\n"},
           Case{"strings with quotes and backquotes",
                "package p\n\nfunc Example() {\n\ts := \"`\"\n\tr := '`'\n\tt := `a\n\tb`\n\tf(s, "
                "r, t)\n}\n",
                "s := \"`\"\nr := '`'\nt := `a\n\tb`\nf(s, r, t)\n"},
       }) {
    Parsed q;
    parseInto(q, "x_test.go", c.src);
    base::Result<std::vector<Example>> r = Examples(q.fset, q.arena, q.files);
    ASSERT_TRUE(r.ok()) << c.name;
    ASSERT_EQ(r.value().size(), 1u) << c.name;
    EXPECT_EQ(r.value()[0].code, c.code) << c.name;
  }
}

TEST(Examples, WholeFile) {
  Parsed p;
  std::vector<Example> all = fixtureExamples(p);
  const Example* whole = find(all, "Example_whole");
  ASSERT_NE(whole, nullptr);
  base::Result<std::string> src =
      base::ReadFile("testdata/examples/whole_example_test.go", 1 << 20);
  ASSERT_TRUE(src.ok());
  EXPECT_EQ(whole->wholeFile, src.value());  // the fixture is gofmt-clean
  // A file with a test function, or with several examples, is no whole file.
  for (const Example& e : all) {
    if (e.funcName != "Example_whole") {
      EXPECT_EQ(e.wholeFile, "") << e.funcName;
    }
  }

  struct Case {
    const char* name;
    const char* src;
    bool whole;
  };
  for (const Case& c : {
           Case{"alone", "package p\n\nfunc Example() {}\n", false},
           Case{"imports only", "package p\n\nimport \"fmt\"\n\nfunc Example() { fmt.Println() }\n",
                false},
           Case{"with a var", "package p\n\nvar x = 1\n\nfunc Example() { _ = x }\n", true},
           Case{"with a benchmark",
                "package p\n\nvar x = 1\n\nfunc Example() {}\n\nfunc BenchmarkX(b *B) {}\n", false},
           Case{"with a fuzz target",
                "package p\n\nvar x = 1\n\nfunc Example() {}\n\nfunc Fuzz() {}\n", false},
           Case{"a helper named like a test",
                "package p\n\nfunc Testify() {}\n\nfunc Example() {}\n", true},
           Case{"two examples",
                "package p\n\nvar x = 1\n\nfunc Example() {}\n\nfunc ExampleX() {}\n", false},
       }) {
    Parsed q;
    parseInto(q, "x_test.go", c.src);
    base::Result<std::vector<Example>> r = Examples(q.fset, q.arena, q.files);
    ASSERT_TRUE(r.ok()) << c.name;
    ASSERT_FALSE(r.value().empty()) << c.name;
    EXPECT_EQ(r.value()[0].wholeFile.empty(), !c.whole) << c.name;
    if (c.whole) {
      EXPECT_EQ(r.value()[0].wholeFile, c.src) << c.name;
    }
  }
}

TEST(Examples, Targets) {
  Parsed p;
  std::vector<Example> all = fixtureExamples(p);
  Parsed pkgFiles;
  parseFixture(pkgFiles, "shapes.go");
  ast::Package astPkg;
  astPkg.name = "shapes";
  astPkg.files["testdata/examples/shapes.go"] = pkgFiles.files[0];
  base::Result<std::unique_ptr<Package>> pkg =
      New(pkgFiles.arena, astPkg, "example.com/shapes", Mode{});
  ASSERT_TRUE(pkg.ok()) << pkg.status().String();

  auto describe = [&](const Example& e) {
    ExampleTarget t = ExampleTargetOf(e, *pkg.value());
    const char* kinds[] = {"package", "func", "type", "method", "unattached"};
    return std::string(kinds[static_cast<int>(t.kind)]) + " " + t.type + "." + t.name + " " +
           t.suffix;
  };
  std::map<std::string, std::string> got;
  for (const Example& e : all) got[e.funcName] = describe(e);
  EXPECT_EQ(got, (std::map<std::string, std::string>{
                     {"Example", "package . "},
                     {"Example_second", "package . second"},
                     {"Example_whole", "package . whole"},
                     {"ExampleMissing", "unattached . "},
                     // A constructor is a function, though it is listed under its type.
                     {"ExampleNewSquare", "func .NewSquare "},
                     // The whole name first: Perimeter_len is a function.
                     {"ExamplePerimeter_len", "func .Perimeter_len "},
                     {"ExampleSquare", "type Square. "},
                     {"ExampleSquare_Area", "method Square.Area "},
                     {"ExampleSquare_Area_big", "method Square.Area big"},
                     {"ExampleSum", "func .Sum "},
                     {"ExampleSum_after", "func .Sum after"},
                     {"ExampleSum_block", "func .Sum block"},
                     {"ExampleSum_caps", "func .Sum caps"},
                     {"ExampleSum_lower", "func .Sum lower"},
                 }));

  // Names that fit no rule.
  for (const char* name : {"_", "_Upper", "Square_", "Square_Missing", "Sum_Upper"}) {
    Example e;
    e.name = name;
    EXPECT_EQ(ExampleTargetOf(e, *pkg.value()).kind, ExampleTargetKind::Unattached) << name;
  }
}

TEST(Examples, NullFilesAndEmptyInput) {
  Parsed p;
  std::vector<ast::File*> files = {nullptr};
  base::Result<std::vector<Example>> r = Examples(p.fset, p.arena, files);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.value().empty());
}

}  // namespace
}  // namespace go::doc
