#include "cmd/doc/dir_scan.h"

#include <sched.h>

#include <chrono>
#include <utility>

namespace doc {

namespace {

// How long each side spins before it sleeps. The consumer waits while the
// walker lists directories (tens of microseconds each); the walker waits only
// for the consumer to pick up what it offered, which a running consumer does
// at once.
constexpr auto kReceiveSpin = std::chrono::microseconds(200);
constexpr auto kSendSpin = std::chrono::microseconds(50);

bool haveSecondProcessor() {
  static const bool many = [] {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return false;
    return CPU_COUNT(&set) > 1;
  }();
  return many;
}

// Spins until done() holds or the time is up; the caller then takes the lock
// and sleeps if need be, so giving up early is always safe. Each round is one
// sched_yield: with nothing else to run here it returns at once, otherwise
// the others run first.
template <class Done>
void spinUntil(std::chrono::microseconds limit, Done done) {
  if (!haveSecondProcessor()) return;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (unsigned i = 1;; i++) {
    if (done()) return;
    // Yielding rather than pausing: the partner may be queued on this very
    // processor (a woken thread often lands on its waker's), and a pausing
    // spin would keep it off until the spin ran out.
    sched_yield();
    if (i % 4 == 0 && std::chrono::steady_clock::now() >= deadline) return;
  }
}

}  // namespace

void DirScan::send(Dir d) {
  {
    std::lock_guard<std::mutex> lock(mu);
    // The slot is empty: the only sender returns after each take.
    slot = std::move(d);
    full.store(true, std::memory_order_release);
  }
  cv.notify_all();
  auto taken = [&] { return !full.load(std::memory_order_acquire); };
  spinUntil(kSendSpin, taken);
  std::unique_lock<std::mutex> lock(mu);
  cv.wait(lock, taken);
}

void DirScan::close() {
  {
    std::lock_guard<std::mutex> lock(mu);
    closed.store(true, std::memory_order_release);
  }
  cv.notify_all();
}

std::optional<Dir> DirScan::receive() {
  auto ready = [&] {
    return full.load(std::memory_order_acquire) || closed.load(std::memory_order_acquire);
  };
  spinUntil(kReceiveSpin, ready);
  std::optional<Dir> d;
  {
    std::unique_lock<std::mutex> lock(mu);
    cv.wait(lock, ready);
    if (!full.load(std::memory_order_relaxed)) return std::nullopt;
    d = std::move(slot);
    full.store(false, std::memory_order_release);
  }
  cv.notify_all();
  return d;
}

bool DirScan::senderWaiting() { return full.load(std::memory_order_acquire); }

}  // namespace doc
