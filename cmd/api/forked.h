// The import and export phase spread over worker processes. Contexts whose
// GOOS and GOARCH differ never share a checked package (every tag key holds
// both), so the contexts are grouped by that pair and each group is handed,
// whole and in list order, to one forked worker. The workers send back their
// features (and the aliases of their packages when asked), and the directory
// tags each of them recorded; the parent merges the features of all contexts.
//
// The result is the one the sequential phase would give, or nothing: when any
// context fails, a worker dies, or a directory's tags as first recorded in a
// worker differ from those the first context of the whole list recorded (so
// the worker may have keyed its packages differently), the caller must run the
// sequential phase instead, which then reports whatever it finds.
//
// REQUIRES: called from the main thread with no other thread running; the
// walkers are fresh (nothing imported yet).
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cmd/api/aliases.h"
#include "cmd/api/context.h"
#include "cmd/api/walker.h"
#include "platform/go/build/locator.h"

namespace api {

struct forkedResult {
  std::vector<std::string> features;  // merged, unsorted (as mergeFeatures gives)
  aliasMap aliases;                   // filled only when asked for
};

// The directories a context imports, found ahead of the import phase with
// the package locator alone: a breadth-first walk from the packages named
// over the imports of their files (every one of which the type checker
// imports), each directory with the tags its scan reports, and every scan
// made. ok is false when the walk met anything but a package without
// buildable files (the import phase proper then reports it).
struct contextScan {
  bool ok = false;
  std::vector<std::pair<std::string, std::vector<std::string>>> dirs;
  std::vector<std::tuple<std::string, base::Status, go::build::Package>> scans;
};

// The walk for w (which has its listing) from names. Safe to run for
// several walkers at once.
contextScan scanContext(const Walker& w, const std::vector<std::string>& names);

// Parses (into the process-wide cache) the files of every package the scan
// found, in each package's file order. Parse errors are left for the import
// phase to find. Main thread only.
void parseAhead(const contextScan& scan);

// Runs the phase for every walker on at most maxWorkers processes. names:
// the packages of every walker, or empty for each walker's std list. scans:
// scanContext of each walker, in list order (consumed).
std::optional<forkedResult> runForked(const std::vector<BuildContext>& contexts,
                                      std::vector<std::unique_ptr<Walker>>& walkers,
                                      const std::vector<std::string>& names, bool wantAliases,
                                      int maxWorkers, std::vector<contextScan>& scans);

}  // namespace api
