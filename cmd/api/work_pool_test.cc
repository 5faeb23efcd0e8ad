// Tests of the run's worker threads.
#include "cmd/api/work_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

namespace api {
namespace {

// Every index is run once, on the caller or a worker, whatever the number of
// workers (none: all on the caller), also from inside a job.
TEST(WorkPool, ForEachRunsEveryIndexOnce) {
  for (int threads : {0, 1, 4}) {
    workPool pool(threads);
    EXPECT_EQ(pool.Workers(), threads);
    for (size_t n : {size_t{0}, size_t{1}, size_t{1000}}) {
      std::vector<std::atomic<int>> runs(n);
      std::mutex mu;
      std::set<int> workers;
      pool.ForEach(n, [&](size_t k, int worker) {
        ++runs[k];
        std::lock_guard<std::mutex> lock(mu);
        workers.insert(worker);
      });
      for (size_t k = 0; k < n; ++k) EXPECT_EQ(runs[k].load(), 1) << threads << " " << k;
      for (int w : workers) EXPECT_TRUE(w >= 0 && w <= threads) << w;
    }
    std::atomic<int> inner{0};
    std::mutex mu;
    std::condition_variable cv;
    bool done = false;
    pool.Post(
        [&](int) {
          pool.ForEach(50, [&](size_t, int) { ++inner; });
          std::lock_guard<std::mutex> lock(mu);
          done = true;
          cv.notify_all();
        },
        false);
    std::unique_lock<std::mutex> lock(mu);
    cv.wait(lock, [&] { return done; });
    EXPECT_EQ(inner.load(), 50);
  }
}

// Jobs still queued when the pool goes are run first; the start routine
// runs once per worker.
TEST(WorkPool, DestructionRunsQueuedJobs) {
  std::atomic<int> started{0}, ran{0};
  {
    workPool pool(2, [&](int) { ++started; });
    for (int k = 0; k < 100; ++k) pool.Post([&](int) { ++ran; }, k % 2 == 0);
  }
  EXPECT_EQ(started.load(), 2);
  EXPECT_EQ(ran.load(), 100);
}

}  // namespace
}  // namespace api
