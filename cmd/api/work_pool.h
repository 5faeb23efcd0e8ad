// A fixed set of threads for a run's work: parsing the files of each context
// as its scan comes in, and importing and exporting the contexts' packages
// while later contexts are still listed. Jobs posted as urgent go before the
// others; each job learns the index of the worker running it, so that it can
// use per-worker state (an arena) without locks.
//
// Thread-safe: Post and ForEach may be called from any thread, also from a
// job. Workers are numbered 0..Workers()-1; the thread that calls ForEach
// joins in under the number Workers(). When no thread can be started, every
// job runs on the thread that posts it. The destructor runs the jobs still
// queued, then joins the workers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace api {

class workPool {
 public:
  // Starts up to threads workers, each calling start(worker) first.
  workPool(int threads, const std::function<void(int)>& start = {});
  ~workPool();
  workPool(const workPool&) = delete;
  workPool& operator=(const workPool&) = delete;

  int Workers() const { return static_cast<int>(threads_.size()); }

  using job = std::function<void(int worker)>;
  void Post(job j, bool urgent);

  // Runs each(k, worker) for every k below n, spread over the caller and the
  // workers (as urgent jobs); returns when all are done.
  void ForEach(size_t n, const std::function<void(size_t, int)>& each);

 private:
  void work(int worker);

  std::mutex mu_;
  std::condition_variable wake_;
  std::deque<job> urgent_, normal_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace api
