// Scopes and packages of the checker (scope.h).
#include "platform/go/types/scope.h"

#include <algorithm>

#include "platform/go/types/arena.h"
#include "platform/go/types/package.h"
#include "platform/go/types/universe.h"

namespace go::types {

Object* Scope::Lookup(std::string_view name) const {
  if (objects_.empty()) {
    for (Object* obj : order_) {
      if (obj->name == name) return obj;
    }
    return nullptr;
  }
  auto it = objects_.find(name);
  return it == objects_.end() ? nullptr : it->second;
}

std::pair<const Scope*, Object*> Scope::LookupParent(std::string_view name) const {
  for (const Scope* s = this; s != nullptr; s = s->parent_) {
    if (Object* obj = s->Lookup(name)) return {s, obj};
  }
  return {nullptr, nullptr};
}

Object* Scope::Insert(Object* obj) {
  if (objects_.empty()) {
    if (Object* old = Lookup(obj->name)) return old;
    order_.push_back(obj);
    if (order_.size() == kIndexFrom) {
      objects_.reserve(2 * kIndexFrom);
      for (Object* o : order_) objects_.emplace(o->name, o);
    }
  } else {
    auto [it, inserted] = objects_.emplace(obj->name, obj);
    if (!inserted) return it->second;
    order_.push_back(obj);
  }
  if (obj->parent == nullptr) obj->parent = this;
  return nullptr;
}

std::vector<std::string_view> Scope::Names() const {
  std::vector<std::string_view> names;
  names.reserve(order_.size());
  for (const Object* obj : order_) names.push_back(obj->name);
  std::sort(names.begin(), names.end());
  return names;
}

Package* NewPackage(Arena& arena, std::string_view path, std::string_view name) {
  Scope* scope = arena.New<Scope>(UniverseScope(), ScopeKind::Package);
  return arena.New<Package>(path, name, scope);
}

}  // namespace go::types
