// Arena: the owner of every type, object and scope made during one checker run.
//
// Objects are bump-allocated and live until the arena is destroyed; their
// destructors run then, in reverse order of creation, so members such as
// std::vector are safe to use. Pointers handed out stay valid for the arena's
// whole life. An arena is not thread-safe; one run uses it from one thread.
// Blocks double from 64 KiB to 2 MiB: a run over std fills some 12 MiB, and
// large blocks come straight from the system and go straight back to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace go::types {

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

  // Constructs a T in the arena.
  template <typename T, typename... Args>
  T* New(Args&&... args) {
    void* p = allocate(sizeof(T), alignof(T));
    T* obj = new (p) T(std::forward<Args>(args)...);
    if constexpr (!std::is_trivially_destructible_v<T>) {
      dtors_.push_back({[](void* q) { static_cast<T*>(q)->~T(); }, obj});
    }
    return obj;
  }

  // Copies a list of trivially destructible values into the arena.
  template <typename T>
  std::span<T> Copy(std::span<const T> from) {
    static_assert(std::is_trivially_destructible_v<T> && std::is_trivially_copyable_v<T>);
    if (from.empty()) return {};
    T* p = static_cast<T*>(allocate(sizeof(T) * from.size(), alignof(T)));
    std::memcpy(static_cast<void*>(p), from.data(), sizeof(T) * from.size());
    return {p, from.size()};
  }
  template <typename T>
  std::span<T> Copy(const std::vector<T>& from) {
    return Copy(std::span<const T>(from.data(), from.size()));
  }

  // Copies text into the arena, for names whose source buffer may not outlive it.
  std::string_view String(std::string_view s);

  // Bytes held in blocks (for measurements).
  size_t BytesReserved() const { return reserved_; }

 private:
  // Bumps the current block's pointer; the rest is out of line.
  void* allocate(size_t size, size_t align) {
    auto cur = reinterpret_cast<uintptr_t>(next_);
    uintptr_t aligned = (cur + align - 1) & ~(uintptr_t(align) - 1);
    if (next_ != nullptr && aligned + size <= reinterpret_cast<uintptr_t>(end_)) [[likely]] {
      next_ = reinterpret_cast<std::byte*>(aligned + size);
      return reinterpret_cast<void*>(aligned);
    }
    return allocateSlow(size, align);
  }
  // A new block, or one of its own for a large request.
  void* allocateSlow(size_t size, size_t align);

  struct Dtor {
    void (*run)(void*);
    void* obj;
  };
  static constexpr size_t kFirstBlock = 64 * 1024;
  // A new block of size bytes, kept until the arena goes.
  std::byte* newBlock(size_t size);

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  size_t nextBlock_ = kFirstBlock;  // the size of the next block (they double)
  // A deque, not a vector: a run registers millions, and growing a vector
  // would copy them over and over.
  std::deque<Dtor> dtors_;
  std::byte* next_ = nullptr;
  std::byte* end_ = nullptr;
  size_t reserved_ = 0;
};

}  // namespace go::types
