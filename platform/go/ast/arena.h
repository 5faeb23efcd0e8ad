// A bump allocator that owns syntax trees and the source bytes they view.
// Everything allocated from an Arena lives until the Arena is destroyed, and
// nothing is freed before; moving an Arena keeps all pointers valid. Only
// trivially destructible objects may live in it (nodes hold views and spans
// into arena memory, never owning members). Not thread-safe: one Arena per
// thread or per parse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace go::ast {

class Arena {
 public:
  Arena() = default;
  ~Arena();
  // A moved-from Arena is empty and usable.
  Arena(Arena&& o) noexcept { *this = std::move(o); }
  Arena& operator=(Arena&& o) noexcept;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // Uninitialised storage of size bytes aligned to align (a power of two, at
  // most alignof(std::max_align_t)).
  void* Allocate(size_t size, size_t align) {
    size_t p = (reinterpret_cast<uintptr_t>(cur_) + align - 1) & ~(uintptr_t(align) - 1);
    if (cur_ == nullptr || p + size > reinterpret_cast<uintptr_t>(end_))
      return allocateSlow(size, align);
    cur_ = reinterpret_cast<char*>(p + size);
    return reinterpret_cast<void*>(p);
  }

  // A value-initialised T.
  template <typename T>
  T* Make() {
    static_assert(std::is_trivially_destructible_v<T>, "arena objects are never destroyed");
    return new (Allocate(sizeof(T), alignof(T))) T();
  }

  // n value-initialised elements.
  template <typename T>
  std::span<T> MakeArray(size_t n) {
    static_assert(std::is_trivially_destructible_v<T>, "arena objects are never destroyed");
    if (n == 0) return {};
    T* p = static_cast<T*>(Allocate(sizeof(T) * n, alignof(T)));
    for (size_t i = 0; i < n; ++i) new (p + i) T();
    return {p, n};
  }

  // A copy of items in arena memory.
  template <typename T>
  std::span<T> CopyArray(std::span<const T> items) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (items.empty()) return {};
    T* p = static_cast<T*>(Allocate(sizeof(T) * items.size(), alignof(T)));
    std::memcpy(static_cast<void*>(p), items.data(), sizeof(T) * items.size());
    return {p, items.size()};
  }

  // A copy of s in arena memory (not NUL-terminated).
  std::string_view CopyString(std::string_view s) {
    if (s.empty()) return {};
    char* p = static_cast<char*>(Allocate(s.size(), 1));
    std::memcpy(p, s.data(), s.size());
    return {p, s.size()};
  }

  // Bytes obtained from the system so far.
  size_t BytesReserved() const { return reserved_; }

  // Makes room for at least bytes more in one block, obtained now, when the
  // current block has less. A caller that knows roughly how much a job will
  // take (a parse: five to eight times the source) saves the growth steps.
  // A block of 512 KiB or more is rounded up to whole huge pages (2 MiB) and
  // asked of the system as such, where it has them: touching it then costs
  // one page fault per 2 MiB, not one per 4 KiB, which in a short-lived
  // program is a large part of a parse.
  void Reserve(size_t bytes);

 private:
  void* allocateSlow(size_t size, size_t align);
  // Makes a block of at least size bytes the current one, in huge pages when
  // asked and size is at least one.
  void newBlock(size_t size, bool hugePages);
  void release();

  struct Block {
    char* data;
    size_t size;
    bool mapped;  // from mmap (huge pages), else from new[]
  };

  char* cur_ = nullptr;
  char* end_ = nullptr;
  size_t reserved_ = 0;
  static constexpr size_t kFirstBlock = 64 * 1024;
  size_t nextBlock_ = kFirstBlock;
  std::vector<Block> blocks_;
};

}  // namespace go::ast
