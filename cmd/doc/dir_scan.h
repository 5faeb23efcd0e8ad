// The hand-off between the directory walker thread and the consumer: a slot
// with no buffer. The walker puts one Dir in and waits until the consumer has
// taken it, so it is never more than one found directory ahead.
//
// Callers may rely on:
//  - One sender (the walker) and one receiver; send returns only after the Dir
//    has been taken, receive returns the Dirs in the order sent and nullopt
//    once the scan is closed and the slot is empty.
//  - Each side waits by spinning (yielding the processor) for a short,
//    bounded time before it sleeps on a condition variable: a hand-off
//    between two running threads needs no futex sleep and wake-up, and a slow
//    partner costs at most the spin, which gives way to any other runnable
//    thread. Without a second processor there is no spinning at all.
//  - senderWaiting is safe to call from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "cmd/doc/dirs.h"

namespace doc {

struct DirScan {
  // Walker side: hands d over and waits until it has been taken.
  void send(Dir d);
  // Walker side: no more Dirs follow.
  void close();
  // Consumer side: the next Dir, waiting for it; nullopt once closed and empty.
  std::optional<Dir> receive();
  // Whether the walker has handed a Dir over that is not taken yet.
  bool senderWaiting();

 private:
  std::mutex mu;
  std::condition_variable cv;
  Dir slot;  // guarded by mu; meaningful while full
  // Written under mu, read without it by the spinning side.
  std::atomic<bool> full{false};
  std::atomic<bool> closed{false};
};

}  // namespace doc
