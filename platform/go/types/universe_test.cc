// Tests of the predeclared names and of package unsafe.
#include "platform/go/types/universe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/go/types/arena.h"
#include "platform/go/types/method_set.h"
#include "platform/go/types/predicates.h"
#include "platform/go/types/scope.h"
#include "platform/go/types/typestring.h"

namespace go::types {
namespace {

TEST(Universe, PredeclaredNames) {
  std::string names;
  for (std::string_view n : UniverseScope()->Names()) {
    names += n;
    names += ' ';
  }
  EXPECT_EQ(names,
            "any append bool byte cap close comparable complex complex128 complex64 copy delete "
            "error false "
            "float32 float64 imag int int16 int32 int64 int8 iota len make new nil panic print "
            "println real "
            "recover rune string true uint uint16 uint32 uint64 uint8 uintptr ");
}

TEST(Universe, ObjectsAndTypes) {
  struct Row {
    const char* name;
    ObjectKind kind;
    const char* type;  // TypeString of the object's type, "" for none
    bool alias;
  };
  const Row rows[] = {
      {"int", ObjectKind::TypeName, "int", false},
      {"byte", ObjectKind::TypeName, "byte", true},
      {"rune", ObjectKind::TypeName, "rune", true},
      {"any", ObjectKind::TypeName, "any", true},
      {"error", ObjectKind::TypeName, "error", false},
      {"comparable", ObjectKind::TypeName, "comparable", false},
      {"true", ObjectKind::Const, "untyped bool", false},
      {"iota", ObjectKind::Const, "untyped int", false},
      {"nil", ObjectKind::Nil, "untyped nil", false},
      {"append", ObjectKind::Builtin, "", false},
  };
  for (const Row& r : rows) {
    Object* obj = UniverseScope()->Lookup(r.name);
    ASSERT_NE(obj, nullptr) << r.name;
    EXPECT_EQ(obj->kind, r.kind) << r.name;
    EXPECT_EQ(obj->type == nullptr ? "" : TypeString(obj->type), r.type) << r.name;
    if (auto* tn = As<TypeName>(obj)) {
      EXPECT_EQ(tn->isAlias, r.alias) << r.name;
    }
    EXPECT_EQ(obj->pkg, nullptr);
  }
  EXPECT_TRUE(Identical(UniverseScope()->Lookup("byte")->type, Typ(BasicKind::Uint8)));
  EXPECT_EQ(UniverseScope()->Lookup("float32")->type, Typ(BasicKind::Float32));
}

TEST(Universe, ErrorHasOneMethod) {
  MethodSet ms = NewMethodSet(UniverseError());
  ASSERT_EQ(ms.methods.size(), 1u);
  EXPECT_EQ(ms.methods[0].obj->name, "Error");
  EXPECT_EQ(TypeString(ms.methods[0].obj->type), "func() string");
  EXPECT_TRUE(NewMethodSet(UniverseScope()->Lookup("int")->type).methods.empty());
}

TEST(Universe, UnsafePackage) {
  Package* u = UnsafePackage();
  EXPECT_EQ(u->path, "unsafe");
  EXPECT_TRUE(u->complete);
  std::string names;
  for (std::string_view n : u->scope->Names()) {
    names += n;
    names += ' ';
  }
  EXPECT_EQ(names, "Add Alignof Offsetof Pointer Sizeof Slice ");
  Object* p = u->scope->Lookup("Pointer");
  EXPECT_EQ(p->type, Typ(BasicKind::UnsafePointer));
  EXPECT_EQ(p->pkg, u);
  EXPECT_EQ(TypeString(p->type), "unsafe.Pointer");
  EXPECT_EQ(u->scope->Parent(), UniverseScope());
}

// A scope answers the same whether it is small (searched in order) or has
// grown its map: lookups, refused duplicates, names and insertion order.
TEST(Scope, SmallAndLargeAgree) {
  Arena arena;
  for (size_t count : {size_t{3}, size_t{11}, size_t{12}, size_t{13}, size_t{40}}) {
    Scope scope(UniverseScope(), ScopeKind::Local);
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) names.push_back("v" + std::to_string((i * 7) % count));
    std::vector<Object*> objs;
    for (const std::string& n : names) {
      objs.push_back(arena.New<Var>(nullptr, token::NoPos, arena.String(n), Typ(BasicKind::Int)));
      EXPECT_EQ(scope.Insert(objs.back()), nullptr) << count << " " << n;
      EXPECT_EQ(objs.back()->parent, &scope);
    }
    EXPECT_EQ(scope.Len(), count);
    for (size_t i = 0; i < count; ++i) {
      EXPECT_EQ(scope.Lookup(names[i]), objs[i]) << count;
      auto* again =
          arena.New<Var>(nullptr, token::NoPos, arena.String(names[i]), Typ(BasicKind::Int));
      EXPECT_EQ(scope.Insert(again), objs[i]) << count;
      EXPECT_EQ(again->parent, nullptr);
    }
    EXPECT_EQ(scope.Len(), count);
    EXPECT_EQ(scope.Lookup("absent"), nullptr);
    EXPECT_EQ(scope.LookupParent("int").first, UniverseScope());
    EXPECT_EQ(std::vector<Object*>(scope.Objects().begin(), scope.Objects().end()), objs);
    std::vector<std::string_view> sorted(names.begin(), names.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(scope.Names(), sorted);
  }
}

// Objects order by name, unexported ones of a package by "path.name": the
// order of the texts, whatever the lengths of their parts.
TEST(Object, LessIdIsTheOrderOfTheQualifiedNames) {
  Arena arena;
  std::vector<Package*> pkgs = {nullptr, NewPackage(arena, "a", "a"), NewPackage(arena, "a.b", "b"),
                                NewPackage(arena, "ab", "ab"), NewPackage(arena, "a/b", "b")};
  std::vector<Object*> objs;
  std::vector<std::string> keys;
  for (Package* p : pkgs) {
    for (const char* name : {"x", "X", "b.x", "a", "ab", "_", "Zz", "x.y"}) {
      objs.push_back(arena.New<Var>(p, token::NoPos, name, Typ(BasicKind::Int)));
      bool plain = IsExported(name) || p == nullptr;
      keys.push_back(plain ? std::string(name) : std::string(p->path) + "." + name);
    }
  }
  for (size_t i = 0; i < objs.size(); ++i) {
    for (size_t j = 0; j < objs.size(); ++j) {
      EXPECT_EQ(LessId(objs[i], objs[j]), keys[i] < keys[j]) << keys[i] << " " << keys[j];
    }
  }
}

}  // namespace
}  // namespace go::types
