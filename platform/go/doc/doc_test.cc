// Table tests of the extractor on small packages parsed from source strings.
// Expected dumps (format in dump.h) are written from the grouping rules.
#include "platform/go/doc/doc.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/go/doc/dump.h"
#include "platform/go/parser/parser.h"

namespace go::doc {
namespace {

using internal::Dump;
using Files = std::vector<std::pair<std::string, std::string>>;

// A package parsed from sources, and its documentation.
struct Extracted {
  token::FileSet fset;
  ast::Arena arena;
  ast::Package pkg;
  std::unique_ptr<Package> doc;
  std::string error;

  Extracted(const Files& files, Mode mode) {
    for (const auto& [name, src] : files) {
      auto f = parser::ParseFile(fset, arena, name, src, parser::ParseComments);
      if (!f.ok()) {
        error = f.status().message();
        return;
      }
      pkg.name = std::string((*f)->name->name);
      pkg.files[name] = *f;
    }
    auto d = New(arena, pkg, "example.com/p", mode);
    if (!d.ok()) {
      error = d.status().message();
      return;
    }
    doc = std::move(*d);
  }
  std::string dump() const { return doc ? Dump(*doc) : "error: " + error; }
  const Type* type(std::string_view name) const {
    for (const Type* t : doc->types)
      if (t->name == name) return t;
    return nullptr;
  }
};

struct Case {
  const char* name;
  const char* src;  // one file, after "package p\n"
  const char* want;
  Mode mode = AllDecls;
};

void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Extracted e({{"a.go", std::string("package p\n") + c.src}}, c.mode);
    EXPECT_EQ(e.dump(), std::string("package p\n") + c.want) << c.name;
  }
}

TEST(Values, GroupsGoToTheirType) {
  runCases({
      {"iota block of a weekday type", R"(
type Weekday int
const (
	Sunday Weekday = iota
	Monday
	Tuesday
)
)",
       "type Weekday\n  const Sunday Monday Tuesday\n"},
      {"untyped group stays at package level", "const ( A = 1; B = 2 )\n", "const A B\n"},
      {"predeclared types are not the package's", "const ( I int = 1; J int = 2 )\n",
       "const I J\n"},
      {"a type declared after the group, in another spot", R"(
var ( X T; Y T )
type T int
)",
       "type T\n  var X Y\n"},
      {"pointer types name their base type", "type T int\nvar ( P *T; Q **T )\n",
       "type T\n  var P Q\n"},
      {"generic instances name their type", "type L[E any] []E\nvar ( P L[int]; Q *L[string] )\n",
       "type L\n  var P Q\n"},
      {"two named types: nobody's", "type T int\ntype U int\nconst ( A T = 1; B U = 2; C T = 3 )\n",
       "const A B C\ntype T\ntype U\n"},
      {"imported types neither count nor break",
       "import \"io\"\ntype T int\nvar ( R io.Reader; X T )\n", "type T\n  var R X\n"},
      {"values do not name a type", "type T int\nvar ( Z1 = T(1); Z2 = T(2) )\n",
       "var Z1 Z2\ntype T\n"},
      {"a bare constant spec continues the type before it",
       "type T int\nconst ( C1 T = 1; C2; C3 )\n", "type T\n  const C1 C2 C3\n"},
      {"a variable spec does not continue a type", "type T int\nvar ( V1 T; V2 = 1; V3 = 2 )\n",
       "var V1 V2 V3\ntype T\n"},
      {"a bare spec after an untyped one has no type",
       "type T int\nconst ( A = 1; B; C T = 2; D = 3 )\n", "const A B C D\ntype T\n"},
      {"undeclared types keep the group at package level", "var ( X Missing; Y Missing )\n",
       "var X Y\n"},
      {"single declarations go to their type too", "type T int\nconst One T = 1\n",
       "type T\n  const One\n"},
  });
}

// Three quarters of the specs, counted down to a whole number, must have the
// type: 4 specs need 3, 3 need 2, 2 need 1.
TEST(Values, ThreeQuarterThreshold) {
  runCases({
      {"3 of 4", "type T int\nconst ( A T = 1; B T = 2; C T = 3; D = 4 )\n",
       "type T\n  const A B C D\n"},
      {"2 of 4", "type T int\nconst ( A T = 1; B = 2; C T = 3; D = 4 )\n",
       "const A B C D\ntype T\n"},
      {"2 of 3", "type T int\nconst ( A T = 1; B T = 2; C = 3 )\n", "type T\n  const A B C\n"},
      {"1 of 3", "type T int\nconst ( A T = 1; B = 2; C = 3 )\n", "const A B C\ntype T\n"},
      {"1 of 2", "type T int\nconst ( A T = 1; B = 2 )\n", "type T\n  const A B\n"},
      {"6 of 8 via iota continuation",
       "type T int\nconst ( A T = iota; B; C; D; E; F; G = 10; H = 11 )\n",
       "type T\n  const A B C D E F G H\n"},
      {"5 of 8", "type T int\nconst ( A T = iota; B; C; D; E; F = 10; G = 11; H = 12 )\n",
       "const A B C D E F G H\ntype T\n"},
  });
}

TEST(Values, Order) {
  runCases({
      {"groups first in source order, then single declarations by name", R"(
var Zed = 1
var ( B1 = 1; B2 = 2 )
var Alpha = 2
var ( A1 = 1; A2 = 2 )
var Mid = 3
)",
       "var B1 B2\nvar A1 A2\nvar Alpha\nvar Mid\nvar Zed\n"},
      {"the same within a type", R"(
type T int
const Z T = 1
const ( G1 T = 1; G2 T = 2 )
const A T = 2
var ( Only T )
)",
       "type T\n  const G1 G2\n  const A\n  const Z\n  var Only\n"},
      {"a parenthesised single spec sorts by its name", R"(
var Zed = 1
var ( Abe = 2 )
var ( C1 = 1; C2 = 2 )
)",
       "var C1 C2\nvar Abe\nvar Zed\n"},
  });
}

TEST(Values, UnexportedTypesWithoutAllDecls) {
  runCases({
      {"group of an unexported type stays at package level",
       "type t int\nconst ( X t = 1; Y t = 2 )\n", "const X Y\n", Mode(0)},
      {"and belongs to it with AllDecls", "type t int\nconst ( X t = 1; Y t = 2 )\n",
       "type t\n  const X Y\n"},
  });
}

TEST(Funcs, Constructors) {
  runCases({
      {"pointer and error",
       "type File struct{}\nfunc Open(string) (*File, error) { return nil, nil }\n",
       "type File\n  func Open\n"},
      {"slice of the type", "type Field struct{}\nfunc Fields(string) []Field { return nil }\n",
       "type Field\n  func Fields\n"},
      {"slice of pointers", "type T struct{}\nfunc All() []*T { return nil }\n",
       "type T\n  func All\n"},
      {"array of the type", "type T struct{}\nfunc Four() [4]T { return [4]T{} }\n",
       "type T\n  func Four\n"},
      {"pointer to a slice is not", "type T struct{}\nfunc P() *[]T { return nil }\n",
       "func P\ntype T\n"},
      {"map is not", "type T struct{}\nfunc M() map[string]T { return nil }\n", "func M\ntype T\n"},
      {"two package types", "type A int\ntype B int\nfunc Pair() (A, B) { return 0, 0 }\n",
       "func Pair\ntype A\ntype B\n"},
      {"the same type in two result fields", "type A int\nfunc Two() (A, A) { return 0, 0 }\n",
       "func Two\ntype A\n"},
      {"two names of one result field", "type A int\nfunc Named() (x, y A) { return }\n",
       "type A\n  func Named\n"},
      {"error only", "func Check() error { return nil }\n", "func Check\n"},
      // Once the package embeds a predeclared type or gives it to a group of
      // values, that type counts among a function's result types (it still
      // has no entry of its own): (*File, error) is then no constructor.
      {"an embedded error makes error count", R"(
type File struct{}
type Error interface{ error }
func Open() (*File, error) { return nil, nil }
func Count() (*File, int) { return nil, 0 }
)",
       "func Open\ntype Error\ntype File\n  func Count\n"},
      {"a group of ints makes int count", R"(
type File struct{}
var ( a, b int = 1, 2 )
func Count() (*File, int) { return nil, 0 }
func Size() int { return 0 }
)",
       "var a b\nfunc Count\nfunc Size\ntype File\n"},
      {"only with AllDecls", R"(
type File struct{}
type Error interface{ error }
func Open() (*File, error) { return nil, nil }
)",
       "type Error\ntype File\n  func Open\n", Mode(0)},
      {"predeclared result", "type T int\nfunc N() int { return 0 }\n", "func N\ntype T\n"},
      {"no results", "type T int\nfunc Do(T) {}\n", "func Do\ntype T\n"},
      {"undeclared result type", "func U() Missing { return nil }\n", "func U\n"},
      {"imported result type", "import \"io\"\nfunc R() io.Reader { return nil }\n", "func R\n"},
      {"a type parameter is not a type", "type T int\nfunc Id[T any](x T) T { return x }\n",
       "func Id\ntype T\n"},
      {"a type parameter beside a package type",
       "type Box[E any] struct{}\nfunc Wrap[E any](x E) (E, *Box[E]) { return x, nil }\n",
       "type Box\n  func Wrap\n"},
      {"generic instance",
       "type List[E any] struct{}\nfunc NewList[E any]() *List[E] { return nil }\n",
       "type List\n  func NewList\n"},
      {"methods are not constructors", "type T int\nfunc (T) Clone() T { return 0 }\n",
       "type T\n  method (T) Clone\n"},
      {"sorted by name", "type T int\nfunc Zed() T { return 0 }\nfunc Abe() *T { return nil }\n",
       "type T\n  func Abe\n  func Zed\n"},
      {"unexported type with AllDecls", "type t int\nfunc newT() *t { return nil }\n",
       "type t\n  func newT\n"},
      {"unexported type without AllDecls",
       "type t int\nfunc NewT() *t { return nil }\nfunc newT() *t { return nil }\n", "func NewT\n",
       Mode(0)},
  });
}

TEST(Funcs, PackageFunctionsAndMethods) {
  runCases({
      {"functions sorted by name", "func b() {}\nfunc A() {}\nfunc C() {}\n",
       "func A\nfunc C\nfunc b\n"},
      {"receivers", R"(
type T int
type G[P any] struct{}
type H[P, Q any] struct{}
func (T) V() {}
func (*T) P() {}
func (G[P]) M() {}
func (*H[P, Q]) N() {}
func (t *T) A() {}
)",
       "type G\n  method (G[P]) M\ntype H\n  method (*H[P, Q]) N\ntype T\n  method (*T) A\n  "
       "method (*T) P\n"
       "  method (T) V\n"},
      {"methods of undeclared and predeclared types are dropped",
       "func (Missing) M() {}\nfunc (*int) N() {}\nfunc F() {}\n", "func F\n"},
      // They are also promoted; F does not replace the function F.
      {"methods of an undeclared embedded type stay as functions",
       "type S struct{ missing }\nfunc (missing) M() {}\nfunc (missing) F() {}\nfunc F() {}\n",
       "func F\nmethod (missing) M\ntype S\n  method (S) F from missing level 1\n  method (S) M "
       "from missing level 1\n"},
      {"or when the package has a dot import",
       "import . \"strings\"\nfunc (Builder) M() {}\nvar _ = Compare\n",
       "var _\nmethod (Builder) M\n"},
      {"without AllDecls unexported functions and methods go",
       "type T int\nfunc (T) m() {}\nfunc (T) M() {}\nfunc f() {}\nfunc F() {}\n",
       "func F\ntype T\n  method (T) M\n", Mode(0)},
      {"a second function of one name: the documented one stays", R"(
// Doc.
func F() {}
func F() int { return 0 }
)",
       "func F\n"},
  });
}

TEST(Funcs, PromotedMethods) {
  runCases({
      {"receiver rewrites", R"(
type inner struct{}
func (inner) Val() {}
func (*inner) Ptr() {}
type Outer struct{ inner }
type OuterP struct{ *inner }
)",
       "type Outer\n  method (*Outer) Ptr from *inner level 1\n  method (Outer) Val from inner "
       "level 1\n"
       "type OuterP\n  method (OuterP) Ptr from *inner level 1\n  method (OuterP) Val from inner "
       "level 1\n"
       "type inner\n  method (*inner) Ptr\n  method (inner) Val\n"},
      {"exported embedded types are documented on their own", R"(
type Pub struct{}
func (Pub) M() {}
type W struct{ Pub }
)",
       "type Pub\n  method (Pub) M\ntype W\n"},
      {"depth: the shallower wins, own methods win", R"(
type S struct{ a }
func (S) Own() {}
type a struct{ b }
func (a) X() {}
func (a) Own() {}
type b struct{ c }
func (b) X() {}
func (b) Y() {}
type c struct{}
func (c) Y() {}
func (c) Z() {}
)",
       "type S\n  method (S) Own\n  method (S) X from a level 1\n  method (S) Y from b level 2\n"
       "  method (S) Z from c level 3\n"
       "type a\n  method (a) Own\n  method (a) X\n  method (a) Y from b level 1\n  method (a) Z "
       "from c level 2\n"
       "type b\n  method (b) X\n  method (b) Y\n  method (b) Z from c level 1\n"
       "type c\n  method (c) Y\n  method (c) Z\n"},
      {"equal depths cancel, also through a diamond", R"(
type DE struct{ d; e }
type d struct{}
func (d) Q() {}
func (d) OnlyD() {}
type e struct{}
func (e) Q() {}
type Dia struct{ l; r }
type l struct{ base }
type r struct{ base }
type base struct{}
func (base) B() {}
)",
       "type DE\n  method (DE) OnlyD from d level 1\ntype Dia\n"
       "type base\n  method (base) B\ntype d\n  method (d) OnlyD\n  method (d) Q\ntype e\n  method "
       "(e) Q\n"
       "type l\n  method (l) B from base level 1\ntype r\n  method (r) B from base level 1\n"},
      {"a pointer on the way makes the receiver plain", R"(
type P1 struct{ *p2 }
type p2 struct{ p3 }
type N1 struct{ n2 }
type n2 struct{ p3 }
type p3 struct{}
func (*p3) M() {}
)",
       "type N1\n  method (*N1) M from *p3 level 2\ntype P1\n  method (P1) M from *p3 level 2\n"
       "type n2\n  method (*n2) M from *p3 level 1\ntype p2\n  method (*p2) M from *p3 level 1\n"
       "type p3\n  method (*p3) M\n"},
      {"only struct types promote", R"(
type I interface{ j }
type j interface{ M() }
type N n
type n struct{}
func (n) M() {}
)",
       "type I\ntype N\ntype j\ntype n\n  method (n) M\n"},
      {"generic embedded types", R"(
type S struct{ *g[int] }
type g[T any] struct{}
func (g[T]) M() {}
)",
       "type S\n  method (S) M from g[T] level 1\ntype g\n  method (g[T]) M\n"},
      {"without AllDecls only exported methods come along", R"(
type S struct{ in }
type in struct{}
func (in) M() {}
func (in) m() {}
)",
       "type S\n  method (S) M from in level 1\n", Mode(0)},
      {"AllMethods lists methods of exported embedded types too", R"(
type Pub struct{}
func (Pub) M() {}
type W struct{ Pub }
)",
       "type Pub\n  method (Pub) M\ntype W\n  method (W) M from Pub level 1\n",
       AllDecls | AllMethods},
  });
}

TEST(Funcs, PromotedDeclIsACopy) {
  Extracted e({{"a.go", "package p\ntype in struct{}\nfunc (*in) M() {}\ntype S struct{ in }\n"}},
              AllDecls);
  ASSERT_TRUE(e.doc) << e.error;
  const Type* s = e.type("S");
  const Type* in = e.type("in");
  ASSERT_TRUE(s && in);
  ASSERT_EQ(s->methods.size(), 1u);
  ASSERT_EQ(in->methods.size(), 1u);
  const ast::FuncDecl* copy = s->methods[0]->decl;
  const ast::FuncDecl* orig = in->methods[0]->decl;
  ASSERT_NE(copy, orig);
  EXPECT_EQ(copy->name, orig->name);
  EXPECT_EQ(copy->type, orig->type);
  auto* star = ast::As<ast::StarExpr>(copy->recv->list[0]->type);
  ASSERT_TRUE(star);
  EXPECT_EQ(ast::Cast<ast::Ident>(star->x)->name, "S");
  EXPECT_EQ(star->star, ast::NodePos(orig->recv->list[0]->type));
  auto* origStar = ast::As<ast::StarExpr>(orig->recv->list[0]->type);
  ASSERT_TRUE(origStar);
  EXPECT_EQ(ast::Cast<ast::Ident>(origStar->x)->name, "in");
  EXPECT_EQ(s->methods[0]->recv, "*S");
  EXPECT_EQ(s->methods[0]->orig, "*in");
  EXPECT_EQ(s->methods[0]->level, 1);
}

TEST(Types, GroupedDeclarationsAreSplit) {
  const char* src = R"(package p

// Group doc.
type (
	// A doc.
	A int
	B string
)

// Alone doc.
type C int
)";
  for (Mode mode : {AllDecls, AllDecls | PreserveAST}) {
    Extracted e({{"a.go", src}}, mode);
    ASSERT_TRUE(e.doc) << e.error;
    const Type* a = e.type("A");
    const Type* b = e.type("B");
    const Type* c = e.type("C");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->doc, "A doc.\n");
    EXPECT_EQ(b->doc, "Group doc.\n");
    EXPECT_EQ(c->doc, "Alone doc.\n");
    auto* group = ast::Cast<ast::GenDecl>(e.pkg.files["a.go"]->decls[0]);
    EXPECT_EQ(group->specs.size(), 2u) << "the parsed group is not changed";
    for (const Type* t : {a, b}) {
      EXPECT_NE(t->decl, group);
      ASSERT_EQ(t->decl->specs.size(), 1u);
      EXPECT_EQ(ast::Cast<ast::TypeSpec>(t->decl->specs[0])->name->name, t->name);
      EXPECT_EQ(t->decl->lparen, token::NoPos);
      EXPECT_EQ(t->decl->rparen, token::NoPos);
      EXPECT_EQ(t->decl->tok, token::Token::Type);
    }
    EXPECT_EQ(c->decl, e.pkg.files["a.go"]->decls[1]);
    bool preserve = (mode & PreserveAST) != 0;
    EXPECT_NE(group->doc, nullptr) << "the group's own doc is left alone";
    EXPECT_EQ(ast::Cast<ast::TypeSpec>(a->decl->specs[0])->doc != nullptr, preserve);
    EXPECT_EQ(a->decl->doc, preserve ? group->doc : nullptr)
        << "a one-spec view carries the group's doc";
    EXPECT_EQ(b->decl->doc, preserve ? group->doc : nullptr);
    EXPECT_EQ(c->decl->doc != nullptr, preserve);
  }
}

TEST(Types, ParenthesisedSingleTypeIsSplitToo) {
  Extracted e({{"a.go", "package p\n// Doc.\ntype ( A int )\n"}}, AllDecls);
  ASSERT_TRUE(e.doc) << e.error;
  const Type* a = e.type("A");
  ASSERT_TRUE(a);
  EXPECT_NE(a->decl, e.pkg.files["a.go"]->decls[0]);
  EXPECT_EQ(a->decl->lparen, token::NoPos);
  EXPECT_EQ(a->doc, "Doc.\n");
}

TEST(Package, CommentsOfSeveralFilesAndImports) {
  Extracted e(
      {{"b.go", "// More from b.\npackage p\nimport (\n\t\"io\"\n\tstr \"strings\"\n)\n"},
       {"a.go",
        "// Package p does things.\n//\n// In detail.\npackage p\nimport \"io\"\nimport _ "
        "\"embed\"\n"},
       {"c.go", "package p\nimport \"example.com/x/v2\"\nimport \"example.com/go-yaml\"\n"}},
      AllDecls);
  ASSERT_TRUE(e.doc) << e.error;
  EXPECT_EQ(e.doc->doc, "Package p does things.\n\nIn detail.\n\nMore from b.\n");
  EXPECT_EQ(e.doc->name, "p");
  EXPECT_EQ(e.doc->importPath, "example.com/p");
  EXPECT_EQ(e.doc->filenames, (std::vector<std::string>{"a.go", "b.go", "c.go"}));
  EXPECT_EQ(e.doc->imports, (std::vector<std::string>{"embed", "example.com/go-yaml",
                                                      "example.com/x/v2", "io", "strings"}));
  EXPECT_EQ(e.doc->LookupPackage("io"), "io");
  EXPECT_EQ(e.doc->LookupPackage("str"), "strings");
  EXPECT_EQ(e.doc->LookupPackage("strings"), std::nullopt);
  EXPECT_EQ(e.doc->LookupPackage("x"), "example.com/x/v2");
  EXPECT_EQ(e.doc->LookupPackage("yaml"), "example.com/go-yaml");
  EXPECT_EQ(e.doc->LookupPackage("embed"), std::nullopt);
  EXPECT_EQ(e.doc->LookupPackage("p"), "example.com/p");
  EXPECT_EQ(e.pkg.files["a.go"]->doc, nullptr) << "consumed without PreserveAST";
}

TEST(Package, AmbiguousImportNames) {
  Extracted e({{"a.go", "package p\nimport \"math/rand\"\n"},
               {"b.go", "package p\nimport \"crypto/rand\"\n"}},
              AllDecls);
  ASSERT_TRUE(e.doc) << e.error;
  EXPECT_EQ(e.doc->LookupPackage("rand"), std::nullopt);
}

TEST(Package, LookupSym) {
  const char* src = R"(package p
type T struct{ in }
type in int
func (in) Promoted() {}
type t2 int
type G[P any] struct{}
func (G[P]) GM() {}
func (T) M() {}
func (*t2) m() {}
func F() {}
func NewT() *T { return nil }
const C = 1
var ( V1, V2 = 1, 2 )
const ( K1 T = 1; K2 T = 2 )
)";
  using Names = std::vector<std::pair<std::string, std::string>>;
  Extracted all({{"a.go", src}}, AllDecls);
  ASSERT_TRUE(all.doc) << all.error;
  for (auto [recv, name] : Names{{"", "T"},
                                 {"", "t2"},
                                 {"", "F"},
                                 {"", "NewT"},
                                 {"", "C"},
                                 {"", "V1"},
                                 {"", "V2"},
                                 {"", "K1"},
                                 {"T", "M"},
                                 {"t2", "m"},
                                 {"T", "Promoted"},
                                 {"G[P]", "GM"}})
    EXPECT_TRUE(all.doc->LookupSym(recv, name)) << recv << "." << name;
  for (auto [recv, name] : Names{{"", "M"}, {"T", "F"}, {"", "X"}, {"t2", "M"}, {"G", "GM"}})
    EXPECT_FALSE(all.doc->LookupSym(recv, name)) << recv << "." << name;

  // Without AllDecls only what is documented.
  Extracted exported({{"a.go", src}}, Mode(0));
  ASSERT_TRUE(exported.doc) << exported.error;
  EXPECT_TRUE(exported.doc->LookupSym("T", "Promoted"));
  EXPECT_TRUE(exported.doc->LookupSym("", "T"));
  EXPECT_FALSE(exported.doc->LookupSym("", "t2"));
  EXPECT_FALSE(exported.doc->LookupSym("t2", "m"));
}

// The names are gathered at the first lookup: threads that make it at once
// all see the whole set.
TEST(Package, LookupSymFirstCallFromThreads) {
  Extracted e({{"a.go", "package p\ntype T int\nfunc (T) M() {}\nfunc F() {}\nconst C = 1\n"}},
              AllDecls);
  ASSERT_TRUE(e.doc) << e.error;
  std::vector<int> found(8, 0);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < found.size(); i++) {
    threads.emplace_back([&, i] {
      found[i] = e.doc->LookupSym("T", "M") + e.doc->LookupSym("", "F") +
                 e.doc->LookupSym("", "C") + !e.doc->LookupSym("", "M");
    });
  }
  for (std::thread& t : threads) t.join();
  for (int n : found) EXPECT_EQ(n, 4);
}

TEST(Notes, MarkersAndBodies) {
  Extracted e({{"a.go", R"(package p

// BUG(rsc): first line
//   second	line
// BUG(x) no colon
// more
func F() {}

/* TODO(me): block
   two */

// Text before.
// NOTE(a):   spaced   out  
// X(a): one letter is no marker
// BUG(): no uid is none either
// BUG(b):
)"},
               {"b.go", "package p\n\nfunc G() {\n\t// BUG(in): inside a body\n}\n"}},
              AllDecls);
  ASSERT_TRUE(e.doc) << e.error;
  std::string d = Dump(*e.doc);
  EXPECT_EQ(
      d.substr(d.find("note")),
      "note BUG(rsc) \"first line\\n second line\\n\"\n"
      "note BUG(x) \"no colon\\nmore\\n\"\n"
      "note BUG(b) \"\\n\"\n"  // a marker alone still makes a note: its body is the line break
      "note BUG(in) \"inside a body\\n\"\n"
      "note NOTE(a) \"spaced out\\nX(a): one letter is no marker\\nBUG(): no uid is none "
      "either\\n\"\n"
      "note TODO(me) \"block\\n two\\n\"\n");
  const Note* n = e.doc->notes["BUG"][0];
  EXPECT_EQ(e.fset.PositionOf(n->pos).line, 3);
  EXPECT_EQ(e.fset.PositionOf(n->end).line, 4);
}

const char* kModeSrc = R"(package p

// F does things.
func F() int { return 1 }

// T is a type.
type T struct {
	// X is exported.
	X int
	y int
	*embedded
	Exported
	a, B int
}

type I interface {
	M()
	m()
	error
	embedded
}

type embedded struct{}
type Exported struct{}

// Group doc.
const (
	a = iota // a
	B
	c
	D
)

func (T) M() { _ = 1 }
)";

TEST(Modes, DefaultLeavesSignaturesOnly) {
  Extracted e({{"a.go", kModeSrc}}, Mode(0));
  ASSERT_TRUE(e.doc) << e.error;
  ASSERT_EQ(e.doc->funcs.size(), 1u);
  EXPECT_EQ(e.doc->funcs[0]->doc, "F does things.\n");
  EXPECT_EQ(e.doc->funcs[0]->decl->body, nullptr);
  EXPECT_EQ(e.doc->funcs[0]->decl->doc, nullptr);
  const Type* t = e.type("T");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->doc, "T is a type.\n");
  EXPECT_EQ(t->decl->doc, nullptr);
  EXPECT_EQ(t->methods[0]->decl->body, nullptr);

  // Unexported fields and methods are filtered; the lists say so.
  auto* st = ast::Cast<ast::StructType>(ast::Cast<ast::TypeSpec>(t->decl->specs[0])->type);
  EXPECT_TRUE(st->incomplete);
  std::vector<std::string> fields;
  for (ast::Field* f : st->fields->list) {
    if (f->names.empty())
      fields.push_back("embedded " + std::string(ast::Cast<ast::Ident>(f->type)->name));
    for (ast::Ident* id : f->names) fields.push_back(std::string(id->name));
  }
  EXPECT_EQ(fields, (std::vector<std::string>{"X", "embedded Exported", "B"}));
  EXPECT_EQ(ast::Cast<ast::Field>(st->fields->list[0])->doc != nullptr, true) << "field docs stay";
  const Type* i = e.type("I");
  ASSERT_TRUE(i);
  auto* it = ast::Cast<ast::InterfaceType>(ast::Cast<ast::TypeSpec>(i->decl->specs[0])->type);
  EXPECT_TRUE(it->incomplete);
  ASSERT_EQ(it->methods->list.size(), 2u);
  EXPECT_EQ(it->methods->list[0]->names[0]->name, "M");
  EXPECT_EQ(ast::Cast<ast::Ident>(it->methods->list[1]->type)->name, "error");

  // The const group keeps its exported specs; the first one that continued a
  // dropped spec's type gets it written out (here there is none: untyped).
  ASSERT_EQ(e.doc->consts.size(), 1u);
  EXPECT_EQ(e.doc->consts[0]->names, (std::vector<std::string>{"B", "D"}));
  EXPECT_EQ(e.doc->consts[0]->doc, "Group doc.\n");
  EXPECT_EQ(e.doc->consts[0]->decl->doc, nullptr);
  EXPECT_EQ(e.type("embedded"), nullptr);
}

TEST(Modes, FilteredConstantKeepsItsType) {
  Extracted e({{"a.go", "package p\ntype K int\nconst (\n\tk K = iota\n\tA\n\tB\n)\n"}}, Mode(0));
  ASSERT_TRUE(e.doc) << e.error;
  const Type* k = e.type("K");
  ASSERT_TRUE(k);
  ASSERT_EQ(k->consts.size(), 1u);
  auto specs = k->consts[0]->decl->specs;
  ASSERT_EQ(specs.size(), 2u);
  auto* a = ast::Cast<ast::ValueSpec>(specs[0]);
  auto* id = ast::As<ast::Ident>(a->type);
  ASSERT_TRUE(id);
  EXPECT_EQ(id->name, "K");
  EXPECT_EQ(ast::Cast<ast::ValueSpec>(specs[1])->type, nullptr);
}

TEST(Modes, PreserveASTLeavesTreesAsParsed) {
  Extracted e({{"a.go", kModeSrc}}, AllDecls | PreserveAST);
  ASSERT_TRUE(e.doc) << e.error;
  ASSERT_EQ(e.doc->funcs.size(), 1u);
  EXPECT_EQ(e.doc->funcs[0]->doc, "F does things.\n");
  EXPECT_NE(e.doc->funcs[0]->decl->body, nullptr);
  EXPECT_NE(e.doc->funcs[0]->decl->doc, nullptr);
  const Type* t = e.type("T");
  ASSERT_TRUE(t);
  EXPECT_NE(t->decl->doc, nullptr);
  auto* st = ast::Cast<ast::StructType>(ast::Cast<ast::TypeSpec>(t->decl->specs[0])->type);
  EXPECT_FALSE(st->incomplete);
  EXPECT_EQ(st->fields->list.size(), 5u);
  EXPECT_NE(e.doc->consts[0]->decl->doc, nullptr);
  EXPECT_EQ(Dump(*e.doc),
            "package p\nconst a B c D\nfunc F\ntype Exported\ntype I\ntype T\n  method (T) M\ntype "
            "embedded\n");
}

}  // namespace
}  // namespace go::doc
