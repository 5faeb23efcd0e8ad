// The block allocator behind every checker run's types, objects and scopes (arena.h).
#include "platform/go/types/arena.h"

#include <algorithm>
#include <cstdint>

namespace go::types {

namespace {
constexpr size_t kLargestBlock = size_t{2} << 20;
}  // namespace

Arena::~Arena() {
  for (size_t i = dtors_.size(); i > 0; --i) dtors_[i - 1].run(dtors_[i - 1].obj);
}

std::byte* Arena::newBlock(size_t size) {
  // Left uninitialised: everything in a block is constructed or copied in
  // before it is read.
  blocks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[size]));
  reserved_ += size;
  return blocks_.back().get();
}

void* Arena::allocateSlow(size_t size, size_t align) {
  // Large requests get a block of their own so the current block keeps its room.
  size_t need = size + align;
  if (need > kFirstBlock / 4) {
    auto base = reinterpret_cast<uintptr_t>(newBlock(need));
    return reinterpret_cast<void*>((base + align - 1) & ~(uintptr_t(align) - 1));
  }
  next_ = newBlock(nextBlock_);
  end_ = next_ + nextBlock_;
  if (nextBlock_ < kLargestBlock) nextBlock_ *= 2;
  auto cur = reinterpret_cast<uintptr_t>(next_);
  uintptr_t aligned = (cur + align - 1) & ~(uintptr_t(align) - 1);
  next_ = reinterpret_cast<std::byte*>(aligned + size);
  return reinterpret_cast<void*>(aligned);
}

std::string_view Arena::String(std::string_view s) {
  if (s.empty()) return {};
  char* p = static_cast<char*>(allocate(s.size(), 1));
  std::memcpy(p, s.data(), s.size());
  return {p, s.size()};
}

}  // namespace go::types
