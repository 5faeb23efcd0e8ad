// Scopes and packages of the checker (scope.h).
#include "platform/go/types/scope.h"

#include <algorithm>
#include <cstring>

#include "platform/go/types/arena.h"
#include "platform/go/types/package.h"
#include "platform/go/types/universe.h"

namespace go::types {

namespace {

// A hash of an identifier, read eight bytes at a time (most names are
// shorter than that); the table's index comes from its low bits.
uint64_t hashName(std::string_view s) {
  const char* p = s.data();
  size_t n = s.size();
  uint64_t h = uint64_t(n) * 0x9e3779b97f4a7c15u;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0xff51afd7ed558ccdu;
    h ^= h >> 32;
  }
  uint64_t w = 0;
  for (size_t i = 0; i < n; ++i) w |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
  h = (h ^ w) * 0xc4ceb9fe1a85ec53u;
  h ^= h >> 29;
  h *= 0xff51afd7ed558ccdu;
  h ^= h >> 32;
  return h;
}

// Names in a scope differ mostly in length or in their first byte, which
// are compared before a call to memcmp.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         (a.empty() || (a[0] == b[0] && std::memcmp(a.data(), b.data(), a.size()) == 0));
}

}  // namespace

Object* Scope::find(std::string_view name, uint64_t hash) const {
  size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.obj == nullptr) return nullptr;
    if (s.hash == hash && s.obj->name == name) return s.obj;
  }
}

void Scope::index(Object* obj, uint64_t hash) {
  size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  while (slots_[i].obj != nullptr) i = (i + 1) & mask;
  slots_[i] = {hash, obj};
}

void Scope::rehash(size_t size) {
  slots_.assign(size, Slot{});
  for (Object* o : Objects()) index(o, hashName(o->name));
}

void Scope::append(Object* obj) {
  if (size_ < kInline) {
    inline_[size_++] = obj;
    return;
  }
  if (size_ == kInline) more_.assign(inline_, inline_ + kInline);
  more_.push_back(obj);
  ++size_;
}

Object* Scope::Lookup(std::string_view name) const {
  if (slots_.empty()) {
    for (Object* obj : Objects()) {
      if (sameName(obj->name, name)) return obj;
    }
    return nullptr;
  }
  return find(name, hashName(name));
}

std::pair<const Scope*, Object*> Scope::LookupParent(std::string_view name) const {
  uint64_t hash = 0;
  bool hashed = false;  // the hash is computed once, when the first table is asked
  for (const Scope* s = this; s != nullptr; s = s->parent_) {
    Object* obj = nullptr;
    if (s->slots_.empty()) {
      for (Object* o : s->Objects()) {
        if (sameName(o->name, name)) {
          obj = o;
          break;
        }
      }
    } else {
      if (!hashed) {
        hash = hashName(name);
        hashed = true;
      }
      obj = s->find(name, hash);
    }
    if (obj != nullptr) return {s, obj};
  }
  return {nullptr, nullptr};
}

Object* Scope::Insert(Object* obj) {
  if (slots_.empty()) {
    if (Object* old = Lookup(obj->name)) return old;
    append(obj);
    if (size_ == kIndexFrom) rehash(32);  // a power of two above 2 * kIndexFrom
  } else {
    uint64_t hash = hashName(obj->name);
    if (Object* old = find(obj->name, hash)) return old;
    append(obj);
    if (2 * size_t(size_) > slots_.size()) {
      rehash(2 * slots_.size());
    } else {
      index(obj, hash);
    }
  }
  if (obj->parent == nullptr) obj->parent = this;
  return nullptr;
}

std::vector<std::string_view> Scope::Names() const {
  std::vector<std::string_view> names;
  names.reserve(size_);
  for (const Object* obj : Objects()) names.push_back(obj->name);
  std::sort(names.begin(), names.end());
  return names;
}

Package* NewPackage(Arena& arena, std::string_view path, std::string_view name) {
  Scope* scope = arena.New<Scope>(UniverseScope(), ScopeKind::Package);
  return arena.New<Package>(path, name, scope);
}

}  // namespace go::types
