// The shared cache of literal values (literal_cache.h).
#include "platform/go/types/literal_cache.h"

#include <cstdint>
#include <functional>

namespace go::types {

const LiteralCache::shard& LiteralCache::shardOf(const ast::BasicLit* lit) const {
  return shards_[std::hash<const ast::BasicLit*>{}(lit) / alignof(ast::BasicLit) % kShards];
}

std::optional<constant::Value> LiteralCache::Find(const ast::BasicLit* lit) const {
  const shard& s = shardOf(lit);
  std::lock_guard<std::mutex> lock(s.mu);
  auto it = s.values.find(lit);
  if (it == s.values.end()) return std::nullopt;
  return it->second;
}

void LiteralCache::Store(const ast::BasicLit* lit, const constant::Value& v) {
  shard& s = const_cast<shard&>(shardOf(lit));
  std::lock_guard<std::mutex> lock(s.mu);
  s.values.emplace(lit, v);
}

}  // namespace go::types
