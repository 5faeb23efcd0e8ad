// Objects: the named entities a Go program declares (constants, type names,
// variables, functions, imported package names) and the predeclared ones
// (builtins, nil). Each record is tagged by its ObjectKind; As<T>/Cast<T>
// downcast as for types.
//
// Objects are made in the Arena of the run that declares them (the universe's
// live for the process) and are immutable once the checker is done, except for
// the `used` marks. A name is a view whose text must outlive the object: the
// checker points into the parsed source or copies into its arena.
#pragma once

#include <cassert>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/go/constant/value.h"
#include "platform/go/token/position.h"
#include "platform/go/types/type.h"

namespace go::types {

class Scope;

// A position in the run's file set; token::NoPos for predeclared objects.
using token::Pos;

enum class ObjectKind : uint8_t { PkgName, Const, TypeName, Var, Func, Builtin, Nil };

struct Object {
  const ObjectKind kind;
  std::string_view name;
  Type* type = nullptr;    // null while the declaration is unresolved
  Package* pkg = nullptr;  // null for objects of the universe
  Pos pos = 0;
  Scope* parent = nullptr;  // the scope the object is declared in, if any
  uint32_t order = 0;       // declaration order among package-level objects (1-based, 0 = none)

  // True when name starts with an upper-case letter.
  bool Exported() const;

 protected:
  Object(ObjectKind k, Package* p, Pos ps, std::string_view n, Type* t)
      : kind(k), name(n), type(t), pkg(p), pos(ps) {}
};

template <typename T>
T* As(Object* o) {
  return o != nullptr && o->kind == T::kKind ? static_cast<T*>(o) : nullptr;
}
template <typename T>
const T* As(const Object* o) {
  return o != nullptr && o->kind == T::kKind ? static_cast<const T*>(o) : nullptr;
}
// Stops the process: o (of its kind, or null) was cast to the record type
// named by target. Out of line, so that Cast stays a compare and a branch.
[[noreturn]] void CastFailed(const Object* o, const char* target);

// REQUIRES: o is not null and of kind T::kKind; checked in every build (a
// failure aborts with a message).
template <typename T>
T* Cast(Object* o) {
  if (o == nullptr || o->kind != T::kKind) [[unlikely]]
    CastFailed(o, __PRETTY_FUNCTION__);
  return static_cast<T*>(o);
}
template <typename T>
const T* Cast(const Object* o) {
  if (o == nullptr || o->kind != T::kKind) [[unlikely]]
    CastFailed(o, __PRETTY_FUNCTION__);
  return static_cast<const T*>(o);
}

// An imported package's name in a file scope.
struct PkgName : Object {
  static constexpr ObjectKind kKind = ObjectKind::PkgName;
  PkgName(Package* p, Pos ps, std::string_view n, Package* imp)
      : Object(kKind, p, ps, n, nullptr), imported(imp) {}
  Package* imported;
  bool used = false;
};

// A declared constant with its exact value (typed floating-point constants
// rounded to their type). The predeclared true, false and iota hold the
// unknown value: their values are the checker's business.
struct Const : Object {
  static constexpr ObjectKind kKind = ObjectKind::Const;
  Const(Package* p, Pos ps, std::string_view n, Type* t, constant::Value v = {})
      : Object(kKind, p, ps, n, t), val(std::move(v)) {}
  constant::Value val;
};

struct TypeName : Object {
  static constexpr ObjectKind kKind = ObjectKind::TypeName;
  TypeName(Package* p, Pos ps, std::string_view n, Type* t, bool alias = false)
      : Object(kKind, p, ps, n, t), isAlias(alias) {}
  bool isAlias;  // declared with "=" (byte, rune and any are aliases too)
};

// A variable: package-level, a parameter or result, a receiver, or a struct field.
struct Var : Object {
  static constexpr ObjectKind kKind = ObjectKind::Var;
  Var(Package* p, Pos ps, std::string_view n, Type* t, bool field = false, bool embed = false)
      : Object(kKind, p, ps, n, t), isField(field), embedded(embed) {}
  bool isField;
  bool embedded;  // an embedded field; its name is its type's name
  bool used = false;
};

// A function or method; its type is a *Signature once resolved. Interface
// methods are Funcs too, with the interface as their receiver's type.
struct Func : Object {
  static constexpr ObjectKind kKind = ObjectKind::Func;
  Func(Package* p, Pos ps, std::string_view n, Signature* sig) : Object(kKind, p, ps, n, sig) {}
  bool hasPtrRecv = false;  // a method declared with a pointer receiver
  Signature* Sig() const { return As<Signature>(type); }
};

enum class BuiltinId : uint8_t {
  Append,
  Cap,
  Close,
  Complex,
  Copy,
  Delete,
  Imag,
  Len,
  Make,
  New,
  Panic,
  Print,
  Println,
  Real,
  Recover,
  // package unsafe
  Add,
  Alignof,
  Offsetof,
  Sizeof,
  Slice,
};

struct Builtin : Object {
  static constexpr ObjectKind kKind = ObjectKind::Builtin;
  Builtin(Package* p, std::string_view n, BuiltinId i) : Object(kKind, p, 0, n, nullptr), id(i) {}
  BuiltinId id;
};

struct Nil : Object {
  static constexpr ObjectKind kKind = ObjectKind::Nil;
  explicit Nil(Type* t) : Object(kKind, nullptr, 0, "nil", t) {}
};

// True when name starts with an upper-case letter (Unicode class Lu).
bool IsExported(std::string_view name);

// Whether the name (name, pkg) denotes the same identifier as obj's: exported
// names match by text, unexported ones also need the same package.
bool SameId(const Object* obj, const Package* pkg, std::string_view name);

// The order of method lists: by name, unexported names also by package path.
bool LessId(const Object* a, const Object* b);

}  // namespace go::types
