// Tests of the checker on small packages: constants (against the gc
// compiler), variables, types, declarations, imports and error texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/utf8.h"
#include "platform/go/parser/parser.h"
#include "platform/go/types/checker.h"
#include "platform/go/types/dump.h"
#include "platform/go/types/literal_cache.h"
#include "platform/go/types/predicates.h"
#include "platform/go/types/typestring.h"

namespace go::types {
namespace {

// Checks packages given as sources; each may import the ones before it by
// their path.
class Fixture {
 public:
  struct Result {
    std::string dump;   // of the last package, when it checked
    std::string error;  // the first error, or empty
  };

  Result Run(const std::vector<std::pair<std::string, std::vector<std::string>>>& pkgs,
             const std::string& goarch = "amd64") {
    Config config;
    config.sizes = *SizesFor(goarch);
    config.importer = [this](std::string_view path, std::string_view) -> base::Result<Package*> {
      auto it = checked_.find(std::string(path));
      if (it == checked_.end())
        return base::Status::Error("package " + std::string(path) + " not found");
      return it->second;
    };
    Result r;
    for (const auto& [path, sources] : pkgs) {
      std::vector<ast::File*> files;
      for (size_t i = 0; i < sources.size(); ++i) {
        std::string name = path + "/file" + std::to_string(i) + ".go";
        auto f = parser::ParseFile(fset_, astArena_, name, sources[i], 0);
        if (!f.ok()) {
          r.error = "parse: " + f.status().message();
          return r;
        }
        files.push_back(*f);
      }
      auto pkg = Check(config, arena_, fset_, path, files);
      if (!pkg.ok()) {
        r.error = pkg.status().message();
        return r;
      }
      checked_[path] = *pkg;
      r.dump = DumpPackage(*pkg);
    }
    return r;
  }

 private:
  token::FileSet fset_;
  ast::Arena astArena_;
  Arena arena_;
  std::map<std::string, Package*> checked_;
};

struct Case {
  const char* name;
  std::vector<std::string> files;  // of package "p" (path p)
  const char* want;                // the dump, or the error text
};

void runTable(const std::vector<Case>& cases, const std::string& goarch = "amd64") {
  for (const Case& c : cases) {
    Fixture f;
    Fixture::Result r = f.Run({{"p", c.files}}, goarch);
    EXPECT_EQ(r.error.empty() ? r.dump : r.error, c.want) << c.name;
  }
}

TEST(Check, Constants) {
  runTable({
      {"iota block with implicit repetition",
       {"package p\nconst (\n\tA = iota * 10\n\tB\n\t_\n\tD\n)\nconst E, F = iota, iota + 1\n"},
       "const A untyped int = 0\nconst B untyped int = 10\nconst D untyped int = 30\n"
       "const E untyped int = 0\nconst F untyped int = 1\n"},
      {"typed iota repetition",
       {"package p\ntype Weekday int\nconst (\n\tSunday Weekday = iota\n\tMonday\n)\n"},
       "const Monday Weekday = 1\nconst Sunday Weekday = 0\ntype Weekday int\n"},
      {"untyped arithmetic and exact values",
       {"package p\nconst Half = 1 / 2.0\nconst Big = 1 << 100\nconst Third = 1.0 / 3\nconst S = "
        "\"a\" + \"b\"\n"
        "const Q = 7 / 2\nconst R = 'a' + 1\nconst C = 2i * 2i\nconst Mega = 1e6\n"},
       "const Big untyped int = 1267650600228229401496703205376\n"
       "const C untyped complex = (-4 + 0i)\n"
       "const Half untyped float = 0.5  // 1/2\n"
       "const Mega untyped float = 1e+06  // 1000000\n"
       "const Q untyped int = 3\n"
       "const R untyped rune = 98\n"
       "const S untyped string = \"ab\"\n"
       "const Third untyped float = 0.333333  // 1/3\n"},
      {"typed constants and conversions",
       {"package p\nconst A int8 = -128\nconst B = uint16(65535)\nconst C = float32(0.1)\nconst D "
        "= ^uint8(0)\n"
        "const E = string(rune(65))\nconst F = len(\"héllo\")\nconst MaxUint = ^uint(0)\n"},
       "const A int8 = -128\nconst B uint16 = 65535\nconst C float32 = 0.1  // 13421773/134217728\n"
       "const D uint8 = 255\nconst E string = \"A\"\nconst F int = 6\nconst MaxUint uint = "
       "18446744073709551615\n"},
      {"len and cap of arrays are constant without calls or receives",
       {"package p\ntype T struct{ a [4]int }\nvar p *[8]byte\nfunc f() *[3]int { return nil }\n"
        "const A = len(T{}.a)\nconst B = cap((*[5]int)(nil))\nconst C = len(p)\nvar D = "
        "len(f())\n"},
       "const A int = 4\nconst B int = 5\nconst C int = 8\nvar D int\ntype T struct{a "
       "[4]int}\nfunc f() *[3]int\n"
       "var p *[8]byte\n"},
      {"comparisons are untyped bool",
       {"package p\nconst T = 1 < 2\nconst F = \"a\" == \"b\"\nconst X = T && !F\n"},
       "const F untyped bool = false\nconst T untyped bool = true\nconst X untyped bool = true\n"},
      {"integer and rune literals of every form, at the edges of 63 bits",
       {"package p\nconst (\n\tD17 = 99999999999999999\n\tD18 = 999999999999999999\n"
        "\tD19 = 9999999999999999999\n\tH15 = 0xFFFFFFFFFFFFFFF\n\tH16 = 0xffffffffffffffff\n"
        "\tH17 = 0X1_0000000000000000\n\tO = 0777\n\tO2 = 0o17\n\tB = 0b101\n\tZ = 0\n"
        "\tS = 1_000\n\tR = 'a'\n\tRQ = '\\''\n\tRN = '\\n'\n\tRU = '\xc3\xa9'\n"
        "\tRS = ' '\n)\n"},
       "const B untyped int = 5\nconst D17 untyped int = 99999999999999999\n"
       "const D18 untyped int = 999999999999999999\n"
       "const D19 untyped int = 9999999999999999999\n"
       "const H15 untyped int = 1152921504606846975\n"
       "const H16 untyped int = 18446744073709551615\n"
       "const H17 untyped int = 18446744073709551616\nconst O untyped int = 511\n"
       "const O2 untyped int = 15\nconst R untyped rune = 97\nconst RN untyped rune = 10\n"
       "const RQ untyped rune = 39\nconst RS untyped rune = 32\nconst RU untyped rune = 233\n"
       "const S untyped int = 1000\nconst Z untyped int = 0\n"},
      {"declaration order does not matter",
       {"package p\nconst A = B * 2\nconst B = C + 1\n", "package p\nconst C = 20\n"},
       "const A untyped int = 42\nconst B untyped int = 21\nconst C untyped int = 20\n"},
  });
}

std::string runCommand(const std::string& cmd, int* status) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) {
    *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  *status = pclose(p);
  return out;
}

// A Go constant expression for an exact value text.
std::string goLiteral(const constant::Value& v) {
  std::string x = v.ExactString();
  switch (v.kind()) {
    case constant::Kind::Float:
      if (size_t slash = x.find('/'); slash != std::string::npos) {
        return "(" + x.substr(0, slash) + ".0 / " + x.substr(slash + 1) + ")";
      }
      return x.find_first_of(".px") == std::string::npos ? x + ".0" : x;
    case constant::Kind::Complex:
      return "complex(" + goLiteral(constant::Real(v)) + ", " + goLiteral(constant::Imag(v)) + ")";
    default:
      return x;
  }
}

// The gc compiler is asked whether each constant has exactly the value we
// computed: map[bool]int{false: 0, c == v: 1} has a duplicate key, and does
// not compile, unless c == v holds.
TEST(Check, ConstantValuesAgreeWithTheGcCompiler) {
  const char* decls[] = {
      "A = iota * 10",
      "B",
      "F32 = float32(0.1)",
      "F64 float64 = 1.0 / 3",
      "Neg = -(-128)",
      "Big = 1 << 62",
      "Huge = 1 << 100 >> 98",
      "R = 'a' * 2",
      "S = \"a\" + \"b\" + \"\\u00e9\\n\"",
      "L = len(\"h\u00e9llo\")",
      "Q = 7 / 2",
      "QF = 7.0 / 2",
      "Rem = -7 % 3",
      "Round = 1e300 * 1e300 / 1e300",
      "Re = real(3 + 4i)",
      "Im = imag(2i * 2)",
      "Cx = complex(1, 2.5)",
      "U16 = ^uint16(0)",
      "I8 int8 = -1 << 7",
      "Mask = 1<<31 - 1 &^ 0xff",
      "Tiny = 1e-320",
      "Third32 float32 = 1 / 3.0",
      "Size = unsafe.Sizeof(struct{ a byte; b int64 }{})",
      "Off = unsafe.Offsetof(struct{ a byte; b int32 }{}.b)",
      "Cmp = 1 < 2 && \"b\" > \"a\"",
      "Conv = string(rune(0x4e16))",
      "Bits = uint64(1)<<63 | 1",
      "Div = 1 / 3.0 * 3",
  };
  std::string src = "package p\n\nimport \"unsafe\"\n\nconst (\n";
  for (const char* d : decls) src += std::string("\t") + d + "\n";
  src += ")\n\nvar _ = unsafe.Sizeof(0)\n";
  token::FileSet fset;
  ast::Arena astArena;
  Arena arena;
  auto f = parser::ParseFile(fset, astArena, "p.go", src, 0);
  ASSERT_TRUE(f.ok()) << f.status().message();
  ast::File* files[] = {*f};
  auto pkg = Check(Config{}, arena, fset, "p", files);
  ASSERT_TRUE(pkg.ok()) << pkg.status().message();
  std::string oracle = src;
  for (Object* obj : (*pkg)->scope->Objects()) {
    auto* c = As<Const>(obj);
    if (c == nullptr) continue;
    oracle += "var _ = map[bool]int{false: 0, " + std::string(c->name) +
              " == " + goLiteral(c->val) + ": 1} // " + std::string(c->name) + " = " +
              c->val.ExactString() + "\n";
  }
  const char* tmp = std::getenv("TEST_TMP");
  std::filesystem::path dir =
      std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / "go_types_constants";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "go.mod") << "module constcheck\n\ngo 1.19\n";
  std::ofstream(dir / "p.go") << oracle;
  int status = 0;
  std::string out = runCommand(
      "cd '" + dir.string() + "' && env GOOS=linux GOARCH=amd64 CGO_ENABLED=0 GOFLAGS= GOCACHE='" +
          (dir / "cache").string() + "' GOPATH='" + (dir / "gopath").string() +
          "' go build ./ 2>&1",
      &status);
  EXPECT_EQ(status, 0) << out << "\n" << oracle;
}

TEST(Check, ConstantErrors) {
  runTable({
      {"typed constant overflow",
       {"package p\nconst X int8 = 200\n"},
       "p/file0.go:2:16: constant 200 overflows int8"},
      {"negative unsigned",
       {"package p\nconst X uint = 1 - 2\n"},
       "p/file0.go:2:16: constant -1 overflows uint"},
      {"typed arithmetic overflow",
       {"package p\nconst A uint8 = 255\nconst B = A + 1\n"},
       "p/file0.go:3:13: constant 256 overflows uint8"},
      {"truncated float",
       {"package p\nconst X int = 2.5\n"},
       "p/file0.go:2:15: constant 2.5 truncated to integer"},
      {"an index given twice, by a key after the elements before it",
       {"package p\nvar A = [...]int{1, 2, 1: 3}\n"},
       "p/file0.go:2:24: duplicate index 1 in array or slice literal"},
      {"an index given twice, by an element after a key",
       {"package p\nvar B = []int{5: 1, 2, 6: 3, 0}\n"},
       "p/file0.go:2:24: duplicate index 6 in array or slice literal"},
      {"an index given twice, far past the number of elements",
       {"package p\nvar A = []int{1 << 40: 1, 2, 1099511627776: 3}\n"},
       "p/file0.go:2:30: duplicate index 1099511627776 in array or slice literal"},
      {"an index given twice, keys out of order",
       {"package p\nvar A = [...]int{70: 1, 3: 2, 200: 0, 70: 3}\n"},
       "p/file0.go:2:39: duplicate index 70 in array or slice literal"},
      {"constant cycle",
       {"package p\nconst A = B\nconst B = A\n"},
       "p/file0.go:2:7: invalid constant cycle: A refers to itself"},
      {"division by zero",
       {"package p\nconst X = 1 / 0\n"},
       "p/file0.go:2:15: invalid operation: division by zero"},
      {"not constant",
       {"package p\nvar v = 1\nconst X = v\n"},
       "p/file0.go:3:11: v (variable of type int) is not constant"},
      {"undefined", {"package p\nconst X = Y\n"}, "p/file0.go:2:11: undefined: Y"},
      {"iota outside constant declaration",
       {"package p\nvar X = iota\n"},
       "p/file0.go:2:9: cannot use iota outside constant declaration"},
      {"redeclared",
       {"package p\nconst X = 1\n", "package p\nvar X int\n"},
       "p/file1.go:2:5: X redeclared in this block"},
  });
}

// Literal elements of composite literals, which the checker takes without
// an operand when they fit: each basic type at the edges of its range (the
// word size of the target deciding int, uint and uintptr), one past them,
// and the kinds that do not fit at all, in arrays, slices, structs and maps.
TEST(Check, LiteralElements) {
  runTable({
      {"integer and rune literals at the edges of their types",
       {"package p\ntype K int16\nvar A = []int8{-128, 127, 0x7f, '~'}\n"
        "var B = [...]uint8{0, 255, 0xff}\nvar C = []int16{32767}\nvar D = []uint16{65535}\n"
        "var E = []int32{2147483647}\nvar F = []uint32{4294967295}\n"
        "var G = []int64{999999999999999999, 0x7fffffffffffffff}\n"
        "var H = []uint64{0xfffffffffffffff}\nvar I = []int{9223372036854775807}\n"
        "var J = []uint{0x7fffffffffffffff}\nvar L = []uintptr{1}\n"
        "var M = map[string]K{\"a\": 32767}\nvar N = []float32{1, 0x7fffffffffffffff}\n"
        "var O = []float64{'a'}\n"
        "var P = struct{ a uint8; b string }{255, `x`}\n"
        "var Q = struct{ a uint8; b string }{b: \"\\u00e9\\x41\\101\", a: 1}\n"},
       "var A []int8\nvar B [3]uint8\nvar C []int16\nvar D []uint16\nvar E []int32\n"
       "var F []uint32\nvar G []int64\nvar H []uint64\nvar I []int\nvar J []uint\n"
       "type K int16\nvar L []uintptr\nvar M map[string]K\nvar N []float32\nvar O []float64\n"
       "var P struct{a uint8; b string}\nvar Q struct{a uint8; b string}\n"},
      {"one past int8",
       {"package p\nvar A = []int8{127, 128}\n"},
       "p/file0.go:2:21: constant 128 overflows int8"},
      {"one past uint8",
       {"package p\nvar A = [...]uint8{1, 255, 256}\n"},
       "p/file0.go:2:28: constant 256 overflows uint8"},
      {"one past a defined int16, as a map value",
       {"package p\ntype K int16\nvar A = map[string]K{\"a\": 32767, \"b\": 32768}\n"},
       "p/file0.go:3:39: constant 32768 overflows int16"},
      {"one past uint32",
       {"package p\nvar A = []uint32{4294967296}\n"},
       "p/file0.go:2:18: constant 4294967296 overflows uint32"},
      {"a struct field",
       {"package p\nvar B = struct{ a uint8; b string }{300, \"x\"}\n"},
       "p/file0.go:2:37: constant 300 overflows uint8"},
      {"a rune for a string",
       {"package p\nvar A = []string{\"a\", 'b'}\n"},
       "p/file0.go:2:23: cannot use 'b' (untyped rune constant 98) as string value"},
      {"a string for a rune",
       {"package p\nvar A = []rune{'a', \"b\"}\n"},
       "p/file0.go:2:21: cannot use \"b\" (untyped string constant) as rune value"},
      {"an integer for a bool",
       {"package p\nvar C = []bool{true, 1}\n"},
       "p/file0.go:2:22: cannot use 1 (untyped int constant) as bool value"},
      {"keyed fields in any order",
       {"package p\ntype T struct{ a, b, c int }\nvar X = T{c: 1, b: 2, a: 3}\n"},
       "type T struct{a int; b int; c int}\nvar X T\n"},
      {"a keyed field given twice",
       {"package p\ntype T struct{ a, b, c int }\nvar X = T{a: 1, c: 2, a: 3}\n"},
       "p/file0.go:3:23: duplicate field name a in struct literal"},
      {"an unknown keyed field",
       {"package p\ntype T struct{ a, b, c int }\nvar X = T{b: 1, d: 2}\n"},
       "p/file0.go:3:17: unknown field d in struct literal of type T"},
      {"an integer for a keyed string field",
       {"package p\nvar A = struct{ a uint8; b string }{b: 1}\n"},
       "p/file0.go:2:40: cannot use 1 (untyped int constant) as string value"},
  });
  runTable(
      {
          {"int, uint and uintptr of 32 bits at their edges",
           {"package p\nvar A = []int{-2147483648, 2147483647}\nvar B = []uint{4294967295}\n"
            "var C = []uintptr{0xffffffff}\n"},
           "var A []int\nvar B []uint\nvar C []uintptr\n"},
          {"one past int",
           {"package p\nvar A = []int{2147483647, 2147483648}\n"},
           "p/file0.go:2:27: constant 2147483648 overflows int"},
          {"one past uint",
           {"package p\nvar A = []uint{4294967295, 4294967296}\n"},
           "p/file0.go:2:28: constant 4294967296 overflows uint"},
          {"one past uintptr",
           {"package p\nvar A = []uintptr{0x100000000}\n"},
           "p/file0.go:2:19: constant 4294967296 overflows uintptr"},
      },
      "386");
}

// Field and method names are checked for duplicates past the first few
// too, where the checker's set of names changes its form.
TEST(Check, DuplicateNamesPastTheFirstFew) {
  std::string fields, methods;
  for (int i = 1; i <= 20; ++i) {
    fields += " f" + std::to_string(i) + " int;";
    methods += "func (T) M" + std::to_string(i) + "() {}\n";
  }
  runTable({
      {"a field repeated after twenty",
       {"package p\ntype S struct{" + fields + " f3 string }\n"},
       "p/file0.go:2:187: f3 redeclared"},
      {"twenty fields and blank ones",
       {"package p\ntype S struct{" + fields + " f21 string; _ int; _ int }\n"},
       "type S struct{f1 int; f2 int; f3 int; f4 int; f5 int; f6 int; f7 int; f8 int; f9 int; "
       "f10 int; f11 int; f12 int; f13 int; f14 int; f15 int; f16 int; f17 int; f18 int; f19 int; "
       "f20 int; f21 string; _ int; _ int}\n"},
      {"a method repeated after twenty",
       {"package p\ntype T struct{}\n" + methods + "func (*T) M17() {}\n"},
       "p/file0.go:23:11: method T.M17 already declared"},
  });
}

// Layouts past the int64 range: an error naming the type, never a wrapped
// offset or size (the sanitizer build runs this too, so no signed overflow).
TEST(Check, TypesTooLargeForUnsafe) {
  const std::string decl =
      "package p\n\nimport \"unsafe\"\n\ntype T struct {\n\ta [1<<63 - 2]byte\n\tb int64\n}\n\n";
  runTable({
      {"offset past the end",
       {decl + "const Off = unsafe.Offsetof(T{}.b)\n"},
       "p/file0.go:10:29: invalid argument: type T is too large for unsafe.Offsetof"},
      {"size past the end",
       {decl + "const Size = unsafe.Sizeof(T{})\n"},
       "p/file0.go:10:28: invalid argument: type T is too large for unsafe.Sizeof"},
      {"array of arrays",
       {"package p\n\nimport \"unsafe\"\n\nconst S = unsafe.Sizeof([1 << 40][1 << 40]int64{})\n"},
       "p/file0.go:5:25: invalid argument: type [1099511627776][1099511627776]int64 is too large "
       "for unsafe.Sizeof"},
      {"last field still fits",
       {"package p\n\nimport \"unsafe\"\n\ntype T struct {\n\ta [1<<62]byte\n\tb int64\n}\n\nconst "
        "Off = "
        "unsafe.Offsetof(T{}.b)\n"},
       "const Off uintptr = 4611686018427387904\ntype T struct{a [4611686018427387904]byte; b "
       "int64}\n"},
  });
}

TEST(Check, Variables) {
  runTable({
      {"default types",
       {"package p\nvar (\n\tI = 1\n\tF = 1.5\n\tR = 'x'\n\tC = 1i\n\tS = \"s\"\n\tB = 1 < 2\n)\n"},
       "var B bool\nvar C complex128\nvar F float64\nvar I int\nvar R rune\nvar S string\n"},
      {"multi-valued call and comma-ok forms",
       {"package p\nfunc two() (int, error) { return 0, nil }\nvar m map[string]bool\nvar i "
        "interface{}\n"
        "var ch chan int\nvar A, E = two()\nvar V, OK = m[\"k\"]\nvar T, OK2 = i.(string)\nvar X, "
        "OK3 = <-ch\n"},
       "var A int\nvar E error\nvar OK bool\nvar OK2 bool\nvar OK3 bool\nvar T string\nvar V "
       "bool\nvar X int\n"
       "var ch chan int\nvar i interface{}\nvar m map[string]bool\nfunc two() (int, error)\n"},
      {"composite literals and [...]T with keys",
       {"package p\nvar A = [...]int{1, 2, 3}\nvar K = [...]string{5: \"x\", 2: \"y\", \"z\"}\n"
        "var S = []struct{ X int }{{1}, {X: 2}}\nvar M = map[string][]int{\"a\": {1}}\nvar P = "
        "&struct{}{}\n"},
       "var A [3]int\nvar K [6]string\nvar M map[string][]int\nvar P *struct{}\nvar S []struct{X "
       "int}\n"},
      {"shift of untyped constant by a variable takes the declared type",
       {"package p\nvar s uint\nvar X uint64 = 1 << s\nvar Y = 1 << s\n"},
       "var X uint64\nvar Y int\nvar s uint\n"},
      {"selectors, methods and method values",
       {"package p\ntype T struct{ F int }\nfunc (T) M() string { return \"\" }\nfunc (*T) P() {}\n"
        "var t T\nvar A = t.F\nvar B = t.M\nvar C = T.M\nvar D = (*T).P\nvar E = t.M()\nvar G = "
        "new(T).F\n"},
       "var A int\nvar B func() string\nvar C func(T) string\nvar D func(*T)\nvar E string\nvar G "
       "int\n"
       "type T struct{F int}\n  methods of T: M\n  methods of *T: M P*\nvar t T\n"},
  });
}

TEST(Check, TypesAndMethodSets) {
  runTable({
      {"promoted methods and pointer receivers",
       {"package p\ntype Inner struct{}\nfunc (Inner) V() {}\nfunc (*Inner) P() {}\n"
        "type ByValue struct{ Inner }\ntype ByPointer struct{ *Inner }\n"},
       "type ByPointer struct{*Inner}\n  methods of ByPointer: P* V\n  methods of *ByPointer: P* "
       "V\n"
       "type ByValue struct{Inner}\n  methods of ByValue: V\n  methods of *ByValue: P* V\n"
       "type Inner struct{}\n  methods of Inner: V\n  methods of *Inner: P* V\n"},
      {"embedded interfaces overlap",
       {"package p\ntype R interface{ Read() int; Close() error }\ntype C interface{ Close() error "
        "}\n"
        "type RC interface{ R; C }\n"},
       "type C interface{Close() error}\n  methods of C: Close\n"
       "type R interface{Read() int; Close() error}\n  methods of R: Close Read\n"
       "type RC interface{R; C}\n  methods of RC: Close Read\n"},
      {"methods declared through an alias",
       {"package p\ntype T struct{}\ntype A = T\nfunc (A) M() {}\nfunc (*A) P() {}\n"},
       "type A = T\ntype T struct{}\n  methods of T: M\n  methods of *T: M P*\n"},
      {"aliases",
       {"package p\ntype A = int\ntype B = []A\ntype N B\nvar x N\nvar y = x[0]\n"},
       "type A = int\ntype B = []int\ntype N []int\nvar x N\nvar y int\n"},
      {"generic types and methods",
       {"package p\ntype List[T any] struct{ next *List[T]; val T }\nfunc (l *List[T]) Push(v T) "
        "{}\n"
        "type Num interface{ ~int | ~float64 }\nfunc Sum[T Num](xs ...T) T { var s T; return s }\n"
        "var L List[string]\nvar V = L.val\nvar S = Sum(1.5, 2)\n"},
       "var L List[string]\ntype List[T any] struct{next *List[T]; val T}\n  methods of *List: "
       "Push*\n"
       "type Num interface{~int | ~float64}\nvar S float64\n"
       "func Sum[T Num](xs ...T) T\nvar V string\n"},
      {"promoted methods of an embedded instance take its type arguments",
       {"package p\ntype Box[T any] struct{ v T }\nfunc (b *Box[T]) Get() T { return b.v }\n"
        "type S struct{ *Box[string] }\nvar s S\nvar G = s.Get\nvar V = s.Get()\n"
        "type Getter interface{ Get() string }\nvar _ Getter = s\n"},
       "type Box[T any] struct{v T}\n  methods of *Box: Get*\nvar G func() string\ntype Getter "
       "interface{Get() string}\n  methods of Getter: Get\n"
       "type S struct{*Box[string]}\n  methods of S: Get*\n  methods of *S: Get*\nvar V "
       "string\nvar s S\n"},
      {"inference through core types",
       {"package p\nfunc First[S ~[]E, E any](s S) E { var e E; return e }\n"
        "func Keys[M ~map[K]V, K comparable, V any](m M) []K { return nil }\n"
        "type Names []string\nvar A = First(Names{\"x\"})\nvar B = Keys(map[int]bool{})\n"},
       "var A string\nvar B []int\nfunc First[S ~[]E, E any](s S) E\nfunc Keys[M ~map[K]V, K "
       "comparable, V any](m M) []K\n"
       "type Names []string\n"},
      {"unsafe sizes follow the architecture",
       {"package p\nimport \"unsafe\"\ntype S struct{ a byte; b int64 }\nconst Size = "
        "unsafe.Sizeof(S{})\n"
        "const Off = unsafe.Offsetof(S{}.b)\nconst Word = unsafe.Sizeof(uintptr(0))\n"},
       "const Off uintptr = 8\ntype S struct{a byte; b int64}\nconst Size uintptr = 16\nconst Word "
       "uintptr = 8\n"},
  });
  runTable({{"unsafe sizes on 386",
             {"package p\nimport \"unsafe\"\ntype S struct{ a byte; b int64 }\nconst Size = "
              "unsafe.Sizeof(S{})\n"
              "const Off = unsafe.Offsetof(S{}.b)\nconst Word = unsafe.Sizeof(uintptr(0))\n"},
             "const Off uintptr = 4\ntype S struct{a byte; b int64}\nconst Size uintptr = "
             "12\nconst Word uintptr = 4\n"}},
           "386");
}

TEST(Check, DeclarationErrors) {
  runTable({
      {"invalid recursive type",
       {"package p\ntype T struct{ a [2]T }\n"},
       "p/file0.go:2:6: invalid recursive type T"},
      {"recursion through a pointer is fine",
       {"package p\ntype T struct{ next *T }\n"},
       "type T struct{next *T}\n"},
      {"ambiguous selector",
       {"package p\ntype A struct{ X int }\ntype B struct{ X int }\ntype C struct{ A; B }\nvar c "
        "C\nvar x = c.X\n"},
       "p/file0.go:6:11: ambiguous selector c.X"},
      {"pointer method on a value",
       {"package p\ntype T struct{}\nfunc (*T) M() int { return 0 }\nfunc f() T { return T{} "
        "}\nvar x = f().M()\n"},
       "p/file0.go:5:13: cannot call pointer method M on T"},
      {"assignment mismatch",
       {"package p\nvar a, b = 1, 2, 3\n"},
       "p/file0.go:2:5: assignment mismatch: 2 variables but 3 values"},
      {"one value for two variables",
       {"package p\nvar a, b = 1\n"},
       "p/file0.go:2:5: assignment mismatch: 2 variables but 1 value"},
      {"a call with too few results",
       {"package p\nfunc f() int { return 0 }\nvar a, b = f()\n"},
       "p/file0.go:3:5: assignment mismatch: 2 variables but f() returns 1 value"},
      {"missing constant initialiser",
       {"package p\nconst (\n\tA = 1\n\tB, C\n)\n"},
       "p/file0.go:4:5: missing init expr for const declaration"},
      {"wrong type in variable declaration",
       {"package p\nvar x int = \"s\"\n"},
       "p/file0.go:2:13: cannot use \"s\" (untyped string constant) as int value"},
      {"method on non-local type",
       {"package p\nfunc (int) M() {}\n"},
       "p/file0.go:2:7: cannot define new methods on non-local type int"},
      {"type argument outside the constraint's terms",
       {"package p\ntype Num interface{ ~int | ~float64 }\ntype Box[T Num] struct{ v T }\nvar b "
        "Box[string]\n"},
       "p/file0.go:4:11: string does not satisfy Num (string missing in ~int | ~float64)"},
      {"type argument without the constraint's method",
       {"package p\ntype S interface{ String() string }\nfunc Show[T S](v T) string { return \"\" "
        "}\nvar x = Show(1)\n"},
       "p/file0.go:4:9: int does not satisfy S (missing method String)"},
      {"comparable constraint",
       {"package p\ntype Set[K comparable] map[K]bool\nvar s Set[[]int]\n"},
       "p/file0.go:3:11: []int does not satisfy comparable ([]int does not satisfy comparable)"},
      {"generic alias (the parser accepts it, as Go's does)",
       {"package p\ntype A[P any] = int\n"},
       "p/file0.go:2:15: generic type cannot be alias"},
      {"alias cycle",
       {"package p\ntype A = B\ntype B = A\n"},
       "p/file0.go:2:6: invalid recursive type alias A"},
      {"recursive interface embedding",
       {"package p\ntype I interface{ J }\ntype J interface{ I }\n"},
       "p/file0.go:3:8: invalid recursive type J"},
      {"duplicate method",
       {"package p\ntype T struct{}\nfunc (T) M() {}\nfunc (*T) M() {}\n"},
       "p/file0.go:4:11: method T.M already declared"},
      {"field and method with one name",
       {"package p\ntype T struct{ M int }\nfunc (T) M() {}\n"},
       "p/file0.go:3:10: field and method with the same name M"},
      {"duplicate constant map key",
       {"package p\nvar m = map[string]int{\"a\": 1, \"b\": 2, \"a\": 3}\n"},
       "p/file0.go:2:40: duplicate key \"a\" in map literal"},
      {"shift of an untyped constant in a float context",
       {"package p\nvar s uint\nvar f float64 = 1 << s\n"},
       "p/file0.go:3:17: invalid operation: shifted operand 1 << s (type float64) must be integer"},
      {"generic function without instantiation",
       {"package p\nfunc Id[T any](v T) T { return v }\nvar f = Id\nvar g = Id[int]\n"},
       "p/file0.go:3:9: cannot use generic function Id without instantiation"},
      {"missing method",
       {"package p\ntype I interface{ M() }\ntype T struct{}\nvar _ I = T{}\n"},
       "p/file0.go:4:11: cannot use T{…} (value of type T) as I value in variable declaration: T "
       "does not implement I (missing method M)"},
  });
}

TEST(Check, Imports) {
  Fixture f;
  auto r = f.Run(
      {{"a", {"package a\ntype T struct{ X int }\nfunc (T) M() {}\nconst K = 3\n"}},
       {"b",
        {"package b\nimport (\n\tx \"a\"\n\t. \"a\"\n\t_ \"a\"\n)\nvar V x.T\nconst L = K * 2\n"
         "type U struct{ x.T }\n"}}});
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.dump,
            "const L untyped int = 6\ntype U struct{a.T}\n  methods of U: M\n  methods of *U: "
            "M\nvar V a.T\n");

  Fixture g;
  r = g.Run(
      {{"a", {"package a\nconst k = 1\n"}}, {"b", {"package b\nimport \"a\"\nconst L = a.k\n"}}});
  EXPECT_EQ(r.error, "b/file0.go:3:13: name k not exported by package a");
}

// String literals of every form get the value the general literal reader
// gives them: what the checker decodes itself (escapes, UTF-8 text) and
// everything else (raw strings, bytes that are no UTF-8).
TEST(Check, StringLiteralValues) {
  std::vector<std::string> lits = {R"("")",
                                   R"("plain")",
                                   R"("tab\there")",
                                   R"("\a\b\f\n\r\t\v\\\"")",
                                   R"("\x00\xff\xAb")",
                                   R"("\000\377\101")",
                                   R"("\u00e9\U0001F600")",
                                   R"("é\x41")",
                                   R"("\u0041\u007f\U0010FFFF\ufffd")",
                                   "\"\xef\xbf\xbd \xe6\x97\xa5\xf0\x9f\x98\x80\"",
                                   R"("\xe6\x97")",
                                   "\"\ttab\"",
                                   R"(`raw\x41`)",
                                   "`a\r\nb`"};
  // Random bytes, each written in one of the forms a byte can take.
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245 + 12345, (seed >> 16) & 0x7fff; };
  for (int n = 0; n < 300; ++n) {
    std::string lit = "\"";
    for (int len = next() % 40; len > 0; --len) {
      unsigned char b = static_cast<unsigned char>(next() % 256);
      char buf[8];
      switch (next() % 4) {
        case 0:
          if (b >= 0x20 && b < 0x7f && b != '"' && b != '\\') {
            lit += static_cast<char>(b);
            break;
          }
          [[fallthrough]];
        case 1:
          std::snprintf(buf, sizeof buf, "\\x%02x", b);
          lit += buf;
          break;
        case 2: {
          // A character of the Basic Multilingual Plane, as an escape or in
          // UTF-8 (surrogates are no characters: they take an ASCII letter).
          uint32_t r = (uint32_t(b) << 8) | uint32_t(next() % 256);
          if (r >= 0xd800 && r < 0xe000) r = 'q';
          if (next() % 2 == 0) {
            std::snprintf(buf, sizeof buf, "\\u%04x", r);
            lit += buf;
          } else if (r >= 0x80) {
            base::utf8::AppendRune(lit, char32_t(r));
          } else {
            lit += "\\x41";
          }
          break;
        }
        default:
          std::snprintf(buf, sizeof buf, "\\%03o", b);
          lit += buf;
          break;
      }
    }
    lits.push_back(lit + "\"");
  }
  std::string src = "package p\n";
  for (size_t i = 0; i < lits.size(); ++i)
    src += "const S" + std::to_string(i) + " = " + lits[i] + "\n";
  token::FileSet fset;
  ast::Arena astArena;
  Arena arena;
  auto f = parser::ParseFile(fset, astArena, "p.go", src, 0);
  ASSERT_TRUE(f.ok()) << f.status().message();
  ast::File* files[] = {*f};
  auto pkg = Check(Config{}, arena, fset, "p", files);
  ASSERT_TRUE(pkg.ok()) << pkg.status().message();
  for (size_t i = 0; i < lits.size(); ++i) {
    auto* c = As<Const>((*pkg)->scope->Lookup("S" + std::to_string(i)));
    ASSERT_NE(c, nullptr) << lits[i];
    base::Result<constant::Value> want =
        constant::MakeFromLiteral(lits[i], constant::LiteralKind::String);
    ASSERT_TRUE(want.ok()) << lits[i];
    EXPECT_EQ(c->val.ExactString(), want->ExactString()) << lits[i];
  }
}

// Checks of one set of trees for several targets at once, sharing a cache of
// literal values, give every target what a check of its own gives.
TEST(Check, SharedLiteralValues) {
  token::FileSet fset;
  ast::Arena astArena;
  auto f = parser::ParseFile(
      fset, astArena, "p.go",
      "package p\nimport \"unsafe\"\nconst S = \"tab\\there\"\nconst R = `raw`\nconst B = 1 << 40\n"
      "const O = 0o777_777\nconst F = 1.5e300\nconst C = 2.5i\nconst Q = '\\u00e9'\n"
      "var Z = [...]uint32{0x10, 1_000, 0777}\nconst W = unsafe.Sizeof(uintptr(0)) * 0x1p4\n",
      0);
  ASSERT_TRUE(f.ok()) << f.status().message();
  ast::File* files[] = {*f};
  auto checkFor = [&](const char* goarch, LiteralCache* cache) {
    Config config;
    config.sizes = *SizesFor(goarch);
    config.literals = cache;
    Arena arena;
    auto pkg = Check(config, arena, fset, "p", files);
    return pkg.ok() ? DumpPackage(*pkg) : pkg.status().message();
  };
  const std::string want64 = checkFor("amd64", nullptr), want32 = checkFor("386", nullptr);
  EXPECT_NE(want64, want32);
  LiteralCache cache;
  std::vector<std::string> got(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < got.size(); ++i) {
    threads.emplace_back([&, i] { got[i] = checkFor(i % 2 == 0 ? "amd64" : "386", &cache); });
  }
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], i % 2 == 0 ? want64 : want32) << i;
}

// Instances are complete when the check returns: their underlying types and
// type sets need nothing of the checker afterwards.
TEST(Check, InstancesOutliveTheChecker) {
  token::FileSet fset;
  ast::Arena astArena;
  Arena arena;
  auto f = parser::ParseFile(fset, astArena, "p.go",
                             "package p\ntype List[T any] struct{ next *List[T]; val T }\n"
                             "type Pair[K comparable, V any] struct{ k K; v V; m map[K]List[V] }\n"
                             "type C[T any] interface{ Get() T }\n"
                             "var L List[string]\nvar P Pair[int, []byte]\nvar I C[float64]\n",
                             0);
  ASSERT_TRUE(f.ok());
  ast::File* files[] = {*f};
  auto pkg = Check(Config{}, arena, fset, "p", files);
  ASSERT_TRUE(pkg.ok()) << pkg.status().message();
  auto under = [&](const char* name) {
    return TypeString(Underlying((*pkg)->scope->Lookup(name)->type), RelativeTo(*pkg));
  };
  EXPECT_EQ(under("L"), "struct{next *List[string]; val string}");
  EXPECT_EQ(under("P"), "struct{k int; v []byte; m map[int]List[[]byte]}");
  EXPECT_EQ(under("I"), "interface{Get() float64}");
  auto* iface = As<Interface>(Underlying((*pkg)->scope->Lookup("I")->type));
  ASSERT_NE(iface, nullptr);
  EXPECT_TRUE(iface->IsComplete());
  auto* next =
      As<Pointer>(Cast<Struct>(Underlying((*pkg)->scope->Lookup("L")->type))->fields[0]->type);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->elem, (*pkg)->scope->Lookup("L")->type);  // one instance per argument list
}

TEST(Check, CgoReferencesAreSilent) {
  Fixture f;
  auto r = f.Run({{"p",
                   {"package p\nimport \"C\"\nvar X = C.f()\nconst Y = C.Z\ntype T C.struct_t\nvar "
                    "Z int = 2\n"}}});
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.dump,
            "type T invalid type\nvar X invalid type\nconst Y invalid type = unknown\nvar Z int\n");
  // Layouts that depend on cgo types are unknown, silently.
  Fixture g;
  r = g.Run(
      {{"p",
        {"package p\nimport (\n\t\"C\"\n\t\"unsafe\"\n)\ntype S struct{ a C.int; b byte }\nvar s "
         "S\n"
         "const Size = unsafe.Sizeof(s)\nconst Off = unsafe.Offsetof(s.b)\nvar A [Size]byte\n"}}});
  EXPECT_EQ(r.error, "");
}

// Generated or hostile sources end with an error, never with a crash.
TEST(Check, DeepNestingIsBounded) {
  struct Row {
    const char* name;
    std::string src;
    const char* wantPrefix;
  };
  std::string constChain = "package p\n";
  for (int i = 0; i < 5000; ++i)
    constChain += "const C" + std::to_string(i) + " = C" + std::to_string(i + 1) + "\n";
  constChain += "const C5000 = 1\n";
  std::string okChain = "package p\n";
  for (int i = 0; i < 100; ++i)
    okChain += "type T" + std::to_string(i) + " T" + std::to_string(i + 1) + "\n";
  okChain += "type T100 int\n";
  std::string selectors = "package p\ntype S struct{ a *S }\nvar s S\nvar x = s";
  for (int i = 0; i < 15000; ++i) selectors += ".a";
  selectors += "\n";
  std::string calls = "package p\nfunc f() func() func() int\nvar x = f";
  for (int i = 0; i < 15000; ++i) calls += "()";
  calls += "\n";
  std::string doubling = "package p\nconst S0 = \"0123456789abcdef\"\n";
  for (int i = 0; i < 40; ++i)
    doubling += "const S" + std::to_string(i + 1) + " = S" + std::to_string(i) + " + S" +
                std::to_string(i) + "\n";
  // As deep as the parser allows (1000 levels) is checked, on this stack.
  std::string literals = "package p\nvar x = ";
  for (int i = 0; i < 998; ++i) literals += "[]any{";
  literals += "1";
  for (int i = 0; i < 998; ++i) literals += "}";
  literals += "\n";
  std::string parens =
      "package p\nconst c = " + std::string(998, '(') + "1" + std::string(998, ')') + "\n";
  std::string structs = "package p\nvar v ";
  for (int i = 0; i < 499; ++i) structs += "struct{ f ";
  structs += "int";
  for (int i = 0; i < 499; ++i) structs += " }";
  structs += "\n";
  const Row rows[] = {
      {"composite literals 998 deep", literals, ""},
      {"parentheses 998 deep", parens, ""},
      {"struct types 998 deep", structs, ""},
      {"constant chain", constChain, ""},
      {"doubling string constants", doubling, "p/file0.go:"},
      {"type chain of 100", okChain, ""},
      {"selector chain", selectors, ""},
      {"call chain", calls, "p/file0.go:3:9: invalid operation: cannot call non-function"},
  };
  for (const Row& r : rows) {
    Fixture f;
    Fixture::Result res = f.Run({{"p", {r.src}}});
    if (*r.wantPrefix == '\0') {
      EXPECT_EQ(res.error, "") << r.name;
    } else {
      EXPECT_EQ(res.error.substr(0, std::string(r.wantPrefix).size()), r.wantPrefix)
          << r.name << ": " << res.error;
    }
  }
}

TEST(Check, ImportErrors) {
  Fixture f;
  // The importer reports what it cannot provide, such as a cycle.
  auto r = f.Run({{"p", {"package p\nimport \"p\"\n"}}});
  EXPECT_EQ(r.error, "p/file0.go:2:8: could not import p (package p not found)");
  Fixture g;
  r = g.Run({{"p", {"package p\nimport \"unsafe\"\nimport x \"unsafe\"\nconst unsafe = 1\n"}}});
  EXPECT_EQ(r.error, "p/file0.go:4:7: unsafe already declared through import of package unsafe");
  Fixture h;
  r = h.Run({{"p", {"package p\n", "package q\n"}}});
  EXPECT_EQ(r.error, "p/file1.go:1:9: package q; expected p");
}

}  // namespace
}  // namespace go::types
