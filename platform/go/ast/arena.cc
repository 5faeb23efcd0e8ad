// The syntax-tree arena's blocks: allocation, huge pages, reserve and release
// (arena.h).
#include "platform/go/ast/arena.h"

#include <sys/mman.h>

#include <algorithm>

// Under AddressSanitizer every block comes from new[], whose bounds it
// watches, and no huge pages are asked for.
#if defined(__SANITIZE_ADDRESS__)
#define ARENA_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARENA_UNDER_ASAN 1
#endif
#endif

namespace go::ast {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

// size bytes (a multiple of kHugePage) aligned to a huge page and advised to
// be backed by huge pages, or nullptr when the system gives no such mapping.
char* mapHuge(size_t size) {
#if defined(MADV_HUGEPAGE) && !defined(ARENA_UNDER_ASAN)
  // Over-allocate by one huge page and trim to the aligned part.
  size_t span = size + kHugePage;
  void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  uintptr_t start = reinterpret_cast<uintptr_t>(p);
  uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) munmap(p, aligned - start);
  uintptr_t end = start + span, alignedEnd = aligned + size;
  if (end > alignedEnd) munmap(reinterpret_cast<void*>(alignedEnd), end - alignedEnd);
  // Advice only: without huge pages the block is still good memory.
  (void)madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<char*>(aligned);
#else
  (void)size;
  return nullptr;
#endif
}

}  // namespace

Arena::~Arena() { release(); }

Arena& Arena::operator=(Arena&& o) noexcept {
  if (this != &o) {
    release();
    blocks_ = std::move(o.blocks_);
    cur_ = std::exchange(o.cur_, nullptr);
    end_ = std::exchange(o.end_, nullptr);
    reserved_ = std::exchange(o.reserved_, 0);
    nextBlock_ = std::exchange(o.nextBlock_, kFirstBlock);
    o.blocks_.clear();
  }
  return *this;
}

void Arena::release() {
  for (const Block& b : blocks_) {
    if (b.mapped) {
      munmap(b.data, b.size);
    } else {
      delete[] b.data;
    }
  }
  blocks_.clear();
  cur_ = end_ = nullptr;
  reserved_ = 0;
}

void Arena::newBlock(size_t size, bool hugePages) {
  // Room first, so that keeping the block cannot throw.
  if (blocks_.size() == blocks_.capacity())
    blocks_.reserve(std::max<size_t>(8, 2 * blocks_.capacity()));
  Block b{nullptr, size, false};
  if (hugePages && size >= kHugePage) {
    b.size = (size + kHugePage - 1) & ~(kHugePage - 1);
    b.data = mapHuge(b.size);
    b.mapped = b.data != nullptr;
  }
  if (b.data == nullptr) {
    b.size = size;
    b.data = new char[size];
  }
  blocks_.push_back(b);
  reserved_ += b.size;
  cur_ = b.data;
  end_ = b.data + b.size;
}

void* Arena::allocateSlow(size_t size, size_t align) {
  // Blocks double up to 1 MiB; a large request gets a block of its own size.
  size_t want = size + align;
  size_t block = std::max(nextBlock_, want);
  if (nextBlock_ < (1u << 20)) nextBlock_ *= 2;
  newBlock(block, false);
  uintptr_t p = (reinterpret_cast<uintptr_t>(cur_) + align - 1) & ~(uintptr_t(align) - 1);
  cur_ = reinterpret_cast<char*>(p + size);
  return reinterpret_cast<void*>(p);
}

void Arena::Reserve(size_t bytes) {
  if (static_cast<size_t>(end_ - cur_) >= bytes) return;
  // From a quarter of a huge page up, a whole one costs less to touch than
  // the small pages it replaces.
  if (bytes >= kHugePage / 4 && bytes < kHugePage) bytes = kHugePage;
  newBlock(bytes, bytes >= kHugePage);
}

}  // namespace go::ast
