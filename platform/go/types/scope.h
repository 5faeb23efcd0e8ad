// Scope: a block's map from names to objects, linked to its enclosing scope.
// The universe is the outermost; a package scope's parent is the universe and
// each of the package's files has a file scope (holding its imports) whose
// parent is the package scope.
//
// A scope does not own its objects (the run's Arena does) and is not
// thread-safe while it is being filled; the universe is filled once at start-up
// and is read-only afterwards.
#pragma once

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/go/types/object.h"

namespace go::types {

enum class ScopeKind : uint8_t { Universe, Package, File, Local };

class Scope {
 public:
  Scope(Scope* parent, ScopeKind kind) : parent_(parent), kind_(kind) {}
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

  Scope* Parent() const { return parent_; }
  ScopeKind Kind() const { return kind_; }
  size_t Len() const { return order_.size(); }

  // The object of that name in this scope alone, or null.
  Object* Lookup(std::string_view name) const;
  // Searches this scope and then its parents; returns the scope where the
  // name was found and the object, or {null, null}.
  std::pair<const Scope*, Object*> LookupParent(std::string_view name) const;

  // Inserts obj unless the scope already holds its name; returns the object
  // already there (and then changes nothing), or null after inserting. Sets
  // obj->parent when it is not set yet.
  Object* Insert(Object* obj);

  // The names of the scope, sorted ascending by bytes.
  std::vector<std::string_view> Names() const;
  // The objects in the order they were inserted.
  const std::vector<Object*>& Objects() const { return order_; }

 private:
  // Most scopes (a signature's parameters, a struct's methods) hold a few
  // names: they are searched in order_, and only a scope that grows past
  // this many gets the map.
  static constexpr size_t kIndexFrom = 12;

  Scope* parent_;
  ScopeKind kind_;
  std::unordered_map<std::string_view, Object*> objects_;  // empty while small
  std::vector<Object*> order_;
};

}  // namespace go::types
