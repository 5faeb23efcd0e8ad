// Scope: a block's map from names to objects, linked to its enclosing scope.
// The universe is the outermost; a package scope's parent is the universe and
// each of the package's files has a file scope (holding its imports) whose
// parent is the package scope.
//
// A scope does not own its objects (the run's Arena does) and is not
// thread-safe while it is being filled; the universe is filled once at start-up
// and is read-only afterwards.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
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
  size_t Len() const { return size_; }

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
  std::span<Object* const> Objects() const { return {objects(), size_}; }

 private:
  // Most scopes (a signature's parameters, a struct's methods) hold a few
  // names: they are searched in order, and only a scope that grows past
  // this many gets the hash table.
  static constexpr size_t kIndexFrom = 12;
  static_assert(2 * kIndexFrom < 32);

  // The table is open-addressed (linear probing, a power of two in size, at
  // most half full) and keeps each name's hash, so a probe compares names
  // only when their hashes agree.
  struct Slot {
    uint64_t hash = 0;
    Object* obj = nullptr;  // null: empty
  };
  Object* find(std::string_view name, uint64_t hash) const;
  void index(Object* obj, uint64_t hash);  // REQUIRES: room in slots_
  void rehash(size_t size);

  // The objects in order: in inline_ while they fit (most scopes are a
  // signature's few parameters, and need no allocation), else in more_.
  static constexpr size_t kInline = 4;
  Object* const* objects() const { return size_ <= kInline ? inline_ : more_.data(); }
  void append(Object* obj);

  Scope* parent_;
  ScopeKind kind_;
  uint32_t size_ = 0;
  Object* inline_[kInline] = {};
  std::vector<Object*> more_;  // all of them, once there are more than kInline
  std::vector<Slot> slots_;    // empty while small
};

}  // namespace go::types
