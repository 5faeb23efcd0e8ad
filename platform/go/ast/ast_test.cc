// Tests of downcasts, comment text and the arena.
#include "platform/go/ast/ast.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/go/ast/arena.h"
#include "platform/go/ast/walk.h"

namespace go::ast {
namespace {

Comment* comment(Arena& a, std::string_view text) {
  auto* c = a.Make<Comment>();
  c->kind = Kind::Comment;
  c->text = text;
  return c;
}

template <typename T>
T* make(Arena& a) {
  T* n = a.Make<T>();
  n->kind = T::kKind;
  return n;
}

TEST(Ast, Downcasts) {
  Arena a;
  Ident* id = make<Ident>(a);
  Node* n = id;
  EXPECT_TRUE(Is<Expr>(n));
  EXPECT_FALSE(Is<Stmt>(n));
  EXPECT_EQ(As<Ident>(n), id);
  EXPECT_EQ(As<CallExpr>(n), nullptr);
  EXPECT_EQ(As<Ident>(static_cast<Node*>(nullptr)), nullptr);
  EXPECT_EQ(KindName(Kind::TypeSwitchStmt), "TypeSwitchStmt");
  EXPECT_TRUE(IsDeclKind(Kind::FuncDecl));
  EXPECT_TRUE(IsSpecKind(Kind::ImportSpec));
}

// Cast checks the kind in every build, Release included (this test runs in
// whatever build the tree was configured for): a wrong one stops the process
// with the kinds involved, never reinterprets the node.
TEST(AstDeathTest, FailedCastAbortsWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Arena a;
  Node* n = make<Ident>(a);
  EXPECT_DEATH((void)Cast<CallExpr>(n),
               "fatal error: ast: a Ident cast to the wrong node type in .*CallExpr");
  EXPECT_DEATH((void)Cast<Ident>(static_cast<const Node*>(nullptr)),
               "fatal error: ast: a null node cast to the wrong node type");
  EXPECT_EQ(Cast<Ident>(n), n);
}

TEST(Ast, CommentText) {
  Arena a;
  struct Case {
    std::vector<std::string_view> comments;
    std::string want;
  };
  const Case cases[] = {
      {{"// Hello.", "//   indented"}, "Hello.\n  indented\n"},
      {{"//go:noinline", "// Doc."}, "Doc.\n"},
      {{"/* A\n\n\n B  */"}, " A\n\n B\n"},
      {{"//", "// x", "//", "//", "// y", "//"}, "x\n\ny\n"},
      {{"//line a.go:1", "//export F"}, ""},
      {{"// a: b"}, "a: b\n"},
  };
  for (const Case& c : cases) {
    auto* g = make<CommentGroup>(a);
    std::vector<Comment*> list;
    for (auto t : c.comments) list.push_back(comment(a, t));
    g->list = a.CopyArray<Comment*>(list);
    EXPECT_EQ(CommentText(g), c.want) << c.comments.front();
  }
  EXPECT_EQ(CommentText(nullptr), "");
  EXPECT_TRUE(IsDirective("//go:build linux"));
  EXPECT_TRUE(IsDirective("//lint:ignore x"));
  EXPECT_FALSE(IsDirective("// go:build"));
  EXPECT_FALSE(IsDirective("//Note: x"));
}

TEST(Ast, ArenaKeepsLargeAndManyObjects) {
  Arena a;
  std::vector<Ident*> ids;
  for (int i = 0; i < 100000; ++i) ids.push_back(make<Ident>(a));
  auto big = a.MakeArray<Pos>(1 << 20);
  big.back() = 7;
  EXPECT_EQ(ids.back()->kind, Kind::Ident);
  EXPECT_EQ(big.back(), 7);
  EXPECT_GE(a.BytesReserved(), sizeof(Pos) << 20);
  EXPECT_EQ(a.CopyString("abc"), "abc");
}

// A reservation is one block that later allocations use up before any
// other; large ones (huge pages where the system has them) are whole memory,
// kept across a move.
TEST(Ast, ArenaReserveServesLaterAllocations) {
  for (size_t want : {size_t{1000}, size_t{600} << 10, size_t{5} << 20}) {
    Arena a;
    a.Reserve(want);
    const size_t reserved = a.BytesReserved();
    EXPECT_GE(reserved, want);
    auto bytes = a.MakeArray<uint8_t>(want - 1);
    for (size_t i = 0; i < want - 1; i += 4096) bytes[i] = static_cast<uint8_t>(i >> 12);
    a.Reserve(1);  // still room in the block: nothing new
    uint8_t* last = a.MakeArray<uint8_t>(1).data();
    EXPECT_EQ(last, bytes.data() + want - 1);
    *last = 9;
    EXPECT_EQ(a.BytesReserved(), reserved) << want;
    Arena b = std::move(a);
    EXPECT_EQ(*last, 9);
    EXPECT_EQ(bytes[4096 % want], want > 4096 ? 1 : 0);
    EXPECT_EQ(b.BytesReserved(), reserved);
    EXPECT_EQ(a.BytesReserved(), 0u);
  }
}

TEST(Ast, MovedArenaKeepsObjectsAndSourceStaysUsable) {
  Arena a;
  Ident* id = make<Ident>(a);
  id->name = a.CopyString("kept");
  Arena b = std::move(a);
  Ident* other = make<Ident>(a);  // the moved-from arena starts afresh
  other->name = "new";
  EXPECT_EQ(id->name, "kept");
  EXPECT_EQ(id->kind, Kind::Ident);
  EXPECT_GT(b.BytesReserved(), 0u);
}

TEST(Ast, InspectVisitsInSourceOrder) {
  Arena a;
  auto* x = make<Ident>(a);
  x->name = "x";
  auto* y = make<Ident>(a);
  y->name = "y";
  auto* bin = make<BinaryExpr>(a);
  bin->x = x;
  bin->y = y;
  bin->op = Token::Add;
  std::string seen;
  Inspect(bin, [&](Node* n) {
    if (auto* id = As<Ident>(n)) seen += id->name;
    if (n == nullptr) seen += ".";
    return true;
  });
  EXPECT_EQ(seen, "x.y..");
}

}  // namespace
}  // namespace go::ast
