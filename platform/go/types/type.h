// The type model of the checker: every Go type is one of the records below,
// tagged by its TypeKind. Use As<T>(type) for a checked downcast that yields
// null on a kind mismatch, and Cast<T>(type) where the kind is known (it
// asserts).
//
// Types are made in an Arena (arena.h) and are immutable once the checker has
// finished with them, except that a Named type's underlying type and an
// Interface's type set are filled in lazily. Types of the universe live for the
// whole process and may be shared by runs on any thread; everything else
// belongs to the run that made it. Two types are the same Go type when
// Identical (predicates.h) says so, not when their pointers are equal (except
// for Named and TypeParam, which are unique).
#pragma once

#include <cassert>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace go::types {

struct Object;
struct Var;
struct Func;
struct TypeName;
struct Package;

enum class TypeKind : uint8_t {
#define GO_TYPE_KIND(Name) Name,
#include "platform/go/types/type_kind.def"
#undef GO_TYPE_KIND
};

// The common head of every type record.
struct Type {
  const TypeKind kind;

 protected:
  explicit Type(TypeKind k) : kind(k) {}
};

template <typename T>
T* As(Type* t) {
  return t != nullptr && t->kind == T::kKind ? static_cast<T*>(t) : nullptr;
}
template <typename T>
const T* As(const Type* t) {
  return t != nullptr && t->kind == T::kKind ? static_cast<const T*>(t) : nullptr;
}
// Stops the process: t (of its kind, or null) was cast to the record type
// named by target. Out of line, so that Cast stays a compare and a branch.
[[noreturn]] void CastFailed(const Type* t, const char* target);

// REQUIRES: t is not null and of kind T::kKind; checked in every build (a
// failure aborts with a message).
template <typename T>
T* Cast(Type* t) {
  if (t == nullptr || t->kind != T::kKind) [[unlikely]]
    CastFailed(t, __PRETTY_FUNCTION__);
  return static_cast<T*>(t);
}
template <typename T>
const T* Cast(const Type* t) {
  if (t == nullptr || t->kind != T::kKind) [[unlikely]]
    CastFailed(t, __PRETTY_FUNCTION__);
  return static_cast<const T*>(t);
}

// Properties of basic types.
enum BasicInfo : uint16_t {
  IsBoolean = 1 << 0,
  IsInteger = 1 << 1,
  IsUnsigned = 1 << 2,
  IsFloat = 1 << 3,
  IsComplex = 1 << 4,
  IsString = 1 << 5,
  IsUntyped = 1 << 6,
  IsOrdered = IsInteger | IsFloat | IsString,
  IsNumeric = IsInteger | IsFloat | IsComplex,
  IsConstType = IsBoolean | IsNumeric | IsString,
};

enum class BasicKind : uint8_t {
#define GO_BASIC(Enum, name, info) Enum,
#include "platform/go/types/basic_kind.def"
#undef GO_BASIC
  // Aliases.
  Byte = Uint8,
  Rune = Int32,
};
inline constexpr int kNumBasicKinds = int(BasicKind::UntypedNil) + 1;

struct Basic : Type {
  static constexpr TypeKind kKind = TypeKind::Basic;
  Basic(BasicKind k, uint16_t i, std::string_view n)
      : Type(kKind), basicKind(k), info(i), name(n) {}
  const BasicKind basicKind;
  const uint16_t info;          // BasicInfo bits
  const std::string_view name;  // "byte" and "rune" for the two alias records
};

struct Pointer : Type {
  static constexpr TypeKind kKind = TypeKind::Pointer;
  explicit Pointer(Type* e) : Type(kKind), elem(e) {}
  Type* const elem;
};

struct Slice : Type {
  static constexpr TypeKind kKind = TypeKind::Slice;
  explicit Slice(Type* e) : Type(kKind), elem(e) {}
  Type* const elem;
};

struct Array : Type {
  static constexpr TypeKind kKind = TypeKind::Array;
  Array(Type* e, int64_t n) : Type(kKind), elem(e), len(n) {}
  Type* const elem;
  const int64_t len;  // < 0 when the length is unknown (an erroneous declaration)
};

struct Map : Type {
  static constexpr TypeKind kKind = TypeKind::Map;
  Map(Type* k, Type* e) : Type(kKind), key(k), elem(e) {}
  Type* const key;
  Type* const elem;
};

enum class ChanDir : uint8_t { SendRecv, SendOnly, RecvOnly };

struct Chan : Type {
  static constexpr TypeKind kKind = TypeKind::Chan;
  Chan(ChanDir d, Type* e) : Type(kKind), dir(d), elem(e) {}
  const ChanDir dir;
  Type* const elem;
};

// An ordered list of variables: parameters, results, or the values of a
// multi-valued expression. Never a type of a declared entity.
struct Tuple : Type {
  static constexpr TypeKind kKind = TypeKind::Tuple;
  explicit Tuple(std::span<Var*> v) : Type(kKind), vars(v) {}
  const std::span<Var*> vars;
};
// Length of a possibly null tuple.
inline size_t Len(const Tuple* t) { return t == nullptr ? 0 : t->vars.size(); }

struct TypeParam;

struct Signature : Type {
  static constexpr TypeKind kKind = TypeKind::Signature;
  Signature(Var* r, Tuple* p, Tuple* res, bool v)
      : Type(kKind), recv(r), params(p), results(res), variadic(v) {}
  Var* recv;                             // null for functions and function types
  std::span<TypeParam*> recvTypeParams;  // of a method of a generic type
  std::span<TypeParam*> typeParams;      // of a generic function
  Tuple* params;                         // null or empty for no parameters
  Tuple* results;                        // null or empty for no results
  bool variadic;                         // the last parameter's type is a slice []E written ...E
};

struct Struct : Type {
  static constexpr TypeKind kKind = TypeKind::Struct;
  Struct(std::span<Var*> f, std::span<std::string_view> t) : Type(kKind), fields(f), tags(t) {
    assert(t.empty() || t.size() == f.size());
  }
  const std::span<Var*> fields;            // declaration order; Var::embedded marks embedded fields
  const std::span<std::string_view> tags;  // empty, or one (possibly empty) tag per field
  std::string_view Tag(size_t i) const { return i < tags.size() ? tags[i] : std::string_view(); }
};

// One term of a union: T or ~T.
struct Term {
  bool tilde;
  Type* type;
};

struct Union : Type {
  static constexpr TypeKind kKind = TypeKind::Union;
  explicit Union(std::span<Term> t) : Type(kKind), terms(t) {}
  const std::span<Term> terms;
};

// The type set of an interface: the methods every member has, and which types
// may be members. With allTypes set, every type with those methods is a member
// (comparable narrows to the comparable ones); otherwise the members are the
// types that the terms describe, which may be none.
struct TypeSet {
  std::vector<Func*> methods;  // sorted by Id (object.h: LessId)
  std::vector<Term> terms;     // meaningful only when !allTypes; normalised, no duplicates
  bool allTypes = true;
  bool comparable = false;

  bool IsEmpty() const { return !allTypes && terms.empty(); }
  // True when the set places no restriction beyond its methods: the interface
  // can be the type of a variable.
  bool IsMethodSet() const { return allTypes && !comparable; }
};

struct Interface : Type {
  static constexpr TypeKind kKind = TypeKind::Interface;
  Interface(std::span<Func*> m, std::span<Type*> e) : Type(kKind), methods(m), embeddeds(e) {}
  const std::span<Func*> methods;    // explicitly declared, in source order
  const std::span<Type*> embeddeds;  // embedded elements: interfaces, unions, ~T terms and types
  bool implicit = false;             // made for a constraint written as a bare type, term or union
  TypeSet* typeSet = nullptr;        // computed by ComputeTypeSet (typeset.h)

  bool IsComplete() const { return typeSet != nullptr; }
  // The complete method list: own and embedded methods, sorted by Id.
  // REQUIRES: IsComplete().
  std::span<Func* const> AllMethods() const {
    assert(typeSet != nullptr);
    return {typeSet->methods.data(), typeSet->methods.size()};
  }
  bool IsEmpty() const { return methods.empty() && embeddeds.empty(); }
};

// A named type: a defined type, a predeclared one such as error, a generic type
// (with typeParams) or an instance of one (with typeArgs and orig pointing to the
// generic type).
struct Named : Type {
  static constexpr TypeKind kKind = TypeKind::Named;
  Named(TypeName* o, Type* u) : Type(kKind), obj(o), orig(this), underlying_(u) {}

  TypeName* obj;
  Named* orig;                       // this, or the generic type of an instance
  std::span<TypeParam*> typeParams;  // of the generic type (instances see orig's)
  std::span<Type*> typeArgs;         // of an instance
  std::vector<Func*> methods;        // declared methods, in source order (of orig for instances)

  // The underlying type; null while the declaration is unresolved. An instance
  // computes it from its origin on first use.
  Type* Underlying() {
    // A cycle through the expansion sees null rather than recursing; an
    // expansion that cannot finish yet (its origin is still being declared)
    // is tried again on the next call.
    if (underlying_ == nullptr && expand_ != nullptr && !expanding_) {
      expanding_ = true;
      Type* u = expand_(this, expandCtx_);
      expanding_ = false;
      if (u != nullptr) {
        underlying_ = u;
        expand_ = nullptr;
      }
    }
    return underlying_;
  }
  void SetUnderlying(Type* u) { underlying_ = u; }
  // Defers the underlying type to fn(this, ctx), called until it yields one.
  void SetExpander(Type* (*fn)(Named*, void*), void* ctx) {
    expand_ = fn;
    expandCtx_ = ctx;
  }
  bool IsInstance() const { return orig != this; }
  bool IsGeneric() const { return !typeParams.empty() && !IsInstance(); }
  const std::vector<Func*>& DeclaredMethods() const { return orig->methods; }

 private:
  Type* underlying_;
  Type* (*expand_)(Named*, void*) = nullptr;
  void* expandCtx_ = nullptr;
  bool expanding_ = false;
};

struct TypeParam : Type {
  static constexpr TypeKind kKind = TypeKind::TypeParam;
  TypeParam(TypeName* o, int i, Type* b) : Type(kKind), obj(o), index(i), bound(b) {}
  TypeName* obj;
  int index;    // position in its list of type parameters
  Type* bound;  // the constraint: an interface, or a named type whose underlying is one
};

// The underlying type of t: t itself except for named types (and type
// parameters, whose underlying type is their constraint interface). Returns
// null for an unresolved named type.
Type* Underlying(Type* t);

// The interface of a type parameter's constraint, or null.
Interface* ConstraintInterface(const TypeParam* tp);

}  // namespace go::types
