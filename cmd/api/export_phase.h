// The import and export phase of a run: every walker imports and exports its
// packages, and the features of all contexts are merged into one list.
//
// Contexts whose GOOS and GOARCH differ never share a checked package (every
// tag key holds both), so the contexts are grouped by that pair; the walkers
// of a group share one packageCache (walker.h) and run one after the other,
// in list order, on one thread. The groups are spread over as many threads as
// the pool has workers, each group starting as soon as its first walker has
// adopted its scan and going on as its later walkers do. The threads share
// only what is read-only or guarded: the run's sourceSet, the listings and
// the contexts. The result is the one of running every walker in list order on
// one thread: a walker's imports depend only on its own group's packages and
// on the directory tags recorded ahead in list order, and the merge and the
// choice of the failure to report follow the list order.
//
// REQUIRES: a walker handed to the phase has adopted its scan ahead
// (sourceSet::Adopt) and has imported nothing yet.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cmd/api/aliases.h"
#include "cmd/api/context.h"
#include "cmd/api/merge.h"
#include "cmd/api/walker.h"
#include "platform/base/status.h"

namespace api {

struct phaseResult {
  // Merged (the lines mergeFeatures gives), not always sorted; empty on
  // failure.
  mergedLines features;
  // The aliases of every walker's packages when asked for (collectAliases,
  // walkers in list order).
  aliasMap aliases;
  // The failure of the first context in list order that failed.
  base::Status failure;
  // With -v: the traces of every context in list order, up to the failing
  // one and as far as it got.
  std::vector<std::string> trace;
};

// The indices of contexts sharing GOOS and GOARCH (in either role), ascending,
// by group in order of first appearance.
std::vector<std::vector<uint32_t>> groupContexts(const std::vector<BuildContext>& contexts);

class workPool;

// The phase run while the walkers come in: each group starts on the pool as
// soon as its first walker is ready, and goes on with its next walker when
// that one is, so that the groups of early contexts are checked while later
// contexts are still being listed. A group starts only on a processor the
// listings still to come leave free (one each, up to all of them), and at
// most eight groups hold checked packages at a time (memory); the others
// wait their turn in list order.
class exportPhase {
 public:
  // names: the packages of every walker, or empty for each walker's std list.
  // walkers[i] is the walker of contexts[i]; all must outlive the phase.
  exportPhase(const std::vector<BuildContext>& contexts,
              std::vector<std::unique_ptr<Walker>>& walkers, const std::vector<std::string>& names,
              bool wantAliases, workPool& pool);
  ~exportPhase();
  exportPhase(const exportPhase&) = delete;
  exportPhase& operator=(const exportPhase&) = delete;

  // Walker i has adopted its scan, or failed to be made (walkers[i] null: its
  // group stops there, as the run fails). REQUIRES: called once for each i,
  // in list order, on one thread.
  void Ready(size_t i);
  // Waits for every group and merges. REQUIRES: Ready was called for every i.
  phaseResult Finish();

 private:
  struct group;
  void runGroup(size_t g);
  // Under mu_.
  bool mayStart() const;
  std::vector<size_t> startWaiting();
  // Not under mu_.
  void post(const std::vector<size_t>& groups);
  sortedFeatures groupFeatures(const group& gr) const;

  const std::vector<BuildContext>& contexts_;
  std::vector<std::unique_ptr<Walker>>& walkers_;
  const std::vector<std::string>& names_;
  const bool wantAliases_;
  workPool& pool_;
  std::vector<std::unique_ptr<group>> groups_;
  std::vector<size_t> groupOf_;
  std::vector<aliasMap> aliasesOf_;
  std::vector<std::vector<std::string>> traces_;
  std::mutex mu_;
  std::condition_variable allDone_;
  std::vector<bool> ready_;
  size_t groupsDone_ = 0;
  const size_t maxLive_;
  const size_t processors_;     // the pool's workers
  size_t outstanding_;          // contexts not ready yet
  size_t live_ = 0;             // groups started and not done
  size_t busy_ = 0;             // groups a job of the pool runs now
  std::deque<size_t> waiting_;  // groups ready to start, in order
};

// The phase for walkers made and adopted beforehand: every Ready, then Finish.
phaseResult runExportPhase(const std::vector<BuildContext>& contexts,
                           std::vector<std::unique_ptr<Walker>>& walkers,
                           const std::vector<std::string>& names, bool wantAliases);

// Gives the calling thread's heap room for the many small allocations of
// checking and exporting in a few steps (see export_phase.cc); for the
// threads that run groups.
void reserveThreadHeap();

}  // namespace api
