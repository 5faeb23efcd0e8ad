// Tests of type layout per architecture.
#include "platform/go/types/sizes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/go/types/builder_for_test.h"
#include "platform/go/types/typestring.h"

namespace go::types {
namespace {

using testing::Builder;

Type* typ(BasicKind k) { return Typ(k); }

// Concatenation by appends (g++ 12 misreports operator+ chains under -Wrestrict).
template <typename... Parts>
std::string cat(const Parts&... parts) {
  std::string out;
  (out.append(std::string_view(parts)), ...);
  return out;
}

struct Layout {
  int64_t size, align;
  std::vector<int64_t> offsets = {};  // for structs
};

struct SizeCase {
  std::function<Type*(Builder&)> build;
  Layout on32;  // 386 and arm
  Layout on64;  // amd64 and arm64
};

// Types whose text (TypeString) is also valid Go source, so the gc compiler can
// be asked about the same rows.
std::vector<SizeCase> sizeCases() {
  auto basic = [](BasicKind k) { return [k](Builder&) { return typ(k); }; };
  return {
      {basic(BasicKind::Bool), {1, 1}, {1, 1}},
      {basic(BasicKind::Int16), {2, 2}, {2, 2}},
      {basic(BasicKind::Int64), {8, 4}, {8, 8}},
      {basic(BasicKind::Uint64), {8, 4}, {8, 8}},
      {basic(BasicKind::Int), {4, 4}, {8, 8}},
      {basic(BasicKind::Uintptr), {4, 4}, {8, 8}},
      {basic(BasicKind::Float32), {4, 4}, {4, 4}},
      {basic(BasicKind::Float64), {8, 4}, {8, 8}},
      {basic(BasicKind::Complex64), {8, 4}, {8, 4}},
      {basic(BasicKind::Complex128), {16, 4}, {16, 8}},
      {basic(BasicKind::String), {8, 4}, {16, 8}},
      {basic(BasicKind::UnsafePointer), {4, 4}, {8, 8}},
      {[](Builder& b) { return b.SliceOf(typ(BasicKind::Int8)); }, {12, 4}, {24, 8}},
      {[](Builder& b) { return b.MapOf(typ(BasicKind::String), typ(BasicKind::Int)); },
       {4, 4},
       {8, 8}},
      {[](Builder& b) { return b.ChanOf(ChanDir::RecvOnly, typ(BasicKind::Int)); }, {4, 4}, {8, 8}},
      {[](Builder& b) { return b.Func({typ(BasicKind::Int)}, {}); }, {4, 4}, {8, 8}},
      {[](Builder& b) { return b.Iface({}); }, {8, 4}, {16, 8}},
      {[](Builder& b) { return b.Ptr(typ(BasicKind::Int8)); }, {4, 4}, {8, 8}},
      {[](Builder& b) { return b.ArrayOf(typ(BasicKind::Int16), 3); }, {6, 2}, {6, 2}},
      {[](Builder& b) { return b.ArrayOf(typ(BasicKind::Int64), 0); }, {0, 4}, {0, 8}},
      {[](Builder& b) { return b.StructOf({}); }, {0, 1, {}}, {0, 1, {}}},
      {[](Builder& b) {
         return b.StructOf({{"a", typ(BasicKind::Uint8)}, {"b", typ(BasicKind::Int64)}});
       },
       {12, 4, {0, 4}},
       {16, 8, {0, 8}}},
      {[](Builder& b) {
         return b.StructOf({{"a", typ(BasicKind::Int64)}, {"b", typ(BasicKind::Uint8)}});
       },
       {12, 4, {0, 8}},
       {16, 8, {0, 8}}},
      {[](Builder& b) {
         return b.StructOf({{"a", typ(BasicKind::Uint8)},
                            {"b", typ(BasicKind::Complex128)},
                            {"c", typ(BasicKind::Int16)}});
       },
       {24, 4, {0, 4, 20}},
       {32, 8, {0, 8, 24}}},
      // A trailing zero-size field gets a byte of padding; a leading one does not.
      {[](Builder& b) {
         return b.StructOf({{"a", typ(BasicKind::Int32)}, {"b", b.StructOf({})}});
       },
       {8, 4, {0, 4}},
       {8, 4, {0, 4}}},
      {[](Builder& b) {
         return b.StructOf({{"a", b.StructOf({})}, {"b", typ(BasicKind::Int32)}});
       },
       {4, 4, {0, 0}},
       {4, 4, {0, 0}}},
      {[](Builder& b) {
         return b.StructOf({{"a", typ(BasicKind::Bool)},
                            {"b", typ(BasicKind::String)},
                            {"c", b.ArrayOf(typ(BasicKind::Int64), 0)}});
       },
       {16, 4, {0, 4, 12}},
       {32, 8, {0, 8, 24}}},
      {[](Builder& b) {
         return b.StructOf({{"a", b.StructOf({})}});
       },
       {0, 1, {0}},
       {0, 1, {0}}},
      {[](Builder& b) {
         Type* inner = b.StructOf({{"x", typ(BasicKind::Int32)}, {"y", typ(BasicKind::Int8)}});
         return b.ArrayOf(inner, 2);
       },
       {16, 4},
       {16, 4}},
      {[](Builder& b) {
         Type* inner = b.StructOf({{"x", typ(BasicKind::Int16)}, {"y", typ(BasicKind::Int8)}});
         return b.StructOf({{"p", inner}, {"q", typ(BasicKind::Int8)}, {"r", b.SliceOf(inner)}});
       },
       {20, 4, {0, 4, 8}},
       {32, 8, {0, 4, 8}}},
  };
}

void expectLayout(const Sizes& sizes, Type* t, const Layout& want, const std::string& what) {
  EXPECT_EQ(Sizeof(sizes, t), want.size) << what << " size";
  EXPECT_EQ(Alignof(sizes, t), want.align) << what << " align";
  if (auto* s = As<Struct>(t)) {
    EXPECT_EQ(Offsetsof(sizes, s), want.offsets) << what << " offsets";
  }
}

TEST(Sizes, LayoutPerArchitecture) {
  Builder b;
  for (const SizeCase& c : sizeCases()) {
    Type* t = c.build(b);
    std::string text = TypeString(t);
    for (const char* arch : {"386", "arm", "mips", "mipsle"}) {
      expectLayout(*SizesFor(arch), t, c.on32, cat(text, " on ", arch));
    }
    for (const char* arch : {"amd64", "arm64", "ppc64le", "riscv64", "s390x", "wasm"}) {
      expectLayout(*SizesFor(arch), t, c.on64, cat(text, " on ", arch));
    }
  }
}

TEST(Sizes, NamedTypesUseTheirUnderlyingLayout) {
  Builder b;
  Named* n =
      b.NewNamed("Pair", b.StructOf({{"a", typ(BasicKind::Uint8)}, {"b", typ(BasicKind::Int64)}}));
  EXPECT_EQ(Sizeof(*SizesFor("amd64"), n), 16);
  EXPECT_EQ(Sizeof(*SizesFor("386"), n), 12);
  EXPECT_EQ(Alignof(*SizesFor("386"), n), 4);
}

TEST(Sizes, UnknownAndOversized) {
  Builder b;
  EXPECT_FALSE(SizesFor("vax").has_value());
  Sizes s = *SizesFor("amd64");
  EXPECT_EQ(
      Sizeof(s, b.ArrayOf(b.ArrayOf(typ(BasicKind::Int64), int64_t(1) << 40), int64_t(1) << 40)),
      -1);
  EXPECT_EQ(Sizeof(s, b.ArrayOf(typ(BasicKind::Int64), -1)), -1);
  EXPECT_EQ(Sizeof(s, typ(BasicKind::UntypedInt)), -1);
  Type* big = b.ArrayOf(typ(BasicKind::Uint8), INT64_MAX);
  EXPECT_EQ(Sizeof(s, b.StructOf({{"a", typ(BasicKind::Uint8)}, {"b", big}})), -1);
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

// Asks the gc compiler itself: each row becomes a pair of typed constants that
// overflow unless our size, alignment and offsets equal the compiler's.
TEST(Sizes, AgreeWithTheGcCompiler) {
  const char* tmp = std::getenv("TEST_TMP");
  std::filesystem::path dir =
      std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / "go_types_sizes";
  std::filesystem::create_directories(dir);
  { std::ofstream(dir / "go.mod") << "module sizecheck\n\ngo 1.19\n"; }
  Builder b;
  std::vector<SizeCase> cases = sizeCases();
  const char* arches[][2] = {{"386", "linux"},   {"amd64", "linux"}, {"arm", "linux"},
                             {"arm64", "linux"}, {"mips", "linux"},  {"wasm", "js"}};
  for (const auto& [arch, goos] : arches) {
    Sizes sizes = *SizesFor(arch);
    std::ostringstream src;
    src << "package sizecheck\n\nimport \"unsafe\"\n\n";
    auto check = [&](const std::string& expr, int64_t want) {
      src << "const _ uintptr = " << expr << " - " << want << "\n";
      src << "const _ uintptr = " << want << " - " << expr << "\n";
    };
    for (size_t i = 0; i < cases.size(); ++i) {
      Type* t = cases[i].build(b);
      std::string v = cat("v", std::to_string(i));
      src << "var " << v << " " << TypeString(t) << "\n";
      check(cat("unsafe.Sizeof(", v, ")"), Sizeof(sizes, t));
      check(cat("unsafe.Alignof(", v, ")"), Alignof(sizes, t));
      if (auto* s = As<Struct>(t)) {
        std::vector<int64_t> offs = Offsetsof(sizes, s);
        for (size_t f = 0; f < s->fields.size(); ++f) {
          check(cat("unsafe.Offsetof(", v, ".", s->fields[f]->name, ")"), offs[f]);
        }
      }
    }
    { std::ofstream(dir / "sizes.go") << src.str(); }
    std::string cmd = cat("cd '", dir.string(), "' && env GOOS=", goos, " GOARCH=", arch,
                          " CGO_ENABLED=0 GOFLAGS= GOCACHE='", (dir / "cache").string(),
                          "' GOPATH='", (dir / "gopath").string(), "' go build ./ 2>&1");
    int status = 0;
    std::string out = runCommand(cmd, &status);
    EXPECT_EQ(status, 0) << arch << ": the compiler disagrees:\n"
                         << out << "\nsource:\n"
                         << src.str();
  }
}

}  // namespace
}  // namespace go::types
