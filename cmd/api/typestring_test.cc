// Tests of the feature spelling of types, constraint interfaces, untyped
// constants, qualification and signatures.
#include "cmd/api/typestring.h"

#include <gtest/gtest.h>

#include "cmd/api/check_for_test.h"
#include "platform/go/types/object.h"
#include "platform/go/types/scope.h"
#include "platform/go/types/universe.h"

namespace api {
namespace {

namespace types = go::types;

// Package p imports q (package name "other" at path "example.com/q") and
// declares V with the type of each row.
const char* qSource = R"(package other
type T struct{}
type Tree[K comparable, V any] struct{ k K; v V }
type Num interface{ ~int | ~float64 }
)";

struct typeRow {
  const char* decls;  // declarations of p besides V
  const char* type;   // the type of V as written in Go
  const char* want;
};

TEST(TypeString, Types) {
  const typeRow rows[] = {
      {"", "[]byte", "[]uint8"},
      {"", "[]rune", "[]int32"},
      {"", "[4]*int32", "[4]*int32"},
      {"", "map[string][]byte", "map[string][]uint8"},
      {"", "chan (<-chan int)", "chan <-chan int"},
      {"", "chan<- chan int", "chan<- chan int"},
      {"", "chan<- string", "chan<- string"},
      {"", "<-chan bool", "<-chan bool"},
      {"", "struct{ A int; b string }", "struct"},
      {"", "func()", "func()"},
      {"", "func() int", "func() int"},
      {"", "func() (x int, err error)", "func() (int, error)"},
      {"", "func(string, ...interface{}) (int, error)",
       "func(string, ...interface{}) (int, error)"},
      {"", "func(a, b int, c ...[]byte)", "func(int, int, ...[]uint8)"},
      {"", "interface{}", "interface{}"},
      {"", "any", "interface{}"},
      {"", "error", "error"},
      {"", "interface{ Error() string }", "interface{ Error }"},
      {"", "interface{ b(); A(); error }", "interface{ A, Error, b }"},
      {"type L int", "L", "L"},
      {"type L int", "*[]L", "*[]L"},
      {"", "q.T", "other.T"},
      {"", "func(q.T) *q.T", "func(other.T) *other.T"},
      {"", "unsafe.Pointer", "unsafe.Pointer"},
      {"", "uintptr", "uintptr"},
      {"", "complex128", "complex128"},
      {"", "q.Tree[string, []byte]", "other.Tree[string, []uint8]"},
      {"type G[T any] struct{}", "G[G[int]]", "G[G[int]]"},
      {"", "chan chan<- int", "chan chan<- int"},
      {"", "<-chan <-chan []byte", "<-chan <-chan []uint8"},
      {"", "chan<- <-chan int", "chan<- <-chan int"},
      {"", "chan func(...rune) <-chan error", "chan func(...int32) <-chan error"},
      {"", "func(...int)", "func(...int)"},
      {"", "func(int) (int, string)", "func(int) (int, string)"},
      {"", "func(func(...byte) bool) func() (int, int)",
       "func(func(...uint8) bool) func() (int, int)"},
      {"", "func(...interface{ M(); error })", "func(...interface{ Error, M })"},
      {"", "struct{ A struct{ B struct{ C int } }; *q.T }", "struct"},
      {"", "*struct{ *q.T }", "*struct"},
      {"", "[]struct{}", "[]struct"},
      {"", "interface{ interface{ M(); n() }; interface{ error }; A() }",
       "interface{ A, Error, M, n }"},
      {"", "map[[2]string]func()", "map[[2]string]func()"},
      {"", "[0]int", "[0]int"},
      {"", "[1 << 3]int8", "[8]int8"},
      {"type L int", "func(L, ...*L) (L, *L)", "func(L, ...*L) (L, *L)"},
  };
  for (const typeRow& row : rows) {
    std::string p = std::string(
                        "package p\nimport (\n\"unsafe\"\nq \"example.com/q\"\n)\nvar _ "
                        "unsafe.Pointer\nvar _ q.T\n") +
                    row.decls + "\nvar V " + row.type + "\n";
    base::Result<types::Package*> pkg =
        testing::checkSources({{"p", {p}}, {"example.com/q", {qSource}}}, "p");
    ASSERT_TRUE(pkg.ok()) << row.type << ": " << pkg.status().message();
    Walker w;
    w.current = *pkg;
    base::Result<std::string> got = typeString(w, (*pkg)->scope->Lookup("V")->type);
    ASSERT_TRUE(got.ok()) << row.type << ": " << got.status().message();
    EXPECT_EQ(*got, row.want) << row.type;
  }
}

// Constraint interfaces list their type elements after the method names.
TEST(TypeString, ConstraintInterfaces) {
  struct row {
    const char* iface;
    const char* want;
  };
  const row rows[] = {
      {"interface{ q.Num; M() }", "interface{ M, other.Num }"},
      {"interface{ ~int | string; M() }", "interface{ M, ~int | string }"},
      {"interface{ comparable }", "interface{ comparable }"},
      {"interface{ int; fmt() }", "interface{ fmt, int }"},
  };
  for (const row& r : rows) {
    std::string p =
        std::string("package p\nimport q \"example.com/q\"\ntype C ") + r.iface + "\nvar _ q.T\n";
    base::Result<types::Package*> pkg =
        testing::checkSources({{"p", {p}}, {"example.com/q", {qSource}}}, "p");
    ASSERT_TRUE(pkg.ok()) << r.iface << ": " << pkg.status().message();
    Walker w;
    w.current = *pkg;
    base::Result<std::string> got =
        typeString(w, types::Underlying((*pkg)->scope->Lookup("C")->type));
    ASSERT_TRUE(got.ok()) << got.status().message();
    EXPECT_EQ(*got, r.want) << r.iface;
  }
}

TEST(TypeString, UntypedConstants) {
  struct row {
    const char* value;
    const char* want;
  };
  const row rows[] = {
      {"true", "ideal-bool"}, {"1", "ideal-int"},      {"'x'", "ideal-char"},
      {"1.5", "ideal-float"}, {"2i", "ideal-complex"}, {"\"s\"", "ideal-string"},
      {"byte(1)", "uint8"},   {"rune(1)", "int32"},
  };
  for (const row& r : rows) {
    base::Result<types::Package*> pkg =
        testing::checkOne(std::string("const C = ") + r.value + "\n");
    ASSERT_TRUE(pkg.ok()) << r.value << ": " << pkg.status().message();
    Walker w;
    w.current = *pkg;
    base::Result<std::string> got = typeString(w, (*pkg)->scope->Lookup("C")->type);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, r.want) << r.value;
  }
}

// The package being exported decides the qualification: the same type reads
// bare inside its own package and qualified from any other.
TEST(TypeString, QualificationFollowsCurrent) {
  base::Result<types::Package*> pkg = testing::checkOne("type T int\nvar V []T\n");
  ASSERT_TRUE(pkg.ok());
  types::Type* t = (*pkg)->scope->Lookup("V")->type;
  Walker w;
  w.current = *pkg;
  EXPECT_EQ(*typeString(w, t), "[]T");
  w.current = nullptr;
  EXPECT_EQ(*typeString(w, t), "[]p.T");
}

TEST(TypeString, Signatures) {
  base::Result<types::Package*> pkg = testing::checkOne(
      "func F(a int, b ...string) (n int, err error) { return }\n"
      "func G[K comparable, V any, N ~int | ~int64](m map[K]V, n N) N { return n }\n"
      "func H() {}\n");
  ASSERT_TRUE(pkg.ok()) << pkg.status().message();
  Walker w;
  w.current = *pkg;
  auto sig = [&](const char* name) {
    return *signatureString(w, types::Cast<types::Func>((*pkg)->scope->Lookup(name))->Sig());
  };
  EXPECT_EQ(sig("F"), "(int, ...string) (int, error)");
  EXPECT_EQ(sig("G"), "[$0 comparable, $1 interface{}, $2 ~int | ~int64](map[$0]$1, $2) $2");
  EXPECT_EQ(sig("H"), "()");
}

TEST(TypeString, InternalFailures) {
  base::Result<types::Package*> pkg =
      testing::checkOne("func F() (int, string) { return 0, \"\" }\n");
  ASSERT_TRUE(pkg.ok());
  Walker w;
  auto* f = types::Cast<types::Func>((*pkg)->scope->Lookup("F"));
  base::Result<std::string> tuple = typeString(w, f->Sig()->results);
  ASSERT_FALSE(tuple.ok());
  EXPECT_EQ(tuple.status().message(), "should never see a tuple type");
  EXPECT_EQ(tuple.status().code(), ErrInternal);
  base::Result<std::string> nilType = typeString(w, types::Typ(types::BasicKind::UntypedNil));
  ASSERT_FALSE(nilType.ok());
  EXPECT_EQ(nilType.status().message(), "should never see untyped nil type");
}

}  // namespace
}  // namespace api
