// Method sets with promoted methods (method_set.h).
#include "platform/go/types/method_set.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/go/types/embedded.h"
#include "platform/go/types/predicates.h"

namespace go::types {

namespace {

using internal::EmbeddedType;

// The identity of a member name: exported names by text, unexported ones
// qualified by their package path.
std::string memberKey(const Object* o) {
  if (o->Exported() || o->pkg == nullptr) return std::string(o->name);
  std::string k(o->pkg->path);
  k += '\x00';
  k += o->name;
  return k;
}

struct Candidate {
  std::optional<Selection> sel;  // empty: a collision
};

// The method set of n (or of *n when isPtr) when n's underlying type embeds
// nothing: then the set is n's declared methods, less those whose name is
// declared twice (blank ones) or also names a field, and for n itself less
// those with pointer receivers. False when n embeds something or is an
// interface: the general walk below decides those.
bool declaredOnly(Named* n, bool isPtr, MethodSet& ms) {
  Type* u = n->Underlying();
  if (u == nullptr || As<Interface>(u) != nullptr) return false;
  const Struct* s = As<Struct>(u);
  if (s != nullptr) {
    for (const Var* f : s->fields) {
      if (f->embedded) return false;
    }
  }
  auto sameMember = [](const Object* a, const Object* b) {
    if (a->name != b->name) return false;
    bool plainA = a->Exported() || a->pkg == nullptr, plainB = b->Exported() || b->pkg == nullptr;
    if (plainA || plainB) return plainA == plainB;
    return a->pkg->path == b->pkg->path;
  };
  const std::vector<Func*>& methods = n->DeclaredMethods();
  if (methods.empty()) return true;
  // Fields by name, for the methods that share one.
  std::vector<const Var*> fields;
  if (s != nullptr && !s->fields.empty()) {
    fields.assign(s->fields.begin(), s->fields.end());
    std::sort(fields.begin(), fields.end(),
              [](const Var* a, const Var* b) { return a->name < b->name; });
  }
  auto namesField = [&](const Func* m) {
    auto it = std::lower_bound(fields.begin(), fields.end(), m->name,
                               [](const Var* f, std::string_view name) { return f->name < name; });
    for (; it != fields.end() && (*it)->name == m->name; ++it) {
      if (sameMember(m, *it)) return true;
    }
    return false;
  };
  std::vector<int> order;
  order.reserve(methods.size());
  for (size_t i = 0; i < methods.size(); ++i) {
    if (fields.empty() || !namesField(methods[i])) order.push_back(static_cast<int>(i));
  }
  // Sorted by Id, methods of one Id are adjacent: a name declared twice
  // gives no method at all.
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return LessId(methods[size_t(a)], methods[size_t(b)]); });
  for (size_t i = 0; i < order.size();) {
    Func* m = methods[size_t(order[i])];
    size_t j = i + 1;
    while (j < order.size() && sameMember(m, methods[size_t(order[j])])) ++j;
    if (j == i + 1 && (isPtr || !m->hasPtrRecv))
      ms.methods.push_back(Selection{m, {order[i]}, isPtr});
    i = j;
  }
  return true;
}

}  // namespace

const Selection* MethodSet::Lookup(const Package* pkg, std::string_view name) const {
  for (const Selection& s : methods) {
    if (SameId(s.obj, pkg, name)) return &s;
  }
  return nullptr;
}

MethodSet NewMethodSet(Type* T) {
  MethodSet ms;
  ms.recv = T;
  if (T == nullptr) return ms;

  Type* start = T;
  bool isPtr = false;
  if (Named* n = As<Named>(T)) {
    if (As<Pointer>(Underlying(n)) != nullptr) return ms;  // defined pointer type
  }
  if (Pointer* p = As<Pointer>(T)) {
    start = p->elem;
    isPtr = true;
    if (IsInterfaceType(start)) return ms;
    if (Named* n = As<Named>(start)) {
      if (As<Pointer>(Underlying(n)) != nullptr) return ms;
    }
  }
  if (Named* n = As<Named>(start)) {
    // Most named types embed nothing; their method sets need no walk.
    if (declaredOnly(n, isPtr, ms)) return ms;
  }
  if (TypeParam* tp = As<TypeParam>(start)) {
    Interface* iface = ConstraintInterface(tp);
    if (iface == nullptr) return ms;
    start = iface;
  }

  // base: the decided names. A null selection is a collision or a name hidden
  // by a field; either way nothing of that name is promoted from below.
  std::unordered_map<std::string, Candidate> base;
  std::vector<EmbeddedType> current{{start, {}, isPtr, false}};
  std::vector<const Named*> seen;
  while (!current.empty()) {
    std::vector<EmbeddedType> next;
    std::unordered_map<std::string, Candidate> levelMethods;
    std::unordered_set<std::string> levelFields;
    auto addMethod = [&](Func* m, const EmbeddedType& e, int i) {
      std::string k = memberKey(m);
      auto [it, inserted] = levelMethods.try_emplace(k);
      if (!inserted || e.multiples) {
        it->second.sel.reset();
        return;
      }
      it->second.sel = Selection{m, internal::Extend(e.index, i), e.indirect};
    };

    for (const EmbeddedType& e : current) {
      Type* typ = e.type;
      if (Named* n = As<Named>(typ)) {
        if (std::find(seen.begin(), seen.end(), n) != seen.end()) continue;
        seen.push_back(n);
        const auto& methods = n->DeclaredMethods();
        for (size_t i = 0; i < methods.size(); ++i) addMethod(methods[i], e, int(i));
        typ = n->Underlying();
      }
      if (Struct* s = As<Struct>(typ)) {
        for (size_t i = 0; i < s->fields.size(); ++i) {
          Var* f = s->fields[i];
          levelFields.insert(memberKey(f));
          if (!f->embedded) continue;
          bool viaPtr;
          if (Type* b = internal::EmbeddedBase(f->type, &viaPtr)) {
            next.push_back(
                {b, internal::Extend(e.index, int(i)), e.indirect || viaPtr, e.multiples});
          }
        }
      } else if (Interface* iface = As<Interface>(typ)) {
        if (iface->IsComplete()) {
          auto methods = iface->AllMethods();
          for (size_t i = 0; i < methods.size(); ++i) addMethod(methods[i], e, int(i));
        }
      }
    }

    for (auto& [k, c] : levelMethods) {
      if (base.count(k) != 0) continue;
      if (levelFields.count(k) != 0) c.sel.reset();  // a field and a method at one depth
      base.emplace(k, std::move(c));
    }
    for (const std::string& k : levelFields) base.try_emplace(k);
    current = internal::Consolidate(std::move(next));
  }

  for (auto& [k, c] : base) {
    if (!c.sel) continue;
    // A value's method set lacks pointer-receiver methods not reached through a pointer.
    if (!isPtr && c.sel->obj->hasPtrRecv && !c.sel->indirect) continue;
    ms.methods.push_back(std::move(*c.sel));
  }
  std::sort(ms.methods.begin(), ms.methods.end(),
            [](const Selection& a, const Selection& b) { return LessId(a.obj, b.obj); });
  return ms;
}

}  // namespace go::types
