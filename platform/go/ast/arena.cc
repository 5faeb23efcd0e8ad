#include "platform/go/ast/arena.h"

#include <algorithm>

namespace go::ast {

void* Arena::allocateSlow(size_t size, size_t align) {
  // Blocks double up to 1 MiB; a large request gets a block of its own size.
  size_t want = size + align;
  size_t block = std::max(nextBlock_, want);
  if (nextBlock_ < (1u << 20)) nextBlock_ *= 2;
  blocks_.push_back(std::unique_ptr<char[]>(new char[block]));
  reserved_ += block;
  cur_ = blocks_.back().get();
  end_ = cur_ + block;
  uintptr_t p = (reinterpret_cast<uintptr_t>(cur_) + align - 1) & ~(uintptr_t(align) - 1);
  cur_ = reinterpret_cast<char*>(p + size);
  return reinterpret_cast<void*>(p);
}

}  // namespace go::ast
