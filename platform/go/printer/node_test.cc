// Fprint of bare nodes, of nodes with their file's comments, and of trees
// edited the way the documentation tool edits them. Expected texts were
// checked against Go's go/format.Node on the same trees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/go/ast/walk.h"
#include "platform/go/parser/parser.h"
#include "platform/go/printer/printer.h"

namespace go::printer {
namespace {

class NodeTest : public ::testing::Test {
 protected:
  ast::File* parse(std::string_view src) {
    auto f = parser::ParseFile(fset_, arena_, "x.go", src, parser::ParseComments);
    EXPECT_TRUE(f.ok()) << f.status().message();
    return f.ok() ? *f : nullptr;
  }
  std::string print(const ast::Node* n) {
    std::string out;
    base::Status st = Fprint(out, fset_, n);
    EXPECT_TRUE(st.ok()) << st.message();
    return out;
  }
  std::string printCommented(const ast::Node* n, ast::File* f) {
    std::string out;
    base::Status st = Fprint(out, fset_, CommentedNode{n, f->comments});
    EXPECT_TRUE(st.ok()) << st.message();
    return out;
  }
  template <typename T>
  T* make() {
    T* n = arena_.Make<T>();
    n->kind = T::kKind;
    return n;
  }
  // The synthesized last field that stands for removed ones: an empty
  // identifier just before the closing brace carrying the marker comment.
  void trimStruct(ast::StructType* st, token::Pos slash) {
    trimList(&st->fields, slash, "// Has unexported fields.\n");
  }
  void trimList(ast::FieldList** fields, token::Pos slash, std::string_view text) {
    std::vector<ast::Field*> kept;
    for (ast::Field* f : (*fields)->list) {
      if (f->names.empty() || ast::IsExported(f->names[0]->name)) kept.push_back(f);
    }
    auto* id = make<ast::Ident>();
    id->namePos = (*fields)->closing - 1;
    auto* c = make<ast::Comment>();
    c->slash = slash;
    c->text = text;
    auto* g = make<ast::CommentGroup>();
    ast::Comment* cs[] = {c};
    g->list = arena_.CopyArray<ast::Comment*>(cs);
    auto* marker = make<ast::Field>();
    marker->type = id;
    marker->comment = g;
    kept.push_back(marker);
    auto* fl = make<ast::FieldList>();
    fl->opening = (*fields)->opening;
    fl->closing = (*fields)->closing;
    fl->list = arena_.CopyArray<ast::Field*>(kept);
    *fields = fl;
  }

  token::FileSet fset_;
  ast::Arena arena_;
};

constexpr std::string_view kSource = R"(package p

// T is a type.
type T struct {
	// A is a.
	A int // line a
	b string
}

// Group doc.
const (
	// A doc.
	A = 1 // a
	B = 2
)

// F does
// things.
func F(x int) (y int) {
	// inside
	return x * 2 // double
}
)";

TEST_F(NodeTest, BareNodesPrintTheirOwnDocAndLineComments) {
  ast::File* f = parse(kSource);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(print(f->decls[0]),
            "// T is a type.\ntype T struct {\n\t// A is a.\n\tA int // line a\n\tb string\n}");
  auto* group = ast::Cast<ast::GenDecl>(f->decls[1]);
  EXPECT_EQ(print(group), "// Group doc.\nconst (\n\t// A doc.\n\tA = 1 // a\n\tB = 2\n)");
  // A spec alone: its comments, and the line break a line comment needs.
  EXPECT_EQ(print(group->specs[0]), "// A doc.\nA = 1 // a\n");
  EXPECT_EQ(print(group->specs[1]), "B = 2");
  // Comments inside a body belong to the file, not to nodes: without the
  // file's comments they are gone (the blank line they leave stays).
  EXPECT_EQ(print(f->decls[2]),
            "// F does\n// things.\nfunc F(x int) (y int) {\n\n\treturn x * 2\n}");
}

TEST_F(NodeTest, CommentedNodePrintsTheCommentsInsideIt) {
  ast::File* f = parse(kSource);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(
      printCommented(f->decls[2], f),
      "// F does\n// things.\nfunc F(x int) (y int) {\n\t// inside\n\treturn x * 2 // double\n}");
  EXPECT_EQ(printCommented(f->decls[0], f),
            "// T is a type.\ntype T struct {\n\t// A is a.\n\tA int // line a\n\tb string\n}");
}

TEST_F(NodeTest, ExpressionsAndStatements) {
  ast::File* f = parse("package p\n\nfunc f() {\n\tx := a*b + c\n\tgo g(x)\n}\n");
  ASSERT_NE(f, nullptr);
  auto* fd = ast::Cast<ast::FuncDecl>(f->decls[0]);
  EXPECT_EQ(print(fd->body->list[0]), "x := a*b + c");
  EXPECT_EQ(print(ast::Cast<ast::AssignStmt>(fd->body->list[0])->rhs[0]), "a*b + c");
  EXPECT_EQ(print(fd->body->list[1]), "go g(x)");
  EXPECT_EQ(print(fd->type), "func()");
}

// gofmt rewrites number literals; a plain print of a node (what doc shows)
// keeps them as written.
TEST_F(NodeTest, NumberLiteralsAsWrittenUnlessFormattingAFile) {
  const std::string_view src = "package p\n\nconst X = 0X1P4 + 0B101 + 0O17 + 1E3 + 007i\n";
  ast::File* f = parse(src);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(print(f->decls[0]), "const X = 0X1P4 + 0B101 + 0O17 + 1E3 + 007i");
  std::string out;
  ASSERT_TRUE(FormatFile(out, fset_, f, arena_).ok());
  EXPECT_EQ(out, "package p\n\nconst X = 0x1p4 + 0b101 + 0o17 + 1e3 + 7i\n");
}

TEST_F(NodeTest, FieldsAndCommentGroups) {
  ast::File* f = parse(
      "package p\n\ntype T struct {\n\t// doc\n\tA, B int `json:\"a\"` // line\n}\n\n// one\n// "
      "two\nvar x int\n");
  ASSERT_NE(f, nullptr);
  auto* st = ast::Cast<ast::StructType>(
      ast::Cast<ast::TypeSpec>(ast::Cast<ast::GenDecl>(f->decls[0])->specs[0])->type);
  EXPECT_EQ(print(st->fields->list[0]), "// doc\nA, B int `json:\"a\"` // line\n");
  EXPECT_EQ(print(ast::Cast<ast::GenDecl>(f->decls[1])->doc), "// one\n// two\n");
}

TEST_F(NodeTest, DeclarationWithoutBodyIsASignature) {
  ast::File* f =
      parse("package p\n\n// Method doc.\nfunc (s *S) Method(x int) error {\n\treturn nil\n}\n");
  ASSERT_NE(f, nullptr);
  ast::Cast<ast::FuncDecl>(f->decls[0])->body = nullptr;
  EXPECT_EQ(print(f->decls[0]), "// Method doc.\nfunc (s *S) Method(x int) error");
  EXPECT_EQ(printCommented(f->decls[0], f), "// Method doc.\nfunc (s *S) Method(x int) error");
}

TEST_F(NodeTest, SpecSubsetAndSynthesizedType) {
  ast::File* f = parse(
      "package p\n\n// Weekday doc.\nconst (\n\tSunday = iota // first\n\tmonday\n\tTuesday\n)\n\n"
      "// Big doc.\nvar Big = map[string]int{\"a\": 1}\n");
  ASSERT_NE(f, nullptr);
  auto* days = ast::Cast<ast::GenDecl>(f->decls[0]);
  // Keep the exported specs; the first one gets its type by name.
  ast::Spec* kept[] = {days->specs[0], days->specs[2]};
  days->specs = arena_.CopyArray<ast::Spec*>(kept);
  auto* sunday = ast::Cast<ast::ValueSpec>(days->specs[0]);
  auto* weekday = make<ast::Ident>();
  weekday->name = "Weekday";
  weekday->namePos = ast::NodeEnd(sunday) - 1;
  sunday->type = weekday;
  // The source has a line between the kept specs: it stays blank.
  EXPECT_EQ(print(days),
            "// Weekday doc.\nconst (\n\tSunday Weekday = iota // first\n\n\tTuesday\n)");
  EXPECT_EQ(printCommented(days, f),
            "// Weekday doc.\nconst (\n\tSunday Weekday = iota // first\n\n\tTuesday\n)");

  auto* big = ast::Cast<ast::ValueSpec>(ast::Cast<ast::GenDecl>(f->decls[1])->specs[0]);
  auto* mapType = make<ast::Ident>();
  mapType->name = "map[string]int";
  mapType->namePos = ast::NodeEnd(big) - 1;
  big->type = mapType;
  EXPECT_EQ(print(f->decls[1]), "// Big doc.\nvar Big map[string]int = map[string]int{\"a\": 1}");
}

TEST_F(NodeTest, UnexportedFieldsMarker) {
  ast::File* f = parse(
      "package p\n\n// S is a struct.\ntype S struct {\n\t// A doc.\n\tA int // a\n\tb string\n\tC "
      "[]byte\n}\n\n"
      "type W struct {\n\tA int\n\n\tb int\n}\n\n"
      "type T struct {\n\tA int\n\tb int\n}\n\n"
      "// U has only unexported fields.\ntype U struct {\n\tx, y int\n}\n");
  ASSERT_NE(f, nullptr);
  auto structOf = [&](int i) {
    return ast::Cast<ast::StructType>(
        ast::Cast<ast::TypeSpec>(ast::Cast<ast::GenDecl>(f->decls[i])->specs[0])->type);
  };
  for (int i = 0; i < 4; ++i) trimStruct(structOf(i), token::NoPos);
  EXPECT_EQ(print(f->decls[0]),
            "// S is a struct.\ntype S struct {\n\t// A doc.\n\tA int // a\n\n\tC []byte\n\t// Has "
            "unexported fields.\n}");
  EXPECT_EQ(print(f->decls[1]), "type W struct {\n\tA int\n\n\t// Has unexported fields.\n}");
  EXPECT_EQ(print(f->decls[2]), "type T struct {\n\tA int\n\t// Has unexported fields.\n}");
  EXPECT_EQ(print(f->decls[3]),
            "// U has only unexported fields.\ntype U struct {\n\t// Has unexported fields.\n}");
  // With the file's comments the marker, which is none of them, shows only
  // where the declaration holds no comment of the file.
  EXPECT_EQ(printCommented(f->decls[1], f),
            "type W struct {\n\tA int\n\n\t// Has unexported fields.\n}");
}

TEST_F(NodeTest, UnexportedMethodsMarker) {
  ast::File* f = parse("package p\n\ntype I interface {\n\tM()\n\tm()\n}\n");
  ASSERT_NE(f, nullptr);
  auto* it = ast::Cast<ast::InterfaceType>(
      ast::Cast<ast::TypeSpec>(ast::Cast<ast::GenDecl>(f->decls[0])->specs[0])->type);
  trimList(&it->methods, token::NoPos, "// Has unexported methods.\n");
  EXPECT_EQ(print(f->decls[0]), "type I interface {\n\tM()\n\t// Has unexported methods.\n}");
}

TEST_F(NodeTest, ErrorsAreValues) {
  std::string out;
  EXPECT_FALSE(Fprint(out, fset_, static_cast<const ast::Node*>(nullptr)).ok());
  auto* bad = make<ast::StarExpr>();  // no operand
  base::Status st = Fprint(out, fset_, bad);
  EXPECT_FALSE(st.ok());
  EXPECT_NE(st.message().find("missing expression"), std::string::npos) << st.message();
}

TEST_F(NodeTest, BrokenTreesFailWithoutCrashing) {
  std::string out;
  auto* ifs = make<ast::IfStmt>();  // no condition, no body
  EXPECT_FALSE(Fprint(out, fset_, ifs).ok());
  auto* sel = make<ast::SelectStmt>();
  EXPECT_FALSE(Fprint(out, fset_, sel).ok());
  auto* gd = make<ast::GenDecl>();
  gd->tok = token::Token::Var;
  ast::Spec* specs[] = {nullptr, nullptr};
  gd->specs = arena_.CopyArray<ast::Spec*>(specs);
  EXPECT_FALSE(Fprint(out, fset_, gd).ok());
  auto* fd = make<ast::FuncDecl>();  // no name
  EXPECT_FALSE(Fprint(out, fset_, fd).ok());
  auto* st = make<ast::StructType>();  // no field list
  EXPECT_FALSE(Fprint(out, fset_, st).ok());
  auto* file = make<ast::File>();
  ast::Decl* decls[] = {nullptr};
  file->decls = arena_.CopyArray<ast::Decl*>(decls);
  EXPECT_FALSE(Fprint(out, fset_, file).ok());
}

TEST_F(NodeTest, EveryNodeOfAFilePrints) {
  ast::File* f = parse(std::string(kSource) +
                       "\nfunc g[T any](c chan T) {\n\tselect {\n\tcase v := <-c:\n\t\t_ = v\n\t}\n"
                       "\tswitch x := any(1).(type) {\n\tcase int:\n\t\t_ = x\n\t}\nL:\n\tfor i := "
                       "range []int{1} {\n"
                       "\t\tcontinue L\n\t}\n\tdefer func() {}()\n}\n");
  ASSERT_NE(f, nullptr);
  int n = 0;
  ast::Inspect(f, [&](ast::Node* node) {
    if (node == nullptr) return true;
    std::string out;
    base::Status st = Fprint(out, fset_, node);
    EXPECT_TRUE(st.ok()) << ast::KindName(node->kind) << ": " << st.message();
    ++n;
    return true;
  });
  EXPECT_GT(n, 80);
}

}  // namespace
}  // namespace go::printer
