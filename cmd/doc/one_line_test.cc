// One-line rendering of declarations and expressions.
#include <gtest/gtest.h>

#include <string>

#include "cmd/doc/test_util.h"

namespace doc {
namespace {

using testing::ParseBare;

// The first declaration of the source (for a type declaration its type spec)
// rendered on one line.
std::string renderDecl(std::string_view decl, const Options& opts = {}) {
  auto b = ParseBare("package p\n\n" + std::string(decl) + "\n");
  b.run->opts = opts;
  if (b.file == nullptr || b.file->decls.empty()) return "<no decl>";
  const ast::Node* n = b.file->decls[0];
  if (auto* g = ast::As<ast::GenDecl>(n); g != nullptr && g->tok == token::Token::Type)
    n = g->specs[0];
  return b.pkg->oneLineNode(n);
}

struct Row {
  const char* src;
  const char* want;
};

TEST(OneLineNode, Declarations) {
  const Row rows[] = {
      // functions and methods
      {"func (b *Buffer) WriteString(s string) (n int, err error) { return }",
       "func (b *Buffer) WriteString(s string) (n int, err error)"},
      {"func F(x int) error { return nil }", "func F(x int) error"},
      {"func F(x int) (error) { return nil }", "func F(x int) error"},
      {"func F()", "func F()"},
      {"func F(a, b int, c ...string) (int, error)", "func F(a, b int, c ...string) (int, error)"},
      {"func G[T any](x T) T", "func G(x T) T"},
      {"func (T) M(int)", "func (T) M(int)"},
      // type specs
      {"type Handler func(ResponseWriter, *Request)",
       "type Handler func(ResponseWriter, *Request)"},
      {"type A = B", "type A = B"},
      {"type S struct{}", "type S struct{}"},
      {"type S struct{ x int }", "type S struct{ ... }"},
      {"type I interface{}", "type I interface{}"},
      {"type I interface{ M() }", "type I interface{ ... }"},
      {"type M map[string][]int", "type M map[string][]int"},
      {"type A [4]byte", "type A [4]byte"},
      {"type F func(int) func() error", "type F func(int) func() error"},
      {"type L[T any] []T", "type L []T"},
      // value declarations
      {"var Default = NewClient(nil, 8)", "var Default = NewClient(nil, 8)"},
      {"const (\n\ta = 1\n\tB = 2\n)", "const B = 2 ..."},
      {"var (\n\ta int\n\tb int\n)", ""},
      {"const (\n\tx T = iota\n\tY\n\tZ\n)", "const Y T ..."},
      {"const (\n\tx T = iota\n\ty\n\tZ\n)", "const Z T ..."},
      {"const (\n\tx T = 1\n\ty = 2\n\tZ\n)", "const Z ..."},
      {"var X int", "var X int"},
      {"var X, Y = 1, 2", "var X = 1"},
      {"const N = -1", "const N = -1"},
      {"var B = !x", "var B = !x"},
      {"var P = &T{a: 1}", "var P = &T{ ... }"},
      {"var E = T{}", "var E = T{}"},
      {"var S = []int{1, 2}", "var S = []int{ ... }"},
      {"var F = func(x int) { println(x) }", "var F = func(x int) { ... }"},
      {"var C chan int", "var C chan int"},
      {"var M = map[string]int{}", "var M = map[string]int{}"},
      {"var V = f(aaaaaaaaaaaaaaaaaaaa, bbbbbbbbbbbbbbbbbbbb, cccccccccccccccccccc, "
       "dddddddddddddddddddd)",
       "var V = f(aaaaaaaaaaaaaaaaaaaa, bbbbbbbbbbbbbbbbbbbb, cccccccccccccccccccc, ...)"},
      {"var E = errors.New(\"x\")", "var E = errors.New(\"x\")"},
      {"var X = (T{\n\tA: 1,\n})", "var X = ..."},
      {"var L List[int]", "var L List[int]"},
  };
  for (const Row& r : rows) EXPECT_EQ(renderDecl(r.src), r.want) << r.src;
}

TEST(OneLineNode, UnexportedUnderU) {
  Options u;
  u.unexported = true;
  EXPECT_EQ(renderDecl("const (\n\ta = 1\n\tB = 2\n)", u), "const a = 1 ...");
  EXPECT_EQ(renderDecl("var x int", u), "var x int");
}

TEST(OneLineNode, DepthLimit) {
  // The declaration is the first level; the nodes at the eleventh are elided.
  EXPECT_EQ(renderDecl("type T map[K]map[K]map[K]map[K]map[K]map[K]map[K]map[K]map[K]map[K]V"),
            "type T map[K]map[K]map[K]map[K]map[K]map[K]map[K]map[K]map[...]...");
  EXPECT_EQ(renderDecl("type T map[K]map[K]map[K]map[K]map[K]map[K]map[K]map[K]V"),
            "type T map[K]map[K]map[K]map[K]map[K]map[K]map[K]map[K]V");
  auto b = ParseBare("package p\n");
  EXPECT_EQ(b.pkg->oneLineNodeDepth(nullptr, 0), "...");
  EXPECT_EQ(b.pkg->oneLineNodeDepth(nullptr, 3), "");
}

TEST(OneLineNode, FieldLists) {
  auto b = ParseBare(
      "package p\n\nfunc a()\nfunc b(x int)\nfunc c(x int, y string)\nfunc d(x, y int)\n");
  const char* want[] = {"", "x int", "...", "x, y int"};
  for (int i = 0; i < 4; i++) {
    auto* fd = ast::Cast<ast::FuncDecl>(b.file->decls[i]);
    EXPECT_EQ(b.pkg->oneLineNode(fd->type->params), want[i]) << i;
  }
  EXPECT_EQ(b.pkg->oneLineNodeDepth(ast::Cast<ast::FuncDecl>(b.file->decls[1])->type->params, 1),
            "x ...");
}

TEST(JoinStrings, EightyByteBudget) {
  std::string s18(18, 'a');  // 20 with the separator: four fit exactly
  EXPECT_EQ(joinStrings({s18, s18, s18, s18}), s18 + ", " + s18 + ", " + s18 + ", " + s18);
  EXPECT_EQ(joinStrings({s18, s18, s18, s18, "b"}),
            s18 + ", " + s18 + ", " + s18 + ", " + s18 + ", ...");
  std::string s79(79, 'x');  // 81 > 80: even the first is cut
  EXPECT_EQ(joinStrings({s79, "y"}), "...");
  EXPECT_EQ(joinStrings({std::string(78, 'x')}), std::string(78, 'x'));
  EXPECT_EQ(joinStrings({}), "");
  std::vector<std::string> list = {s79, "y"};
  (void)joinStrings(list);
  EXPECT_EQ(list.size(), 2u);
}

}  // namespace
}  // namespace doc
