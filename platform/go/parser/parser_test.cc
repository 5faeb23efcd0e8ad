// Tests of the parser: declarations, statements, errors, deep nesting,
// comments, modes, ParseExpr, ParseDir and ParseFileIn.
#include "platform/go/parser/parser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/go/ast/walk.h"
#include "platform/go/parser/dump.h"

namespace go::parser {
namespace {

struct Parsed {
  token::FileSet fset;
  ast::Arena arena;
  ast::File* file = nullptr;
  std::string error;
};

void parse(Parsed& p, std::string_view src, unsigned mode = ParseComments) {
  auto r = ParseFile(p.fset, p.arena, "x.go", src, mode);
  if (r.ok()) {
    p.file = *r;
  } else {
    p.error = r.status().message();
  }
}

// The dump of the declarations of "package p\n" + src.
std::string decls(std::string_view src) {
  Parsed p;
  std::string full = "package p\n" + std::string(src);
  parse(p, full);
  if (!p.file) return "error: " + p.error;
  std::string bad = testing::CheckPositions(p.file);
  if (!bad.empty()) return "bad positions: " + bad;
  std::string out;
  for (ast::Decl* d : p.file->decls) {
    if (!out.empty()) out += ' ';
    out += testing::Dump(d);
  }
  return out;
}

TEST(Parser, Declarations) {
  struct Case {
    std::string_view src, want;
  };
  const Case cases[] = {
      {"import (\"fmt\"; m \"math\"; . \"os\"; _ \"x\")",
       "(import (Import _ \"fmt\") (Import m \"math\") (Import . \"os\") (Import _ \"x\"))"},
      {"const (a = iota; b; c int = 3)", "(const (Value a _ iota) (Value b _) (Value c int 3))"},
      {"var x, y = 1, 2", "(var (Value x y _ 1 2))"},
      {"var _ [N]int", "(var (Value _ (Array N int)))"},
      {"type T[P any] struct{ x P }",
       "(type (Type T (Fields (Field P any)) (Struct (Field x P))))"},
      {"type A = map[string][]int", "(type (Alias A (Map string (Array _ int))))"},
      {"type A [N]int", "(type (Type A (Array N int)))"},
      {"type A [P *C]int", "(type (Type A (Array (Binary * P C) int)))"},
      {"type G[P *C,] int", "(type (Type G (Fields (Field P (Star C))) int))"},
      {"type G[P *[]int] int", "(type (Type G (Fields (Field P (Star (Array _ int)))) int))"},
      {"type G[K comparable, V ~int | ~string] int",
       "(type (Type G (Fields (Field K comparable) (Field V (Binary | (Unary ~ int) (Unary ~ "
       "string)))) int))"},
      {"type G[A, B any] int", "(type (Type G (Fields (Field A B any)) int))"},
      {"type G[S ~[]E, E any] int",
       "(type (Type G (Fields (Field S (Unary ~ (Array _ E))) (Field E any)) int))"},
      {"func f[T any](x T) T { return x }",
       "(Func f (FuncType (Fields (Field T any)) (Fields (Field x T)) (Fields (Field _ T))) (Block "
       "(Return x)))"},
      {"func (s *Stack[T]) Push(v ...T)",
       "(Func (Fields (Field s (Star (Index Stack T)))) Push (FuncType (Fields (Field v (... T))) "
       "_) _)"},
      {"func (Pair[K, V]) m()",
       "(Func (Fields (Field _ (IndexList Pair K V))) m (FuncType (Fields) _) _)"},
      {"func f(a, b int, c []string, d [2]int, p.T)",
       "error: x.go:2:8: mixed named and unnamed parameters"},
      {"func f(int, p.T, []int, G[int], ...string)",
       "(Func f (FuncType (Fields (Field _ int) (Field _ (Sel p T)) (Field _ (Array _ int)) (Field "
       "_ (Index G int)) "
       "(Field _ (... string))) _) _)"},
      {"func f() (n int, err error)",
       "(Func f (FuncType (Fields) (Fields (Field n int) (Field err error))) _)"},
      {"type I interface { M(int) error; fmt.Stringer; ~int | float64; comparable }",
       "(type (Type I (Interface (Field M (FuncType (Fields (Field _ int)) (Fields (Field _ "
       "error)))) (Field _ (Sel "
       "fmt Stringer)) (Field _ (Binary | (Unary ~ int) float64)) (Field _ comparable))))"},
      {"type S struct { a, b int `tag`; T; *p.U; G[int]; c [n]int }",
       "(type (Type S (Struct (Field a b int `tag`) (Field _ T) (Field _ (Star (Sel p U))) (Field "
       "_ (Index G int)) "
       "(Field c (Array n int)))))"},
      {"var c <-chan chan<- int", "(var (Value c (<-Chan (Chan<- int))))"},
      {"var c = (<-chan int)(nil)", "(var (Value c _ (Call (Paren (<-Chan int)) nil)))"},
  };
  for (const Case& c : cases) EXPECT_EQ(decls(c.src), c.want) << c.src;
}

TEST(Parser, Statements) {
  struct Case {
    std::string_view body, want;
  };
  const Case cases[] = {
      {"x := T{1}", "(Assign := x | (Lit T 1))"},
      {"if x == (T{}) {}", "(If _ (Binary == x (Paren (Lit T))) (Block) _)"},
      {"if v, ok := m[k]; ok {} else if x {} else {}",
       "(If (Assign := v ok | (Index m k)) ok (Block) (If _ x (Block) (Block)))"},
      {"for i := 0; i < n; i++ {}", "(For (Assign := i | 0) (Binary < i n) (++ i) (Block))"},
      {"for k, v := range m {}", "(Range k v := m (Block))"},
      {"for range ch {}", "(Range _ _ ch (Block))"},
      {"for {}", "(For _ _ _ (Block))"},
      {"for _, x := range []int{1, 2} {}", "(Range _ x := (Lit (Array _ int) 1 2) (Block))"},
      {"switch x := y.(type) { case int, []T: default: }",
       "(TypeSwitch _ (Assign := x | (Assert y _)) (Case int (Array _ T) :) (Default :))"},
      {"switch { case a > b: f(); fallthrough }",
       "(Switch _ _ (Case (Binary > a b) : (Expr (Call f)) (fallthrough)))"},
      {"select { case v, ok := <-c: case c <- 1: case <-d: default: }",
       "(Select (Comm (Assign := v ok | (Unary <- c)) :) (Comm (Send c 1) :) (Comm (Expr (Unary <- "
       "d)) :) (Default "
       ":))"},
      {"L: for { break L; continue L }; goto L",
       "(Label L (For _ _ _ (Block (break L) (continue L)))) (goto L)"},
      {"go f(x); defer g()", "(Go (Call f x)) (Defer (Call g))"},
      {"x, y = y, x; x += 1; ch <- v; x--",
       "(Assign = x y | y x) (Assign += x | 1) (Send ch v) (-- x)"},
      {"f(a, b...)", "(Expr (Call... f a b))"},
      {"s = a[1:2]; s = a[:]; s = a[1:2:3]; x = f[int, string](1)",
       "(Assign = s | (Slice a 1 2)) (Assign = s | (Slice a _ _)) (Assign = s | (Slice3 a 1 2 3)) "
       "(Assign = x | (Call "
       "(IndexList f int string) 1))"},
      {"x = -a * b + c<<2 | d && e || !f",
       "(Assign = x | (Binary || (Binary && (Binary | (Binary + (Binary * (Unary - a) b) (Binary "
       "<< c 2)) d) e) (Unary "
       "! f)))"},
      {"f(func(x int) bool { return x > 0 })",
       "(Expr (Call f (FuncLit (FuncType (Fields (Field x int)) (Fields (Field _ bool))) (Block "
       "(Return (Binary > x "
       "0))))))"},
      {"v := x.(interface{ M() })",
       "(Assign := v | (Assert x (Interface (Field M (FuncType (Fields) _)))))"},
      {"m := map[string]struct{}{\"a\": {}}",
       "(Assign := m | (Lit (Map string (Struct)) (KV \"a\" (Lit _))))"},
      {"var x int; type t int; const c = 1",
       "(var (Value x int)) (type (Type t int)) (const (Value c _ 1))"},
      {"{ L: }", "(Block (Label L (Empty)))"},
      {";", "(Empty ;)"},
  };
  for (const Case& c : cases) {
    std::string got = decls("func f() {\n" + std::string(c.body) + "\n}");
    std::string prefix = "(Func f (FuncType (Fields) _) (Block ";
    if (got.compare(0, prefix.size(), prefix) == 0 && got.size() >= prefix.size() + 2) {
      got = got.substr(prefix.size(), got.size() - prefix.size() - 2);
    }
    EXPECT_EQ(got, c.want) << c.body;
  }
}

// Every error line of each source, checked against gofmt when written: the
// texts, the positions (the end of a file that ends in a newline is on its
// last line), the recovery that finds later errors, one error per line and the
// limit of eleven; and types where values are required.
TEST(Parser, Errors) {
  struct Case {
    std::string_view src, want;
  };
  const Case cases[] = {
      {"", "x.go:1:1: expected 'package', found 'EOF'\n"},
      {"package", "x.go:1:8: expected 'IDENT', found 'EOF'\n"},
      {"package p\nfunc f() {", "x.go:2:11: expected '}', found 'EOF'\n"},
      {"package p\nfunc f() {\n", "x.go:2:12: expected '}', found 'EOF'\n"},
      {"package p\nfunc f() { x := }", "x.go:2:17: expected operand, found '}'\n"},
      {"package p\nfunc f(a int b int)", "x.go:2:14: missing ',' in parameter list\n"},
      {"package p\nvar x = f(a,\nb\n)", "x.go:3:2: missing ',' before newline in argument list\n"},
      {"package p\nvar x = []int{1,\n2\n}",
       "x.go:3:2: missing ',' before newline in composite literal\n"},
      {"package p\nvar x", "x.go:2:5: missing variable type or initialization\n"},
      {"package p\nconst c int", "x.go:2:7: missing constant value\n"},
      {"package p\nconst (\n	x int\n)\n", "x.go:3:2: missing constant value\n"},
      {"package p\nimport \"a\"\nvar x = 1\nimport \"b\"",
       "x.go:4:1: expected declaration, found 'import'\n"},
      {"package p\nfunc f() { if x {} else for {} }",
       "x.go:2:25: expected if statement or block, found 'for'\n"},
      {"package p\nfunc f() { if {} }", "x.go:2:15: missing condition in if statement\n"},
      {"package p\nfunc f() { if x := 1 {} }",
       "x.go:2:15: expected boolean expression, found assignment (missing parentheses around "
       "composite literal?)\n"},
      {"package p\nfunc f() { go x }", "x.go:2:16: function must be invoked in go statement\n"},
      {"package p\nfunc f() { defer (g()) }",
       "x.go:2:23: function must be invoked in defer statement\n"},
      {"package p\nfunc f() { x = a[1::3] }", "x.go:2:19: 2nd index required in 3-index slice\n"},
      {"package p\nfunc f() { x = a[1:2:] }", "x.go:2:21: 3rd index required in 3-index slice\n"},
      {"package p\nfunc f() { a, b }", "x.go:2:12: expected 1 expression\n"},
      {"package p\nfunc f() { a, b++ }", "x.go:2:12: expected 1 expression\n"},
      // Each expression of a list is checked as it is parsed: the first
      // one's error comes before the operand error on the next line, so the
      // count error on the first line is not swallowed.
      {"package p\nfunc f() {\nfunc g() {\nB: []b(c),\n",
       "x.go:3:1: expected 1 expression\nx.go:3:1: expected expression\nx.go:3:6: expected '(', "
       "found g\nx.go:4:2: missing ',' in parameter list\nx.go:4:12: expected ';', found "
       "'EOF'\nx.go:4:12: expected operand, found 'EOF'\n"},
      {"package p\nfunc (T) m[P any]()", "x.go:2:11: method must have no type parameters\n"},
      {"package p\nfunc f[]()", "x.go:2:8: empty type parameter list\n"},
      {"package p\nfunc f[P]()", "x.go:2:8: all type parameters must be named\n"},
      {"package p\nvar f func[T any]()", "x.go:2:11: function type must have no type parameters\n"},
      {"package p\nvar x = (T){}", "x.go:2:10: cannot parenthesize type in composite literal\n"},
      {"package p\nfunc f() { if x := g()); x {} }", "x.go:2:23: expected ';', found ')'\n"},
      {"package p\nfunc f() { if x := g() y {} }", "x.go:2:24: expected ';', found y\n"},
      {"package p\nfunc f() { if var x = 1; x {} }",
       "x.go:2:19: var declaration not allowed in 'IF' initializer\n"},
      {"package p\nfunc f() { x := \"abc }", "x.go:2:17: string literal not terminated\n"},
      {"package p\nfunc f() { x := 0x }", "x.go:2:19: hexadecimal literal has no digits\n"},
      {"package p\nvar x = 1 @ 2", "x.go:2:11: illegal character U+0040 '@'\n"},
      {"package p\nvar x = 1 ? 2", "x.go:2:11: illegal character U+003F '?'\n"},
      {"package p\n/* open", "x.go:2:1: comment not terminated\n"},
      {"package p\nfunc f() { switch x := 1 {} }",
       "x.go:2:19: expected switch expression, found assignment (missing parentheses around "
       "composite literal?)\n"},
      {"package p\nfunc f() { x := 1 2 }", "x.go:2:19: expected ';', found 2\n"},
      {"package p\nvar x = a.", "x.go:2:11: expected selector or type assertion, found 'EOF'\n"},
      {"package p\nfunc f() {\nfor x := range }", "x.go:3:16: expected operand, found '}'\n"},
      {"package p\nfunc f() { for a, b, c := range x {} }",
       "x.go:2:22: expected at most 2 expressions\n"},
      {"package p\nfunc f() { for x := 1 {} }",
       "x.go:2:16: expected boolean or range expression, found assignment (missing parentheses "
       "around composite literal?)\n"},
      {"package p\nvar m map[string", "x.go:2:17: expected ']', found newline\n"},
      {"package p\nfunc", "x.go:2:5: expected 'IDENT', found 'EOF'\n"},
      {"package p\nx := 1", "x.go:2:1: expected declaration, found x\n"},
      {"package p\nvar x = [...]int", "x.go:2:9: expected expression\n"},
      {"package p\nvar x = f([...]int)", "x.go:2:12: expected array length, found '...'\n"},
      {"package p\nfunc f() { (x) := 1 }", "x.go:2:12: expected identifier on left side of :=\n"},
      // The names before ":=" are checked after the right side: an error
      // there comes first and takes the line.
      {"package p\nfunc f() {\n\ta() := )\n}\n",
       "x.go:3:9: expected operand, found ')'\nx.go:4:3: expected ';', found 'EOF'\n"},
      {"package p\nfunc f() {\n\tfor a() := range )\n}\n",
       "x.go:3:19: expected operand, found ')'\nx.go:4:3: expected '{', found 'EOF'\n"},
      {"package p\nfunc f() { switch x.(type) { case 0: } }",
       "x.go:2:35: expected type, found 0\n"},
      {"package p\nimport \"a b\"", "x.go:2:8: invalid import path: \"a b\"\n"},
      {"package p\nimport \"\"", "x.go:2:8: invalid import path: \"\"\n"},
      {"package p\nimport x", "x.go:2:9: expected 'STRING', found newline\n"},
      {"package p\nvar f = func(int)", "x.go:2:9: expected expression\n"},
      {"package p\nfunc f() { return []int }", "x.go:2:19: expected expression\n"},
      {"package p\nvar s = \"ab\\",
       "x.go:2:9: string literal not terminated\nx.go:2:13: escape sequence not terminated\n"},
      {"package p\nfunc f(a int, b {\n", "x.go:2:17: missing ',' in parameter list\n"},
      {"package p\nvar _ = f(a b)", "x.go:2:13: missing ',' in argument list\n"},
      {"package p\nvar _ = T{a b}", "x.go:2:13: missing ',' in composite literal\n"},
      {"package p\nvar _ = x[a\n]",
       "x.go:2:12: expected ']', found newline\nx.go:3:1: expected ';', found ']'\n"},
      {"package p\nvar _ = 'ab'", "x.go:2:9: illegal rune literal\n"},
      {"package p\nvar _ = f(\"a\" \"b\")", "x.go:2:15: missing ',' in argument list\n"},
      {"package p\nfunc f()\n{\n}\n", "x.go:3:1: unexpected semicolon or newline before {\n"},
      {"package p\nfunc f() { a b c d e f g h i j k l m n o p q r s t u v w x y z }",
       "x.go:2:14: expected ';', found b\n"},
      {"package p\nfunc f() {\na b\nc d\ne f\ng h\ni j\nk l\nm n\no p\nq r\ns t\nu v\nw x\ny z\n}",
       "x.go:3:3: expected ';', found b\nx.go:16:2: expected '}', found 'EOF'\n"},
      {"package p\nvar _ = T{[]int}", "x.go:2:11: expected expression\n"},
      {"package p\nvar _ = T{a: map[int]int}", "x.go:2:14: expected expression\n"},
      {"package p\nvar _ = 1 + []int", "x.go:2:13: expected expression\n"},
      {"package p\nvar _ = -struct{}", "x.go:2:10: expected expression\n"},
      {"package p\nvar _ = !struct{}", "x.go:2:10: expected expression\n"},
      {"package p\nvar _ = ^struct{}", "x.go:2:10: expected expression\n"},
      {"package p\nvar _ = &struct{}", "x.go:2:10: expected expression\n"},
      {"package p\nvar _ = a[1:[]int]", "x.go:2:13: expected expression\n"},
      {"package p\nfunc f() { switch x { case []int: } }", "x.go:2:28: expected expression\n"},
      {"package p\nfunc f() { select { case []int <- x: } }", "x.go:2:26: expected expression\n"},
      {"package p\nvar _ = '\\x1'", "x.go:2:13: illegal character U+0027 ''' in escape sequence\n"},
      {"package p\nfunc f() {\n\tgo func() {\n\t\tif x {\n\t\t\t// c",
       "x.go:4:9: function must be invoked in go statement\nx.go:5:8: expected ';', found "
       "'EOF'\nx.go:5:8: expected '}', found 'EOF'\n"},
      {"package p\nvar _ = f(a = b)", "x.go:2:13: expected '==', found '='\n"},
      {"package p\nfunc f() { switch { case a = b: } }", "x.go:2:28: expected '==', found '='\n"},
      {"package p\n//line foo.go:10\nvar _ = )\n", "foo.go:10: expected operand, found ')'\n"},
      {"package p\n/*line bar.go:5:3*/ var _ = )\n", "bar.go:5:12: expected operand, found ')'\n"},
      {"package p\n//line :7\nvar _ = )\n", "7: expected operand, found ')'\n"},
      {"package p\n//line foo.go:x\nvar _ = 1\n", "x.go:2:15: invalid line number: x\n"},
      {"package p\n//line foo.go:3:0\nvar _ = 1\n", "x.go:2:17: invalid column number: 0\n"},
      {"package p\n//line /abs/f.go:20:1\nvar _ = )\n",
       "/abs/f.go:20:9: expected operand, found ')'\n"},
      {"package p\nvar _ = 1 //line foo.go:10\nvar _ = )\n",
       "x.go:3:9: expected operand, found ')'\n"},
      {"package p\nfunc f[T any(x T) T {\n\treturn x\n}\n",
       "x.go:2:13: missing ',' in parameter list\nx.go:2:19: all type parameters must be "
       "named\nx.go:3:2: "
       "expected ')', found 'return'\nx.go:4:1: expected ')', found '}'\nx.go:4:3: expected ']', "
       "found "
       "'EOF'\n"},
      {"package p\ntype I interface { m[P any]() }\n",
       "x.go:2:21: interface method must have no type parameters\n"},
      {"package p\ntype _ interface {\n\tm[a b]\n}\n",
       "x.go:3:3: interface method must have no type parameters\nx.go:4:1: expected ')', found "
       "'}'\n"},
      {"/* open\npackage p\n", "x.go:1:1: comment not terminated\n"},
      {"package p\nfunc (T[P,]) f() {}", "x.go:2:11: expected operand, found ']'\n"},
      // After a name, "[...]" is no array length, in fields, parameters and
      // type parameters alike.
      {"package p\nfunc f(P [...]int)\n", "x.go:2:11: expected operand, found '...'\n"},
      {"package p\ntype S struct { P [...]int }\n", "x.go:2:20: expected operand, found '...'\n"},
      {"package p\nfunc f[T any, P [...]int]()\n", "x.go:2:18: expected operand, found '...'\n"},
      // In a type parameter list "x[2]" with no type after it is an unnamed
      // instance, as in a parameter list, so the list has no names.
      {"package p\nfunc f[T, func(x T) {\n\tx[2] = 1\n}\n",
       "x.go:2:8: all type parameters must be named\nx.go:2:21: missing ',' in parameter "
       "list\nx.go:3:7: missing ',' in parameter list\nx.go:4:1: expected ')', found "
       "'}'\nx.go:4:3: expected ']', found 'EOF'\n"},
      {"package p\nfunc f[V any() M[K, V] {\n}\n",
       "x.go:2:13: missing ',' in parameter list\nx.go:2:16: all type parameters must be "
       "named\nx.go:3:1: expected ')', found '}'\nx.go:3:3: expected ']', found 'EOF'\n"},
      // The comma in "[N," is skipped: the missing ']' is reported at the
      // next token, on the next line, so the element's own error is kept.
      {"package p\nvar x = T{\n\tin: [][b{[]c(d)},\n\tc: d,\n}\n",
       "x.go:3:6: expected expression\nx.go:3:18: unexpected comma; expecting ]\nx.go:4:2: "
       "expected ']', found c\nx.go:4:3: missing ',' in composite literal\n"},
  };
  for (const Case& c : cases) {
    token::FileSet fset;
    ast::Arena arena;
    std::vector<std::string> errors;
    auto r = ParseFile(fset, arena, "x.go", c.src, ParseComments, &errors);
    ASSERT_FALSE(r.ok()) << c.src;
    std::string got;
    for (const std::string& e : errors) got += e + "\n";
    EXPECT_EQ(got, c.want) << c.src;
    ASSERT_FALSE(errors.empty()) << c.src;
    EXPECT_EQ(r.status().message(), errors.front()) << c.src;
  }
}

// More than ten errors end the parse: gofmt lists eleven.
TEST(Parser, GivesUpAfterElevenErrors) {
  std::string src = "package p\n";
  for (int i = 0; i < 20; ++i) src += "var _ = )\n";
  token::FileSet fset;
  ast::Arena arena;
  std::vector<std::string> errors;
  auto r = ParseFile(fset, arena, "x.go", src, ParseComments, &errors);
  ASSERT_FALSE(r.ok());
  ASSERT_EQ(errors.size(), 11u);
  EXPECT_EQ(errors.front(), "x.go:2:9: expected operand, found ')'");
  EXPECT_EQ(errors.back(), "x.go:12:1: expected ';', found 'var'");
}

// Syntax that Go's parser accepts and leaves to the type checker (checked
// against gofmt when written).
TEST(Parser, AcceptsWhatGoAccepts) {
  for (std::string_view src :
       {"package p\ntype A[P any] = int", "package p\nfunc f() { a += 1, 2 }",
        "package p\nvar _ = -struct{}{}", "package p\ntype T[P ~[]int] struct{}",
        "package p\nfunc f() { for x {} }"}) {
    Parsed p;
    parse(p, src);
    EXPECT_NE(p.file, nullptr) << src << ": " << p.error;
  }
}

TEST(Parser, LeavesSemanticErrorsToTheChecker) {
  for (std::string_view src :
       {"package _", "package p\nfunc () m()", "package p\nfunc f() { for ; ; x := 1 {} }",
        "package p\ntype S struct { (T); *(U) }"}) {
    Parsed p;
    parse(p, src);
    EXPECT_NE(p.file, nullptr) << src << ": " << p.error;
  }
}

TEST(Parser, DeepNestingIsAnErrorNotACrash) {
  std::string src = "package p\nvar x = " + std::string(100000, '(') + "1";
  Parsed p;
  parse(p, src);
  EXPECT_NE(p.error.find("nesting too deep"), std::string::npos) << p.error;
  std::string types = "package p\nvar x " + std::string(50000, '*') + "int";
  Parsed q;
  parse(q, types);
  EXPECT_NE(q.error.find("nesting too deep"), std::string::npos) << q.error;
}

// The documented limit holds for every kind of nesting: 999 levels parse,
// 1001 do not.
TEST(Parser, NestingLimitIsAThousandLevelsOfAnyKind) {
  auto nest = [](int n, std::string_view open, std::string_view mid, std::string_view close) {
    std::string s;
    for (int i = 0; i < n; ++i) s += open;
    s += mid;
    for (int i = 0; i < n; ++i) s += close;
    return s;
  };
  struct Row {
    const char* name;
    std::string (*make)(int, decltype(nest)&);
  };
  const Row rows[] = {
      {"parentheses", [](int n, auto& f) { return "var x = " + f(n, "(", "1", ")"); }},
      {"unary operators", [](int n, auto& f) { return "var x = " + f(n, "- ", "1", ""); }},
      {"composite literals", [](int n, auto& f) { return "var x = " + f(n, "[]any{", "1", "}"); }},
      {"elided literal types",
       [](int n, auto& f) { return "var x = [][]int" + f(n, "{", "", "}"); }},
      {"slice types", [](int n, auto& f) { return "var x " + f(n, "[]", "int", ""); }},
      {"blocks", [](int n, auto& f) { return "func f() {" + f(n, "{", "", "}") + "}"; }},
      {"if statements",
       [](int n, auto& f) { return "func f() {" + f(n, "if x {", "", "}") + "}"; }},
      {"else if chains",
       [](int n, auto& f) { return "func f() { if x {} " + f(n, "else if x {} ", "", "") + "}"; }},
  };
  for (const Row& r : rows) {
    Parsed ok;
    parse(ok, "package p\n" + r.make(998, nest));
    EXPECT_NE(ok.file, nullptr) << r.name << ": " << ok.error;
    Parsed deep;
    parse(deep, "package p\n" + r.make(1001, nest));
    EXPECT_NE(deep.error.find("nesting too deep"), std::string::npos)
        << r.name << ": " << deep.error;
  }
}

TEST(Parser, LongOperatorChainsParseAndWalkWithoutRecursion) {
  // Generated sources concatenate thousands of strings in one expression.
  std::string src = "package p\nvar x = \"a\"";
  for (int i = 0; i < 15000; ++i) src += " + \"a\"";
  Parsed p;
  parse(p, src);
  ASSERT_NE(p.file, nullptr) << p.error;
  int lits = 0, exits = 0;
  ast::Inspect(p.file, [&](ast::Node* n) {
    if (n == nullptr) ++exits;
    if (ast::Is<ast::BasicLit>(n)) ++lits;
    return true;
  });
  EXPECT_EQ(lits, 15001);
  auto* v = ast::Cast<ast::ValueSpec>(ast::Cast<ast::GenDecl>(p.file->decls[0])->specs[0]);
  EXPECT_EQ(p.fset.PositionOf(ast::NodePos(v->values[0])).String(), "x.go:2:9");
  EXPECT_EQ(ast::NodeEnd(v->values[0]), p.file->fileEnd);
  std::string longer = "package p\nvar x = a";
  for (int i = 0; i < 30000; ++i) longer += ".b";
  Parsed q;
  parse(q, longer);
  EXPECT_NE(q.error.find("expression too deeply nested"), std::string::npos) << q.error;
}

TEST(Parser, CommaPositions) {
  Parsed p;
  parse(p, "package p\nfunc f(a, b int, c string) { g(x, y,\n) }");
  ASSERT_NE(p.file, nullptr) << p.error;
  auto col = [&](token::Pos pos) { return p.fset.PositionOf(pos).column; };
  auto* fn = ast::Cast<ast::FuncDecl>(p.file->decls[0]);
  ast::FieldList* params = fn->type->params;
  ASSERT_EQ(params->list.size(), 2u);
  ASSERT_EQ(params->list[0]->commas.size(), 1u);
  EXPECT_EQ(col(params->list[0]->commas[0]), 9);  // a,
  ASSERT_EQ(params->commas.size(), 1u);
  EXPECT_EQ(col(params->commas[0]), 16);  // int,
  auto* call = ast::Cast<ast::CallExpr>(ast::Cast<ast::ExprStmt>(fn->body->list[0])->x);
  ASSERT_EQ(call->commas.size(), 2u);  // the trailing comma is kept
  EXPECT_EQ(col(call->commas[0]), 33);
  EXPECT_EQ(col(call->commas[1]), 36);
  EXPECT_EQ(testing::CheckPositions(p.file), "");
}

TEST(Parser, Comments) {
  std::string_view src =
      "// Package p does things.\n"
      "package p // import \"example.com/p\"\n"
      "\n"
      "// Doc of T.\n"
      "type T struct {\n"
      "\t// Doc of A.\n"
      "\tA int // line of A\n"
      "\tB int /* line of B */\n"
      "}\n"
      "\n"
      "// Detached.\n"
      "\n"
      "const (\n"
      "\t// Doc of C.\n"
      "\tC = 1 // line of C\n"
      ")\n"
      "\n"
      "// Doc of F\n"
      "// spans two lines.\n"
      "func F() {} // trailing\n";
  Parsed p;
  parse(p, src);
  ASSERT_NE(p.file, nullptr) << p.error;
  ast::File* f = p.file;
  EXPECT_EQ(ast::CommentText(f->doc), "Package p does things.\n");
  EXPECT_EQ(f->importPath, "example.com/p");
  EXPECT_EQ(p.fset.PositionOf(f->importCommentPos).String(), "x.go:2:11");
  ASSERT_EQ(f->decls.size(), 3u);
  auto* t = ast::Cast<ast::GenDecl>(f->decls[0]);
  EXPECT_EQ(ast::CommentText(t->doc), "Doc of T.\n");
  auto* st = ast::Cast<ast::StructType>(ast::Cast<ast::TypeSpec>(t->specs[0])->type);
  EXPECT_EQ(ast::CommentText(st->fields->list[0]->doc), "Doc of A.\n");
  EXPECT_EQ(ast::CommentText(st->fields->list[0]->comment), "line of A\n");
  EXPECT_EQ(ast::CommentText(st->fields->list[1]->comment), " line of B\n");
  auto* c = ast::Cast<ast::GenDecl>(f->decls[1]);
  EXPECT_EQ(c->doc, nullptr);  // "Detached." is separated by a blank line
  auto* cs = ast::Cast<ast::ValueSpec>(c->specs[0]);
  EXPECT_EQ(ast::CommentText(cs->doc), "Doc of C.\n");
  EXPECT_EQ(ast::CommentText(cs->comment), "line of C\n");
  auto* fn = ast::Cast<ast::FuncDecl>(f->decls[2]);
  EXPECT_EQ(ast::CommentText(fn->doc), "Doc of F\nspans two lines.\n");
  // Every group, in order, attached or not.
  std::vector<std::string> groups;
  for (ast::CommentGroup* g : f->comments) groups.push_back(ast::CommentText(g));
  EXPECT_EQ(groups, (std::vector<std::string>{
                        "Package p does things.\n", "import \"example.com/p\"\n", "Doc of T.\n",
                        "Doc of A.\n", "line of A\n", " line of B\n", "Detached.\n", "Doc of C.\n",
                        "line of C\n", "Doc of F\nspans two lines.\n", "trailing\n"}));
  // Without comments nothing is kept.
  Parsed q;
  parse(q, src, 0);
  ASSERT_NE(q.file, nullptr);
  EXPECT_TRUE(q.file->comments.empty());
  EXPECT_EQ(q.file->doc, nullptr);
}

TEST(Parser, Modes) {
  std::string_view src = "package p\nimport \"a\"\nimport (\"b\")\nfunc f() { syntax error here";
  Parsed p;
  parse(p, src, ImportsOnly);
  ASSERT_NE(p.file, nullptr) << p.error;
  ASSERT_EQ(p.file->imports.size(), 2u);
  EXPECT_EQ(p.file->imports[1]->path->value, "\"b\"");
  Parsed q;
  parse(q, "package p\nimport", PackageClauseOnly);
  ASSERT_NE(q.file, nullptr) << q.error;
  EXPECT_EQ(q.file->name->name, "p");
  EXPECT_TRUE(q.file->decls.empty());
}

TEST(Parser, RawStringsDropCarriageReturns) {
  Parsed p;
  parse(p, "package p\r\nvar s = `a\r\nb` // c\r\n");
  ASSERT_NE(p.file, nullptr) << p.error;
  auto* v = ast::Cast<ast::ValueSpec>(ast::Cast<ast::GenDecl>(p.file->decls[0])->specs[0]);
  EXPECT_EQ(ast::Cast<ast::BasicLit>(v->values[0])->value, "`a\nb`");
  EXPECT_EQ(v->comment->list[0]->text, "// c");
}

TEST(Parser, ParseExpr) {
  token::FileSet fset;
  ast::Arena arena;
  auto x = ParseExpr(fset, arena, "e", "map[string][]*T{}");
  ASSERT_TRUE(x.ok()) << x.status().message();
  EXPECT_EQ(testing::Dump(*x), "(Lit (Map string (Array _ (Star T))))");
  auto bad = ParseExpr(fset, arena, "e", "a b");
  EXPECT_EQ(bad.status().message(), "e:1:3: expected end of expression, found b");
}

TEST(Parser, ParseDir) {
  namespace fs = std::filesystem;
  fs::path dir =
      fs::path(std::getenv("TEST_TMP") ? std::getenv("TEST_TMP") : "/tmp") / "parser_parse_dir";
  fs::remove_all(dir);
  fs::create_directories(dir / "sub.go");  // a directory named like a Go file is skipped
  auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
  write("a.go", "package a\n");
  write("b.go", "package a\nvar x = 1\n");
  write("a_test.go", "package a_test\n");
  write("c.txt", "not go");
  token::FileSet fset;
  ast::Arena arena;
  auto all = ParseDir(fset, arena, dir.string(), nullptr, 0);
  ASSERT_TRUE(all.ok()) << all.status().message();
  ASSERT_EQ(all->size(), 2u);
  EXPECT_EQ(all->at("a").files.size(), 2u);
  EXPECT_EQ(all->at("a").files.begin()->first, (dir / "a.go").string());
  auto some = ParseDir(
      fset, arena, dir.string(), [](std::string_view n) { return n == "b.go"; }, 0);
  ASSERT_TRUE(some.ok());
  ASSERT_EQ(some->size(), 1u);
  EXPECT_EQ(some->at("a").files.size(), 1u);
  write("d.go", "package a\nfunc (");
  auto broken = ParseDir(fset, arena, dir.string(), nullptr, 0);
  EXPECT_EQ(broken.status().message(), (dir / "d.go").string() + ":2:7: expected ')', found 'EOF'");
  auto missing = ParseDir(fset, arena, (dir / "nope").string(), nullptr, 0);
  EXPECT_FALSE(missing.ok());
  fs::remove_all(dir);
}

// Files added first and parsed on several threads get the positions a
// serial parse in that order gives them; errors name the added file.
TEST(Parser, ParseFileInSharesAFileSetAcrossThreads) {
  const std::vector<std::string> srcs = {"package a\nvar x = 1\n", "package b\n\nfunc f() {}\n",
                                         "package c\nvar = \n"};
  token::FileSet serialSet;
  ast::Arena serialArena;
  std::vector<ast::File*> serial;
  for (size_t i = 0; i < 2; i++) {
    serial.push_back(
        *ParseFile(serialSet, serialArena, "f" + std::to_string(i) + ".go", srcs[i], 0));
  }

  token::FileSet fset;
  std::vector<token::File*> added;
  for (size_t i = 0; i < srcs.size(); i++) {
    added.push_back(
        fset.AddFile("f" + std::to_string(i) + ".go", static_cast<int>(srcs[i].size())));
  }
  std::vector<ast::Arena> arenas(srcs.size());
  std::vector<base::Result<ast::File*>> results(srcs.size(), base::Status::Error("not run"));
  std::vector<std::thread> threads;
  for (size_t i = 0; i < srcs.size(); i++) {
    threads.emplace_back([&, i] {
      results[i] = ParseFileIn(*added[i], arenas[i], arenas[i].CopyString(srcs[i]), 0);
    });
  }
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < 2; i++) {
    ASSERT_TRUE(results[i].ok()) << results[i].status().message();
    EXPECT_EQ((*results[i])->fileStart, serial[i]->fileStart);
    EXPECT_EQ(ast::NodePos((*results[i])->decls.front()), ast::NodePos(serial[i]->decls.front()));
    EXPECT_EQ(fset.PositionOf(ast::NodePos((*results[i])->decls.front())).String(),
              serialSet.PositionOf(ast::NodePos(serial[i]->decls.front())).String());
  }
  EXPECT_EQ(results[2].status().message(), "f2.go:2:5: expected 'IDENT', found '='");

  ast::Arena arena;
  EXPECT_FALSE(ParseFileIn(*added[0], arena, "package a\n", 0).ok());  // size differs
}

}  // namespace
}  // namespace go::parser
