// Test helper: builds types and objects by hand, as the checker would, so the
// model's algorithms can be tested before and apart from the checker.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/go/types/arena.h"
#include "platform/go/types/object.h"
#include "platform/go/types/package.h"
#include "platform/go/types/type.h"
#include "platform/go/types/typeset.h"
#include "platform/go/types/universe.h"

namespace go::types::testing {

struct FieldSpec {
  std::string_view name;  // empty for an embedded field (its name is taken from the type)
  Type* type;
  std::string_view tag = {};
};

class Builder {
 public:
  explicit Builder(std::string_view path = "p", std::string_view name = "p")
      : pkg(NewPackage(arena, path, name)) {}

  Arena arena;
  Package* pkg;

  Type* T(BasicKind k) { return Typ(k); }
  Type* Ptr(Type* e) { return arena.New<Pointer>(e); }
  Type* SliceOf(Type* e) { return arena.New<Slice>(e); }
  Type* ArrayOf(Type* e, int64_t n) { return arena.New<Array>(e, n); }
  Type* MapOf(Type* k, Type* e) { return arena.New<Map>(k, e); }
  Type* ChanOf(ChanDir d, Type* e) { return arena.New<Chan>(d, e); }

  Tuple* TupleOf(std::initializer_list<Type*> types) {
    std::vector<Var*> vars;
    for (Type* t : types) vars.push_back(arena.New<Var>(pkg, 0, "", t));
    return arena.New<Tuple>(arena.Copy(vars));
  }
  Signature* Func(std::initializer_list<Type*> params, std::initializer_list<Type*> results,
                  bool variadic = false) {
    return arena.New<Signature>(nullptr, TupleOf(params), TupleOf(results), variadic);
  }

  Struct* StructOf(std::initializer_list<FieldSpec> fields, Package* in = nullptr) {
    std::vector<Var*> vars;
    std::vector<std::string_view> tags;
    bool anyTag = false;
    for (const FieldSpec& f : fields) {
      std::string_view name = f.name;
      bool embedded = name.empty();
      if (embedded) name = embeddedName(f.type);
      vars.push_back(arena.New<Var>(in != nullptr ? in : pkg, 0, name, f.type, true, embedded));
      tags.push_back(f.tag);
      anyTag = anyTag || !f.tag.empty();
    }
    return arena.New<Struct>(arena.Copy(vars),
                             anyTag ? arena.Copy(tags) : std::span<std::string_view>());
  }

  // A defined type of this package (or of `in`).
  Named* NewNamed(std::string_view name, Type* underlying, Package* in = nullptr) {
    auto* obj = arena.New<TypeName>(in != nullptr ? in : pkg, 0, name, nullptr);
    auto* n = arena.New<Named>(obj, underlying);
    obj->type = n;
    return n;
  }

  // Declares a method without parameters or results on a named type.
  types::Func* Method(Named* recv, std::string_view name, bool ptrRecv = false,
                      Signature* sig = nullptr) {
    if (sig == nullptr) sig = Func({}, {});
    Type* rt = ptrRecv ? Ptr(recv) : static_cast<Type*>(recv);
    auto* withRecv = arena.New<Signature>(arena.New<Var>(pkg, 0, "", rt), sig->params, sig->results,
                                          sig->variadic);
    auto* f = arena.New<types::Func>(recv->obj->pkg, 0, name, withRecv);
    f->hasPtrRecv = ptrRecv;
    recv->methods.push_back(f);
    return f;
  }

  types::Func* IfaceMethod(std::string_view name, Signature* sig = nullptr, Package* in = nullptr) {
    if (sig == nullptr) sig = Func({}, {});
    return arena.New<types::Func>(in != nullptr ? in : pkg, 0, name, sig);
  }

  // An interface, completed.
  Interface* Iface(std::initializer_list<types::Func*> methods,
                   std::initializer_list<Type*> embeddeds = {}) {
    std::vector<types::Func*> m(methods);
    std::vector<Type*> e(embeddeds);
    auto* iface = arena.New<Interface>(arena.Copy(m), arena.Copy(e));
    (void)ComputeTypeSet(arena, iface);
    return iface;
  }

  Union* UnionOf(std::initializer_list<Term> terms) {
    std::vector<Term> t(terms);
    return arena.New<Union>(arena.Copy(t));
  }

 private:
  static std::string_view embeddedName(Type* t) {
    if (auto* p = As<Pointer>(t)) t = p->elem;
    if (auto* n = As<Named>(t)) return n->obj->name;
    if (auto* b = As<Basic>(t)) return b->name;
    return "?";
  }
};

}  // namespace go::types::testing
