// The import and export phase of a run: every walker imports and exports its
// packages, and the features of all contexts are merged into one list.
//
// Contexts whose GOOS and GOARCH differ never share a checked package (every
// tag key holds both), so the contexts are grouped by that pair; the walkers
// of a group share one packageCache (walker.h) and run one after the other,
// in list order, on one thread. The groups are spread over as many threads as
// the process may use processors (base::UsableProcessors), heaviest first, each
// thread taking the next group when it is done with one. The threads share
// only what is read-only by then: the run's sourceSet, the listings and the
// contexts. The result is the one of running every walker in list order on
// one thread: a walker's imports depend only on its own group's packages and
// on the directory tags recorded ahead in list order, and the merge and the
// choice of the failure to report follow the list order.
//
// REQUIRES: every walker has adopted its scan ahead (sourceSet::Adopt) and has
// imported nothing yet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cmd/api/aliases.h"
#include "cmd/api/context.h"
#include "cmd/api/walker.h"
#include "platform/base/status.h"

namespace api {

struct phaseResult {
  // Merged (as mergeFeatures gives), unsorted; empty on failure.
  std::vector<std::string> features;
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

// Runs the phase for every walker (walkers[i] is the walker of contexts[i]).
// names: the packages of every walker, or empty for each walker's std list.
phaseResult runExportPhase(const std::vector<BuildContext>& contexts,
                           std::vector<std::unique_ptr<Walker>>& walkers,
                           const std::vector<std::string>& names, bool wantAliases);

}  // namespace api
