// Tests of feature emission: the grammar of each kind of feature line, other
// packages' names, constant texts and internal failures.
#include "cmd/api/features.h"

#include <gtest/gtest.h>

#include "cmd/api/check_for_test.h"

namespace api {
namespace {

namespace types = go::types;

struct featureRow {
  const char* name;
  const char* src;  // body of package p
  std::vector<std::string> want;
};

std::vector<std::string> exported(const std::string& src, const testing::sourceSet& deps = {}) {
  testing::sourceSet set = deps;
  set["p"] = {"package p\n" + src};
  base::Result<types::Package*> pkg = testing::checkSources(set, "p");
  EXPECT_TRUE(pkg.ok()) << pkg.status().message();
  if (!pkg.ok()) return {};
  Walker w;
  base::Status s = exportPackage(w, *pkg);
  EXPECT_TRUE(s.ok()) << s.message();
  EXPECT_TRUE(w.scope.empty());
  return w.Features();
}

TEST(Features, Grammar) {
  const featureRow rows[] = {
      {"only unexported names", "const c = 1\nvar v int\ntype t struct{}\nfunc f() {}\n", {}},
      {"exported means an upper-case first letter",
       "var \xc3\x84 int\nvar \xc3\xa4 int\nvar \xc7\x85 int\nvar \xce\xa3x int\nvar _X int\n"
       "type S struct{ \xc3\x9c int; \xc3\xbc int }\n",
       {"pkg p, type S struct", "pkg p, type S struct, \xc3\x9c int", "pkg p, var \xc3\x84 int",
        "pkg p, var \xce\xa3x int"}},
      {"ambiguous and shadowed promoted methods are not in the set",
       "type A struct{}\nfunc (A) M() {}\nfunc (A) N() {}\ntype B struct{}\nfunc (*B) M() {}\n"
       "type S struct{ A; B }\ntype T struct{ A; N int }\ntype U struct{ S; M func() }\n",
       {"pkg p, method (*B) M()", "pkg p, method (A) M()", "pkg p, method (A) N()",
        "pkg p, method (S) N()", "pkg p, method (T) M()", "pkg p, type A struct",
        "pkg p, type B struct", "pkg p, type S struct", "pkg p, type S struct, embedded A",
        "pkg p, type S struct, embedded B", "pkg p, type T struct", "pkg p, type T struct, N int",
        "pkg p, type T struct, embedded A", "pkg p, type U struct",
        "pkg p, type U struct, M func()", "pkg p, type U struct, embedded S",
        "pkg p, method (U) N()"}},
      {"methods promoted from instances at depth and through type parameters",
       "type Box[T any] struct{}\nfunc (Box[T]) Get() T { var z T; return z }\n"
       "type Mid struct{ Box[int] }\ntype Outer struct{ Mid; *Box[string] }\n"
       "type W[T any] struct{ *Box[[]T] }\n",
       {"pkg p, method (Box[$0]) Get() $0", "pkg p, method (Mid) Get() int",
        "pkg p, method (Outer) Get() string", "pkg p, method (W[$0]) Get() []$0",
        "pkg p, type Box[$0 interface{}] struct", "pkg p, type Mid struct",
        "pkg p, type Mid struct, embedded Box[int]", "pkg p, type Outer struct",
        "pkg p, type Outer struct, embedded *Box[string]", "pkg p, type Outer struct, embedded Mid",
        "pkg p, type W[$0 interface{}] struct",
        "pkg p, type W[$0 interface{}] struct, embedded *Box[[]$0]"}},
      {"typed constant", "const C int = 3\n", {"pkg p, const C = 3", "pkg p, const C int"}},
      {"untyped constants",
       "const (\nI = -7\nF = 0.5\nM = 1e6\nS = \"a\\tb\"\nB = false\nR = 'x'\nZ = 1 + 2i\n)\n",
       {"pkg p, const B = false", "pkg p, const B ideal-bool", "pkg p, const F = 0.5  // 1/2",
        "pkg p, const F ideal-float", "pkg p, const I = -7", "pkg p, const I ideal-int",
        "pkg p, const M = 1e+06  // 1000000", "pkg p, const M ideal-float", "pkg p, const R = 120",
        "pkg p, const R ideal-char", "pkg p, const S = \"a\\tb\"", "pkg p, const S ideal-string",
        "pkg p, const Z = (1 + 2i)", "pkg p, const Z ideal-complex"}},
      {"variables",
       "var V, W []byte\nvar E error\n",
       {"pkg p, var E error", "pkg p, var V []uint8", "pkg p, var W []uint8"}},
      {"functions",
       "func F(int, ...string) (int, error) { return 0, nil }\nfunc G() {}\n",
       {"pkg p, func F(int, ...string) (int, error)", "pkg p, func G()"}},
      {"defined non-struct types",
       "type N int\ntype M map[string]N\ntype Fn func(N) bool\n",
       {"pkg p, type Fn func(N) bool", "pkg p, type M map[string]N", "pkg p, type N int"}},
      {"struct with fields",
       "type S struct {\nA, b int\nC []byte\n*E\nunexp\nG\n}\ntype E struct{}\ntype unexp "
       "struct{}\ntype G int\n",
       {"pkg p, type E struct", "pkg p, type G int", "pkg p, type S struct",
        "pkg p, type S struct, A int", "pkg p, type S struct, C []uint8",
        "pkg p, type S struct, embedded *E", "pkg p, type S struct, embedded G"}},
      {"struct without exported fields keeps its methods",
       "type S struct{ a int }\nfunc (S) M() {}\nfunc (*S) P(int) string { return \"\" }\nfunc (S) "
       "m() {}\n",
       {"pkg p, method (*S) P(int) string", "pkg p, method (S) M()", "pkg p, type S struct"}},
      {"interfaces",
       "type I interface{ B(int) error; A() }\ntype E interface{}\ntype U interface{ A(); u() "
       "}\ntype J interface{ I; C() }\n",
       {"pkg p, type E interface {}", "pkg p, type I interface { A, B }",
        "pkg p, type I interface, A()", "pkg p, type I interface, B(int) error",
        "pkg p, type J interface { A, B, C }", "pkg p, type J interface, A()",
        "pkg p, type J interface, B(int) error", "pkg p, type J interface, C()",
        "pkg p, type U interface, A()", "pkg p, type U interface, unexported methods"}},
      {"promoted methods take the embedding type as receiver",
       "type Inner struct{}\nfunc (Inner) V() {}\nfunc (*Inner) P() {}\n"
       "type Outer struct{ Inner }\ntype PtrOuter struct{ *Inner }\n",
       {"pkg p, method (*Inner) P()", "pkg p, method (*Outer) P()", "pkg p, method (Inner) V()",
        "pkg p, method (Outer) V()", "pkg p, method (PtrOuter) P()", "pkg p, method (PtrOuter) V()",
        "pkg p, type Inner struct", "pkg p, type Outer struct",
        "pkg p, type Outer struct, embedded Inner", "pkg p, type PtrOuter struct",
        "pkg p, type PtrOuter struct, embedded *Inner"}},
      {"methods on a non-struct type",
       "type N int\nfunc (N) String() string { return \"\" }\n",
       {"pkg p, method (N) String() string", "pkg p, type N int"}},
      {"aliases are one line",
       "type T struct{ A int }\nfunc (T) M() {}\ntype A = T\ntype B = []byte\n",
       {"pkg p, method (T) M()", "pkg p, type A = T", "pkg p, type B = []uint8",
        "pkg p, type T struct", "pkg p, type T struct, A int"}},
      {"generic type",
       "type Pointer[T any] struct{ _ [0]*T; v *T }\nfunc (x *Pointer[T]) Load() *T { return nil "
       "}\n"
       "func (x *Pointer[T]) Swap(new *T) (old *T) { return nil }\n",
       {"pkg p, method (*Pointer[$0]) Load() *$0", "pkg p, method (*Pointer[$0]) Swap(*$0) *$0",
        "pkg p, type Pointer[$0 interface{}] struct"}},
      {"generic type with several parameters and fields",
       "type Pair[K comparable, V ~int | ~string] struct{ Key K; Val []V }\nfunc (p Pair[K, V]) "
       "Get(K) V { return p.Val[0] }\n",
       {"pkg p, method (Pair[$0, $1]) Get($0) $1",
        "pkg p, type Pair[$0 comparable, $1 ~int | ~string] struct",
        "pkg p, type Pair[$0 comparable, $1 ~int | ~string] struct, Key $0",
        "pkg p, type Pair[$0 comparable, $1 ~int | ~string] struct, Val []$1"}},
      {"generic function and instances",
       "func Map[S any, D any](s []S, f func(S) D) []D { return nil }\ntype G[T any] struct{}\nvar "
       "V G[int]\ntype I = G[string]\n",
       {"pkg p, func Map[$0 interface{}, $1 interface{}]([]$0, func($0) $1) []$1",
        "pkg p, type G[$0 interface{}] struct", "pkg p, type I = G[string]",
        "pkg p, var V G[int]"}},
      {"constraint interfaces",
       "type Num interface{ ~int | ~float64 }\ntype C interface{ comparable; M() }\n",
       {"pkg p, type C interface { M, comparable }", "pkg p, type C interface, M()",
        "pkg p, type Num interface { ~int | ~float64 }"}},
      {"method promoted from an embedded instance",
       "type Box[T any] struct{}\nfunc (Box[T]) Get() T { var z T; return z }\ntype IntBox struct{ "
       "Box[int] }\n",
       {"pkg p, method (Box[$0]) Get() $0", "pkg p, method (IntBox) Get() int",
        "pkg p, type Box[$0 interface{}] struct", "pkg p, type IntBox struct",
        "pkg p, type IntBox struct, embedded Box[int]"}},
      {"struct embedding an interface gets its methods",
       "type I interface{ M(...int) (int, error); J }\ntype J interface{ N() }\n"
       "type S struct{ I }\n",
       {"pkg p, method (S) M(...int) (int, error)", "pkg p, method (S) N()",
        "pkg p, type I interface { M, N }", "pkg p, type I interface, M(...int) (int, error)",
        "pkg p, type I interface, N()", "pkg p, type J interface { N }",
        "pkg p, type J interface, N()", "pkg p, type S struct",
        "pkg p, type S struct, embedded I"}},
      {"unexported embedded type still promotes its methods",
       "type s struct{ X int }\nfunc (s) M() {}\nfunc (*s) P() {}\ntype S struct{ s }\n"
       "type T struct{ *s }\n",
       {"pkg p, method (*S) P()", "pkg p, method (S) M()", "pkg p, method (T) M()",
        "pkg p, method (T) P()", "pkg p, type S struct", "pkg p, type T struct"}},
      {"interface embedding one with an unexported method",
       "type u interface{ A(); b() }\ntype I interface{ u; C() }\n",
       {"pkg p, type I interface, A()", "pkg p, type I interface, C()",
        "pkg p, type I interface, unexported methods"}},
      {"nested anonymous struct field",
       "type S struct{ A struct{ B int; c struct{ D int } }; E *struct{}; F []struct{ G int } }\n",
       {"pkg p, type S struct", "pkg p, type S struct, A struct", "pkg p, type S struct, E *struct",
        "pkg p, type S struct, F []struct"}},
      {"typed and huge constants",
       "type N int\nconst C N = 1 << 62\nconst F float32 = 0.1\nconst H = 1e400\nconst T = 1e-400\n"
       "const G = -0.25\nconst Z = 1.5i\nconst B = 1 << 100\nconst X = -1e2000\n",
       {"pkg p, const B = 1267650600228229401496703205376", "pkg p, const B ideal-int",
        "pkg p, const C = 4611686018427387904", "pkg p, const C N",
        "pkg p, const F = 0.1  // 13421773/134217728", "pkg p, const F float32",
        "pkg p, const G = -0.25  // -1/4", "pkg p, const G ideal-float",
        "pkg p, const H = 1e+400  // 1" + std::string(400, '0'), "pkg p, const H ideal-float",
        "pkg p, const T = 1e-400  // 1/1" + std::string(400, '0'), "pkg p, const T ideal-float",
        "pkg p, const X = -1e+2000  // "
        "-0x.e7b64e4de2fc42514a729f6e4aafabe8f7d3c138c0b557e9ab8dce4bbb1"
        "a58f842197134983b0ae336cbdf3d970be9e0232b92c760800b8e55a5cf5c4ad31f78p+6644",
        "pkg p, const X ideal-float", "pkg p, const Z = (0 + 1.5i)  // (0 + 3/2i)",
        "pkg p, const Z ideal-complex", "pkg p, type N int"}},
      {"six-digit short texts",
       "const (\nA = 100000.0\nB = 0.0001\nC = 0.00001\nD = 999999.5\nE = 1e-330\nF = -3e500\n"
       "G float64 = 1e6\nH = 123456.75\n)\n",
       {"pkg p, const A = 100000", "pkg p, const A ideal-float",
        "pkg p, const B = 0.0001  // 1/10000", "pkg p, const B ideal-float",
        "pkg p, const C = 1e-05  // 1/100000", "pkg p, const C ideal-float",
        "pkg p, const D = 1e+06  // 1999999/2", "pkg p, const D ideal-float",
        "pkg p, const E = 1e-330  // 1/1" + std::string(330, '0'), "pkg p, const E ideal-float",
        "pkg p, const F = -3e+500  // -3" + std::string(500, '0'), "pkg p, const F ideal-float",
        "pkg p, const G = 1e+06  // 1000000", "pkg p, const G float64",
        "pkg p, const H = 123457  // 493827/4", "pkg p, const H ideal-float"}},
  };
  for (const featureRow& row : rows) {
    std::vector<std::string> want = row.want;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(exported(row.src), want) << row.name;
  }
}

TEST(Features, OtherPackages) {
  testing::sourceSet deps = {{"example.com/q",
                              {"package qq\ntype S struct{ X int; y int; Z S2 }\ntype S2 int\n"
                               "type Moved int\n"}}};
  std::vector<std::string> want = {"pkg p, type Old = qq.Moved", "pkg p, type T struct",
                                   "pkg p, type T struct, X int", "pkg p, type T struct, Z qq.S2"};
  // A defined type over another package's struct type lists its fields.
  std::vector<std::string> got =
      exported("import q \"example.com/q\"\ntype T q.S\ntype Old = q.Moved\n", deps);
  EXPECT_EQ(got, want);
  // An embedded field takes its name from the name written, alias or not.
  got = exported(
      "import q \"example.com/q\"\ntype a = q.S2\ntype B = q.S2\n"
      "type E struct{ a; B; *q.S }\n",
      deps);
  want = {"pkg p, type B = qq.S2", "pkg p, type E struct", "pkg p, type E struct, embedded *qq.S",
          "pkg p, type E struct, embedded qq.S2"};
  EXPECT_EQ(got, want);
}

TEST(Features, StringConstantTexts) {
  std::string exact72(70, 'a');  // quoted: 72 code points
  std::string long73(71, 'a');
  std::vector<std::string> got =
      exported("const A = \"" + exact72 + "\"\nconst B = \"" + long73 + "\"\n");
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], "pkg p, const A = \"" + exact72 + "\"");
  EXPECT_EQ(got[2], "pkg p, const B = \"" + std::string(68, 'a') + "...  // \"" + long73 + "\"");
  // Multi-byte characters count once.
  std::string runes;
  for (int i = 0; i < 71; ++i) runes += "\xc3\xa9";
  got = exported("const C = \"" + runes + "\"\n");
  ASSERT_EQ(got.size(), 2u);
  std::string shortRunes;
  for (int i = 0; i < 68; ++i) shortRunes += "\xc3\xa9";
  EXPECT_EQ(got[0], "pkg p, const C = \"" + shortRunes + "...  // \"" + runes + "\"");
}

TEST(Features, DuplicateFeatureIsInternalFailure) {
  base::Result<types::Package*> pkg = testing::checkOne("var V int\n");
  ASSERT_TRUE(pkg.ok());
  Walker w;
  ASSERT_TRUE(exportPackage(w, *pkg).ok());
  base::Status again = exportPackage(w, *pkg);
  EXPECT_EQ(again.code(), ErrInternal);
  EXPECT_EQ(again.message(), "duplicate feature inserted: pkg p, var V int");
}

TEST(Features, EmitfAndScopes) {
  Walker w;
  auto pop = pushScope(w, "pkg x");
  EXPECT_TRUE(emitf(w, "var A int").ok());
  base::Status nl = emitf(w, "var B\nint");
  EXPECT_EQ(nl.code(), ErrInternal);
  EXPECT_EQ(nl.message(), "feature contains newlines: pkg x, var B\nint");
  auto inner = pushScope(w, "type \"T\" struct");
  base::Status wrong = pop();
  EXPECT_EQ(wrong.message(),
            "attempt to leave scope \"pkg x\", but scope is currently []string{\"pkg x\", \"type "
            "\\\"T\\\" struct\"}");
  EXPECT_TRUE(inner().ok());
  EXPECT_TRUE(pop().ok());
  base::Status empty = pop();
  EXPECT_EQ(empty.message(), "attempt to leave scope \"pkg x\" with empty scope list");
  EXPECT_EQ(w.Features(), std::vector<std::string>{"pkg x, var A int"});
}

TEST(Features, MethodOnRegularFunctionAndUnexportedBase) {
  base::Result<types::Package*> pkg =
      testing::checkOne("type t int\nfunc (t) M() {}\ntype E = t\n");
  ASSERT_TRUE(pkg.ok());
  Walker w;
  w.current = *pkg;
  auto* m = types::Cast<types::Named>((*pkg)->scope->Lookup("t")->type)->methods[0];
  base::Status s = emitFunc(w, m);
  EXPECT_EQ(s.code(), ErrInternal);
  EXPECT_EQ(s.message(), "method considered a regular function: M");
  types::MethodSet ms = types::NewMethodSet((*pkg)->scope->Lookup("t")->type);
  ASSERT_EQ(ms.methods.size(), 1u);
  base::Status u = emitMethod(w, (*pkg)->scope->Lookup("t")->type, ms.methods[0]);
  EXPECT_EQ(u.code(), 1);
  EXPECT_EQ(u.message(), "exported method with unexported receiver base type: method (t) M");
}

}  // namespace
}  // namespace api
