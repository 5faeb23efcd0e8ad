// The run's worker threads (work_pool.h).
#include "cmd/api/work_pool.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <utility>

namespace api {

workPool::workPool(int threads, const std::function<void(int)>& start) {
  threads_.reserve(static_cast<size_t>(threads > 0 ? threads : 0));
  for (int t = 0; t < threads; ++t) {
    try {
      threads_.emplace_back([this, t, start] {
        if (start) start(t);
        work(t);
      });
    } catch (const std::system_error&) {
      break;  // fewer workers; the others take the jobs
    }
  }
}

workPool::~workPool() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void workPool::Post(job j, bool urgent) {
  if (threads_.empty()) {
    j(0);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mu_);
    (urgent ? urgent_ : normal_).push_back(std::move(j));
  }
  wake_.notify_one();
}

void workPool::work(int worker) {
  for (;;) {
    job j;
    {
      std::unique_lock<std::mutex> lock(mu_);
      wake_.wait(lock, [&] { return stopping_ || !urgent_.empty() || !normal_.empty(); });
      std::deque<job>& q = !urgent_.empty() ? urgent_ : normal_;
      if (q.empty()) return;  // stopping, and nothing is left
      j = std::move(q.front());
      q.pop_front();
    }
    j(worker);
  }
}

void workPool::ForEach(size_t n, const std::function<void(size_t, int)>& each) {
  if (n == 0) return;
  // Shared with the helpers, which may start after the caller has returned
  // (then they find nothing left to take).
  struct state {
    std::atomic<size_t> next{0};
    std::mutex mu;
    std::condition_variable done;
    size_t finished = 0;
  };
  auto st = std::make_shared<state>();
  const size_t total = n;
  auto take = [st, total, &each](int worker) {
    size_t mine = 0;
    for (size_t k = st->next++; k < total; k = st->next++) {
      each(k, worker);
      ++mine;
    }
    if (mine == 0) return;
    std::lock_guard<std::mutex> lock(st->mu);
    st->finished += mine;
    if (st->finished == total) st->done.notify_all();
  };
  // A helper that starts after everything was taken touches only st, never
  // each (the loop above takes no index then).
  size_t helpers = std::min(n - 1, threads_.size());
  for (size_t h = 0; h < helpers; ++h) Post(take, true);
  take(Workers());
  std::unique_lock<std::mutex> lock(st->mu);
  st->done.wait(lock, [&] { return st->finished == total; });
}

}  // namespace api
