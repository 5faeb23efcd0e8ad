// Tests of the doc-style presentation edits: type members lifted to package
// level, the names a package declares, and the trimming of unexported struct
// fields, interface methods and value specs, printed as doc prints them.
#include "platform/go/doc/present.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/go/parser/parser.h"
#include "platform/go/printer/printer.h"

namespace go::doc {
namespace {

// One file "package p\n" + src, parsed and extracted as doc extracts it.
struct Extracted {
  token::FileSet fset;
  ast::Arena arena;
  ast::Package pkg;
  std::unique_ptr<Package> doc;

  explicit Extracted(const std::string& src) {
    auto f = parser::ParseFile(fset, arena, "p.go", "package p\n" + src, parser::ParseComments);
    EXPECT_TRUE(f.ok()) << f.status().message();
    if (!f.ok()) return;
    pkg.name = "p";
    pkg.files["p.go"] = *f;
    auto d = New(arena, pkg, "example.com/p", AllDecls);
    EXPECT_TRUE(d.ok()) << d.status().message();
    if (d.ok()) doc = std::move(*d);
  }
  Type* type(std::string_view name) const {
    for (Type* t : doc->types)
      if (t->name == name) return t;
    return nullptr;
  }
  std::string print(const ast::Node* node) const {
    std::string out;
    base::Status st = printer::Fprint(out, fset, node);
    return st.ok() ? out : "error: " + st.message();
  }
};

ast::TypeSpec* specOf(const Type& t) { return ast::As<ast::TypeSpec>(t.decl->specs[0]); }

struct TrimCase {
  const char* name;
  const char* src;   // after "package p\n"; declares type T
  const char* want;  // T's declaration printed after the trim (a hidden line
                     // between shown ones leaves a blank line, as in doc)
  int unrecognised = 0;
};

TEST(TrimUnexportedElems, Table) {
  const TrimCase cases[] = {
      {"struct all exported", "type T struct {\n\tA int\n\tB string\n}\n",
       "type T struct {\n\tA int\n\tB string\n}"},
      {"struct unexported field", "type T struct {\n\tA int\n\tb string\n\tC bool\n}\n",
       "type T struct {\n\tA int\n\n\tC bool\n\t// Has unexported fields.\n}"},
      {"one unexported name hides the line", "type T struct {\n\tA, b int\n\tC bool\n}\n",
       "type T struct {\n\tC bool\n\t// Has unexported fields.\n}"},
      {"embedded struct fields", "type T struct {\n\tE\n\t*e\n\tx.F\n\t*x.f\n\t*G\n}\n",
       "type T struct {\n\tE\n\n\tx.F\n\n\t*G\n\t// Has unexported fields.\n}"},
      {"field docs and tags stay",
       "type T struct {\n\t// A is.\n\tA int `json:\"a\"` // line\n\tz int\n}\n",
       "type T struct {\n\t// A is.\n\tA int `json:\"a\"` // line\n\t// Has unexported fields.\n}"},
      {"only unexported fields", "type T struct {\n\ta int\n}\n",
       "type T struct {\n\t// Has unexported fields.\n}"},
      {"empty struct", "type T struct{}\n", "type T struct{}"},
      {"interface unexported method", "type T interface {\n\tM()\n\tm()\n}\n",
       "type T interface {\n\tM()\n\t// Has unexported methods.\n}"},
      {"interface embeds", "type T interface {\n\tI\n\ti\n\tx.J\n\tx.j\n}\n",
       "type T interface {\n\tI\n\n\tx.J\n\t// Has unexported methods.\n}"},
      {"predeclared error is shown", "type T interface {\n\terror\n\tM()\n}\n",
       "type T interface {\n\terror\n\tM()\n}"},
      {"an error type of the package is not", "type error int\ntype T interface {\n\terror\n}\n",
       "type T interface {\n\t// Has unexported methods.\n}"},
      {"nor an error constant of the package", "const error = 1\ntype T interface {\n\terror\n}\n",
       "type T interface {\n\t// Has unexported methods.\n}"},
      {"union kept and counted", "type T interface {\n\t~int | string\n\tm()\n}\n",
       "type T interface {\n\t~int | string\n\t// Has unexported methods.\n}", 1},
      {"instantiated embed kept and counted",
       "type L[E any] struct{}\ntype T struct {\n\tL[int]\n\t*L[string]\n}\n",
       "type T struct {\n\tL[int]\n\t*L[string]\n}", 2},
      {"not a struct or interface", "type T map[string]int\n", "type T map[string]int"},
  };
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(c.name);
    Extracted e(c.src);
    ASSERT_NE(e.doc, nullptr);
    Type* t = e.type("T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(TrimUnexportedElems(e.arena, *e.doc, specOf(*t)), c.unrecognised);
    EXPECT_EQ(e.print(t->decl), c.want);
  }
}

TEST(TrimUnexportedElems, KeepsTheParsedListAndIgnoresNull) {
  Extracted e("type T struct {\n\tA int\n\tb int\n}\ntype U struct {\n\tA int\n}\n");
  ASSERT_NE(e.doc, nullptr);
  auto* st = ast::As<ast::StructType>(specOf(*e.type("T"))->type);
  ast::FieldList* before = st->fields;
  TrimUnexportedElems(e.arena, *e.doc, specOf(*e.type("T")));
  EXPECT_NE(st->fields, before);
  EXPECT_EQ(before->list.size(), 2u);
  EXPECT_EQ(st->fields->list.size(), 2u);  // A and the marker

  auto* shown = ast::As<ast::StructType>(specOf(*e.type("U"))->type);
  before = shown->fields;
  TrimUnexportedElems(e.arena, *e.doc, specOf(*e.type("U")));
  EXPECT_EQ(shown->fields, before);

  EXPECT_EQ(TrimUnexportedElems(e.arena, *e.doc, nullptr), 0);
}

struct SpecCase {
  const char* name;
  const char* src;  // after "package p\n"; its first declaration is printed
  bool showUnexported;
  const char* want;  // "" when nothing is left to print (the decl unchanged)
};

TEST(TrimUnexportedSpecs, Table) {
  const SpecCase cases[] = {
      {"all exported", "const (\n\tA = 1\n\tB = 2\n)\n", false, "const (\n\tA = 1\n\tB = 2\n)"},
      {"hidden specs go", "const (\n\tA = 1\n\tb = 2\n\tC = 3\n)\n", false,
       "const (\n\tA = 1\n\n\tC = 3\n)"},
      {"one exported name keeps the spec", "var x, Y int\n", false, "var x, Y int"},
      {"nothing exported", "const (\n\ta = 1\n\tb = 2\n)\n", false, ""},
      {"iota line after a hidden typed spec shows the type",
       "type T int\nconst (\n\ta T = iota\n\tB\n\tC\n)\n", false, "const (\n\tB T\n\tC\n)"},
      {"only a type written since the last kept spec is shown",
       "type T int\nconst (\n\ta T = iota\n\tB T = 5\n\tc\n\tD\n)\n", false,
       "const (\n\tB T = 5\n\n\tD\n)"},
      {"a spec with values gets no type", "const (\n\ta int = 1\n\tB = 2\n)\n", false,
       "const (\n\tB = 2\n)"},
      {"show unexported keeps all as they are", "type T int\nconst (\n\ta T = iota\n\tB\n)\n", true,
       "const (\n\ta T = iota\n\tB\n)"},
  };
  for (const SpecCase& c : cases) {
    SCOPED_TRACE(c.name);
    Extracted e(c.src);
    ASSERT_NE(e.doc, nullptr);
    ast::GenDecl* decl = nullptr;
    for (ast::Decl* d : e.pkg.files["p.go"]->decls) {
      auto* g = ast::As<ast::GenDecl>(d);
      if (g != nullptr && g->tok != token::Token::Type) {
        decl = g;
        break;
      }
    }
    ASSERT_NE(decl, nullptr);
    size_t before = decl->specs.size();
    auto shown = TrimUnexportedSpecs(
        e.arena, decl, c.showUnexported,
        [&e](const ast::Expr* t) -> base::Result<std::string> { return e.print(t); });
    ASSERT_TRUE(shown.ok()) << shown.status().message();
    EXPECT_EQ(shown.value(), *c.want != 0);
    if (*c.want != 0) {
      EXPECT_EQ(e.print(decl), c.want);
    } else {
      EXPECT_EQ(decl->specs.size(), before);
    }
  }
}

TEST(TrimUnexportedSpecs, TypeTextIsTheCallersAndItsErrorReturned) {
  Extracted e("const (\n\ta x.T = iota\n\tB\n)\n");
  ASSERT_NE(e.doc, nullptr);
  auto* decl = ast::As<ast::GenDecl>(e.pkg.files["p.go"]->decls[0]);
  ASSERT_NE(decl, nullptr);
  std::string asked;
  auto spell = [&](const ast::Expr* t) -> base::Result<std::string> {
    asked = e.print(t);
    return std::string("Spelled");
  };
  auto shown = TrimUnexportedSpecs(e.arena, decl, false, spell);
  ASSERT_TRUE(shown.ok());
  EXPECT_EQ(asked, "x.T");
  EXPECT_EQ(e.print(decl), "const (\n\tB Spelled\n)");

  Extracted f("const (\n\ta x.T = iota\n\tB\n)\n");
  ASSERT_NE(f.doc, nullptr);
  auto* fdecl = ast::As<ast::GenDecl>(f.pkg.files["p.go"]->decls[0]);
  auto failed = TrimUnexportedSpecs(f.arena, fdecl, false, [](const ast::Expr*) {
    return base::Result<std::string>(base::Status::Error("no spelling"));
  });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.status().message(), "no spelling");
}

constexpr const char* kMembers =
    "type T int\n"
    "const (\n\tA T = iota\n\tB\n)\n"
    "var V T\n"
    "func NewT() T { return 0 }\n"
    "func (T) M() {}\n"
    "type t int\n"
    "const c t = 1\n"
    "func newT() t { return 0 }\n"
    "const Free = 2\n"
    "func F() {}\n";

std::string names(const std::vector<Func*>& funcs) {
  std::string out;
  for (const Func* f : funcs) out += f->name + " ";
  return out;
}

std::string names(const std::vector<Value*>& values) {
  std::string out;
  for (const Value* v : values)
    for (const std::string& n : v->names) out += n + " ";
  return out;
}

TEST(LiftTypeMembers, ListsMembersAfterThePackagesOwn) {
  for (bool allTypes : {false, true}) {
    SCOPED_TRACE(allTypes);
    Extracted e(kMembers);
    ASSERT_NE(e.doc, nullptr);
    ASSERT_EQ(names(e.doc->consts), "Free ");
    TypeMembers under = LiftTypeMembers(*e.doc, allTypes);
    EXPECT_EQ(names(e.doc->consts), "Free A B c ");
    EXPECT_EQ(names(e.doc->vars), "V ");
    EXPECT_EQ(names(e.doc->funcs), "F NewT newT ");

    const Type& T = *e.type("T");
    const Type& t = *e.type("t");
    EXPECT_EQ(under.values.count(T.consts[0]), 1u);
    EXPECT_EQ(under.values.count(T.vars[0]), 1u);
    EXPECT_EQ(under.constructors.count(T.funcs[0]), 1u);
    EXPECT_EQ(under.values.count(t.consts[0]), allTypes ? 1u : 0u);
    EXPECT_EQ(under.constructors.count(t.funcs[0]), allTypes ? 1u : 0u);
    EXPECT_EQ(under.values.size(), allTypes ? 3u : 2u);
    EXPECT_EQ(under.constructors.size(), allTypes ? 2u : 1u);
  }
}

TEST(DeclaresName, SameBeforeAndAfterTheLift) {
  Extracted e(kMembers);
  ASSERT_NE(e.doc, nullptr);
  struct Row {
    const char* name;
    bool declared;
  };
  const Row rows[] = {{"T", true},  {"t", true},      {"A", true},    {"B", true},    {"c", true},
                      {"V", true},  {"NewT", true},   {"newT", true}, {"Free", true}, {"F", true},
                      {"M", false}, {"error", false}, {"", false},    {"p", false}};
  for (int lifted = 0; lifted < 2; lifted++) {
    if (lifted) LiftTypeMembers(*e.doc, false);
    for (const Row& r : rows) {
      EXPECT_EQ(DeclaresName(*e.doc, r.name), r.declared) << r.name << " lifted=" << lifted;
    }
  }
}

}  // namespace
}  // namespace go::doc
