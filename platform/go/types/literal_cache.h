// The constant values of literals, remembered across checks of the same
// syntax trees: a program that checks one set of files for several targets
// (api's contexts) evaluates each literal once instead of once per target.
// A literal's value depends on its text alone, never on the target.
//
// Safe for any number of threads at once. The trees must outlive the cache
// (it is keyed by node); values are immutable and may be copied anywhere.
#pragma once

#include <array>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/go/ast/ast.h"
#include "platform/go/constant/value.h"

namespace go::types {

class LiteralCache {
 public:
  // The value stored for lit, if any.
  std::optional<constant::Value> Find(const ast::BasicLit* lit) const;
  // Remembers v as the value of lit (the first value stored stays).
  void Store(const ast::BasicLit* lit, const constant::Value& v);

 private:
  // Threads checking different packages rarely want the same shard.
  static constexpr size_t kShards = 64;
  struct shard {
    mutable std::mutex mu;
    std::unordered_map<const ast::BasicLit*, constant::Value> values;
  };
  const shard& shardOf(const ast::BasicLit* lit) const;
  std::array<shard, kShards> shards_;
};

}  // namespace go::types
