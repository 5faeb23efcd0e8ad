// Hostile packages: embedding chains, cycles and lattices, methods on types
// that do not exist, broken receivers, hand-built broken trees, and every
// file of the Go distribution's test corpus. None may hang or crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/go/doc/doc.h"
#include "platform/go/doc/dump.h"
#include "platform/go/doc/extract_for_test.h"
#include "platform/go/parser/parser.h"

namespace go::doc {
namespace {

using internal::Dump;
using internal::GoRootForTests;

struct Parsed {
  token::FileSet fset;
  ast::Arena arena;
  ast::Package pkg;
  std::string error;

  explicit Parsed(const std::string& src) {
    auto f = parser::ParseFile(fset, arena, "a.go", src, parser::ParseComments);
    if (!f.ok()) {
      error = f.status().message();
      return;
    }
    pkg.name = std::string((*f)->name->name);
    pkg.files["a.go"] = *f;
  }
  base::Result<std::unique_ptr<Package>> extract(Mode mode) { return New(arena, pkg, "p", mode); }
};

const Type* findType(const Package& p, std::string_view name) {
  for (const Type* t : p.types)
    if (t->name == name) return t;
  return nullptr;
}

std::string methodLines(const Type* t) {
  std::string out;
  for (const Func* m : t->methods)
    out += "(" + m->recv + ") " + m->name + " " + m->orig + " " + std::to_string(m->level) + "\n";
  return out;
}

TEST(Robust, DeepEmbeddingChain) {
  const int n = 3000;
  std::string src = "package p\n";
  for (int i = 0; i < n; ++i)
    src += "type t" + std::to_string(i) + " struct{ " + (i % 2 ? "*" : "") + "t" +
           std::to_string(i + 1) + " }\n";
  src += "type t" + std::to_string(n) + " struct{}\nfunc (*t" + std::to_string(n) + ") Deep() {}\n";
  Parsed p(src);
  ASSERT_EQ(p.error, "");
  auto d = p.extract(AllDecls);
  ASSERT_TRUE(d.ok()) << d.status().message();
  const Type* t0 = findType(**d, "t0");
  ASSERT_TRUE(t0);
  // t1 is embedded through a pointer, so the receiver is plain.
  EXPECT_EQ(methodLines(t0), "(t0) Deep *t3000 3000\n");
  const Type* t1 = findType(**d, "t1");
  ASSERT_TRUE(t1);
  EXPECT_EQ(methodLines(t1), "(t1) Deep *t3000 2999\n");  // t1 embeds *t2
}

// A chain where every type has a method would list n*n/2 promoted methods;
// promotion stops at its budget (types in name order), far past what real
// packages need, instead of taking gigabytes.
TEST(Robust, PromotionBudget) {
  const int n = 3000;
  std::string src = "package p\n";
  for (int i = 0; i < n; ++i) {
    src += "type t" + std::to_string(i) + " struct{ t" + std::to_string(i + 1) + " }\n";
    src += "// Doc.\nfunc (t" + std::to_string(i) + ") M" + std::to_string(i) + "() {}\n";
  }
  src += "type t" + std::to_string(n) + " struct{}\n";
  Parsed p(src);
  ASSERT_EQ(p.error, "");
  auto d = p.extract(AllDecls);
  ASSERT_TRUE(d.ok()) << d.status().message();
  size_t promoted = 0;
  for (const Type* t : (*d)->types)
    for (const Func* m : t->methods) promoted += m->level > 0;
  EXPECT_GT(promoted, size_t(100000));
  EXPECT_LT(promoted, size_t(1) << 18);
  // The first types in name order are complete.
  EXPECT_EQ(findType(**d, "t0")->methods.size(), size_t(n));
  EXPECT_EQ(findType(**d, "t1")->methods.size(), size_t(n - 1));
  EXPECT_EQ(findType(**d, "t999")->methods.size(), size_t(1))
      << "past the budget: own methods only";
}

TEST(Robust, EmbeddingCycles) {
  Parsed p(R"(package p
type a struct{ b }
type b struct{ a }
func (a) MA() {}
func (*b) MB() {}
type c struct{ c }
func (c) MC() {}
type p struct{ *p; *q }
type q struct{ p }
func (q) MQ() {}
)");
  ASSERT_EQ(p.error, "");
  auto d = p.extract(AllDecls);
  ASSERT_TRUE(d.ok()) << d.status().message();
  EXPECT_EQ(Dump(**d),
            "package p\n"
            "type a\n  method (a) MA\n  method (*a) MB from *b level 1\n"
            "type b\n  method (b) MA from a level 1\n  method (*b) MB\n"
            "type c\n  method (c) MC\n"
            "type p\n  method (p) MQ from q level 1\n"
            "type q\n  method (q) MQ\n");
}

// Every type embeds both types of the next layer: 2^40 paths lead to the
// bottom, which a walk along paths would never finish.
TEST(Robust, EmbeddingLattice) {
  const int layers = 40;
  std::string src = "package p\ntype S struct{ a0; b0 }\n";
  for (int i = 0; i < layers; ++i) {
    std::string next = std::to_string(i + 1);
    src += "type a" + std::to_string(i) + " struct{ a" + next + "; b" + next + " }\n";
    src += "type b" + std::to_string(i) + " struct{ a" + next + "; *b" + next + " }\n";
  }
  std::string last = std::to_string(layers);
  src += "type a" + last + " struct{}\ntype b" + last + " struct{}\nfunc (a" + last + ") M() {}\n";
  Parsed p(src);
  ASSERT_EQ(p.error, "");
  auto d = p.extract(AllDecls);
  ASSERT_TRUE(d.ok()) << d.status().message();
  // Reached along several paths at one depth: ambiguous, not listed.
  EXPECT_EQ(methodLines(findType(**d, "S")), "");
  EXPECT_EQ(methodLines(findType(**d, "a38")), "");
  // One path only.
  EXPECT_EQ(methodLines(findType(**d, "a39")), "(a39) M a40 1\n");
  EXPECT_EQ(methodLines(findType(**d, "b39")), "(b39) M a40 1\n");
}

TEST(Robust, OddReceiversAndMissingTypes) {
  Parsed p(R"(package p
type T int
func (Missing) M1() {}
func (*Missing[int]) M2() {}
func ([]T) M3() {}
func (t (T)) M4() {}
func (t *(T)) M8() {}
func (a T, b T) M9() {}
func (a, b T) M5() {}
func (x.T) M6() {}
func (T) M7() Missing { return nil }
func F(...Missing) (Missing, error) { return nil, nil }
)");
  ASSERT_EQ(p.error, "");
  for (Mode mode : {Mode(0), AllDecls, AllDecls | PreserveAST}) {
    auto d = p.extract(mode);
    ASSERT_TRUE(d.ok()) << d.status().message();
    EXPECT_EQ(Dump(**d),
              "package p\nfunc F\ntype T\n  method (BADRECV) M4\n  method (T) M5\n  method (T) M7\n"
              "  method (*BADRECV) M8\n  method (BADRECV) M9\n");
  }
}

TEST(Robust, BrokenTrees) {
  ast::Arena arena;
  {
    ast::Package pkg;
    pkg.name = "p";
    pkg.files["a.go"] = nullptr;
    auto d = New(arena, pkg, "p", AllDecls);
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.status().message(), "go/doc: nil file in package");
  }
  auto build = [&](ast::Decl* decl) {
    auto* f = arena.Make<ast::File>();
    f->kind = ast::Kind::File;
    auto decls = arena.MakeArray<ast::Decl*>(1);
    decls[0] = decl;
    f->decls = decls;
    ast::Package pkg;
    pkg.name = "p";
    pkg.files["a.go"] = f;
    return New(arena, pkg, "p", AllDecls);
  };
  auto* fn = arena.Make<ast::FuncDecl>();
  fn->kind = ast::Kind::FuncDecl;
  auto r = build(fn);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.status().message(), "go/doc: function without a name");

  auto* typ = arena.Make<ast::GenDecl>();
  typ->kind = ast::Kind::GenDecl;
  typ->tok = token::Token::Type;
  auto specs = arena.MakeArray<ast::Spec*>(1);
  auto* ts = arena.Make<ast::TypeSpec>();
  ts->kind = ast::Kind::TypeSpec;
  specs[0] = ts;
  typ->specs = specs;
  r = build(typ);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.status().message(), "go/doc: malformed type declaration");

  auto* cnst = arena.Make<ast::GenDecl>();
  cnst->kind = ast::Kind::GenDecl;
  cnst->tok = token::Token::Const;
  cnst->specs = specs;  // a TypeSpec in a const declaration
  r = build(cnst);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.status().message(), "go/doc: malformed value declaration");

  r = build(nullptr);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.status().message(), "go/doc: nil declaration");

  // A method without receivers in its list, and one without a type: dropped.
  auto* m = arena.Make<ast::FuncDecl>();
  m->kind = ast::Kind::FuncDecl;
  auto* name = arena.Make<ast::Ident>();
  name->kind = ast::Kind::Ident;
  name->name = "M";
  m->name = name;
  m->recv = arena.Make<ast::FieldList>();
  m->recv->kind = ast::Kind::FieldList;
  r = build(m);
  ASSERT_TRUE(r.ok()) << r.status().message();
  EXPECT_EQ(Dump(**r), "package p\n");
}

std::string goroot() { return GoRootForTests(); }

// Each file of GOROOT/test that parses, taken as a package of its own.
TEST(Robust, GoTestCorpus) {
  namespace fs = std::filesystem;
  std::error_code ec;
  int parsed = 0;
  for (auto it = fs::recursive_directory_iterator(fs::path(goroot()) / "test", ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->path().extension() != ".go" || !it->is_regular_file()) continue;
    token::FileSet fset;
    ast::Arena arena;
    auto f = parser::ParseFileFromDisk(fset, arena, it->path().string(), parser::ParseComments);
    if (!f.ok()) continue;
    ++parsed;
    for (Mode mode : {AllDecls | PreserveAST, AllDecls | AllMethods, Mode(0)}) {
      ast::Package pkg;
      pkg.name = std::string((*f)->name->name);
      pkg.files[it->path().string()] = *f;
      auto d = New(arena, pkg, "p", mode);
      EXPECT_TRUE(d.ok()) << it->path() << ": " << d.status().message();
    }
  }
  EXPECT_GT(parsed, 1000);
}

}  // namespace
}  // namespace go::doc
