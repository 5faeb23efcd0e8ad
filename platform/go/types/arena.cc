#include "platform/go/types/arena.h"

#include <cstdint>

namespace go::types {

namespace {
constexpr size_t kBlockSize = 64 * 1024;

// A block left uninitialised: everything in it is constructed or copied in
// before use, so zeroing it first (some 3% of checking std) bought nothing.
std::unique_ptr<std::byte[]> newBlock(size_t size) {
  return std::unique_ptr<std::byte[]>(new std::byte[size]);
}
}  // namespace

Arena::~Arena() {
  for (size_t i = dtors_.size(); i > 0; --i) dtors_[i - 1].run(dtors_[i - 1].obj);
}

void* Arena::allocate(size_t size, size_t align) {
  auto cur = reinterpret_cast<uintptr_t>(next_);
  uintptr_t aligned = (cur + align - 1) & ~(uintptr_t(align) - 1);
  if (next_ == nullptr || aligned + size > reinterpret_cast<uintptr_t>(end_)) {
    // Large requests get a block of their own so the current block keeps its room.
    size_t need = size + align;
    if (need > kBlockSize / 4) {
      blocks_.push_back(newBlock(need));
      reserved_ += need;
      auto base = reinterpret_cast<uintptr_t>(blocks_.back().get());
      return reinterpret_cast<void*>((base + align - 1) & ~(uintptr_t(align) - 1));
    }
    blocks_.push_back(newBlock(kBlockSize));
    reserved_ += kBlockSize;
    next_ = blocks_.back().get();
    end_ = next_ + kBlockSize;
    cur = reinterpret_cast<uintptr_t>(next_);
    aligned = (cur + align - 1) & ~(uintptr_t(align) - 1);
  }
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
