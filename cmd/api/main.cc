// api: computes the exported API of the standard packages for a list of build
// contexts, merges the contexts, and prints the features or compares them with
// recorded API files.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cmd/api/aliases.h"
#include "cmd/api/apifile.h"
#include "cmd/api/compare.h"
#include "cmd/api/context.h"
#include "cmd/api/export_phase.h"
#include "cmd/api/features.h"
#include "cmd/api/listing.h"
#include "cmd/api/walker.h"
#include "cmd/api/work_pool.h"
#include "platform/base/flag.h"
#include "platform/base/log.h"
#include "platform/base/output.h"
#include "platform/base/path.h"
#include "platform/base/quote.h"
#include "platform/base/threads.h"
#include "platform/go/build/context.h"
#include "platform/go/build/locator.h"

#ifndef API_RELEASE
#define API_RELEASE "devel"
#endif

namespace api {

// What a run parses, and the features it finds, are referenced until the
// process ends and never freed (freeing them would only cost time; each
// group's checked packages go when the group is done). These keep it reachable, so
// that a leak checker sees it is kept on purpose; they have external linkage
// so that the stores into them are not optimised away.
sourceSet* runSources = nullptr;
std::vector<std::unique_ptr<Walker>>* runWalkers = nullptr;
phaseResult* runResult = nullptr;

namespace {

constexpr const char* releaseString = API_RELEASE;

bool contains(std::string_view s, std::string_view sub) {
  return s.find(sub) != std::string_view::npos;
}

// Ends the run for a failure: fatal errors as one log line and status 1,
// broken invariants with their message alone and status 2.
[[noreturn]] void fail(const base::Status& s) {
  if (s.code() == ErrInternal) {
    std::fflush(stdout);
    std::string line = s.message() + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(2);
  }
  if (s.code() == ErrInternalLogged) {
    base::StdLog().Print(s.message());
    std::_Exit(2);
  }
  base::StdLog().Fatal(s.message());
}

// Writes text to standard output through a 4096-byte buffer; a failed write
// ends the run as a fatal error.
void writeBuffered(const std::string& text) {
  base::Output bw;
  base::Status st = bw.Write(text);
  if (st.ok()) st = bw.Flush();
  if (!st.ok()) fail(st);
}

int run(int argc, char** argv) {
  base::FlagSet flags(argc > 0 ? argv[0] : "api");
  std::string checkFile, exceptFile, nextFile, forceCtx;
  bool allowNew = true, verboseFlag = false;
  flags.StringVar(&checkFile, "c", "", "optional comma-separated filename(s) to check API against");
  flags.BoolVar(&allowNew, "allow_new", true, "allow API additions");
  flags.StringVar(&exceptFile, "except", "",
                  "optional filename of packages that are allowed to change without triggering a "
                  "failure in the "
                  "tool");
  flags.StringVar(
      &nextFile, "next", "",
      "optional filename of tentative upcoming API features for the next release. This file can be "
      "lazily maintained. It only affects the delta warnings from the -c file printed on success.");
  flags.BoolVar(&verboseFlag, "v", false, "verbose debugging");
  flags.StringVar(
      &forceCtx, "contexts", "",
      "optional comma-separated list of <goos>-<goarch>[-cgo] to override default contexts.");
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (base::Status st = flags.Parse(args); !st.ok()) return base::ParseExitStatus(st);
  setVerbose(verboseFlag);

  std::string_view release = releaseString;
  if (!contains(release, "weekly") && !contains(release, "devel") && !nextFile.empty()) {
    std::string notice =
        "Go version is " + base::Quote(release) + ", ignoring -next " + nextFile + "\n";
    base::Status st = base::WriteStdout(notice);
    if (!st.ok()) fail(st);
    nextFile.clear();
  }

  std::vector<BuildContext> contexts = defaultContexts();
  if (!forceCtx.empty()) {
    base::Status s = setContexts(forceCtx, contexts);
    if (!s.ok()) fail(s);
  }
  // The source tree does not change during a run: every context scans the
  // same files, so their heads are read once.
  go::build::RememberFileHeads();
  const std::string compiler = go::build::DefaultContext().compiler;
  for (BuildContext& c : contexts) c.compiler = compiler;

  // Walkers, with their listings and their scans ahead, are made
  // concurrently; the first failure in list order ends the run once all
  // tasks are done.
  const std::string root = base::path::Join(installRoot(), "src");
  // Never freed, see above.
  runWalkers = new std::vector<std::unique_ptr<Walker>>(contexts.size());
  std::vector<std::unique_ptr<Walker>>& walkers = *runWalkers;
  std::vector<base::Status> failures(contexts.size());
  // Each scan, once made, for a context without cgo whose sibling with cgo
  // takes over what holds the same (cgoSibling); a sibling's scan is copied
  // when adopted, the others are moved.
  std::vector<contextScan> scans(contexts.size());
  std::vector<size_t> siblingOf(contexts.size());
  std::vector<bool> isSibling(contexts.size(), false);
  std::vector<std::promise<void>> scanned(contexts.size());
  std::vector<std::shared_future<void>> scanDone;
  for (size_t i = 0; i < contexts.size(); ++i) {
    siblingOf[i] = cgoSibling(contexts, i);
    if (siblingOf[i] < contexts.size()) isSibling[siblingOf[i]] = true;
    scanDone.push_back(scanned[i].get_future().share());
  }
  // The first context that waits for no sibling scans first: the locator
  // remembers the file heads it reads, and the others (most of whose
  // directories it reaches) wait for it instead of reading the same heads at
  // the same time. It waits for nobody, and siblings wait only for it, so no
  // task waits in a circle.
  size_t first = 0;
  while (first < contexts.size() && siblingOf[first] < contexts.size()) ++first;
  const std::vector<std::string> positional = flags.Args();
  // The parsed files and the checked packages are referenced until the
  // process ends, so neither they nor the walkers are ever freed.
  runSources = new sourceSet;
  sourceSet* sources = runSources;
  // The pool parses each context's new files and runs the groups of the
  // contexts adopted so far while later ones are still listed.
  workPool pool(base::UsableProcessors(), [](int) { reserveThreadHeap(); });
  exportPhase phase(contexts, walkers, positional, !checkFile.empty(), pool);
  {
    std::vector<std::thread> tasks;
    tasks.reserve(contexts.size());
    for (size_t i = 0; i < contexts.size(); ++i) {
      tasks.emplace_back([&, i] {
        base::Result<std::unique_ptr<Walker>> w = NewWalker(&contexts[i], root, i);
        if (w.ok()) {
          walkers[i] = std::move(w).value();
          const contextScan* sibling = nullptr;
          if (size_t s = siblingOf[i]; s < contexts.size()) {
            scanDone[s].wait();
            if (failures[s].ok()) sibling = &scans[s];
          } else if (first < contexts.size() && i != first) {
            scanDone[first].wait();
          }
          scans[i] = scanAhead(
              *walkers[i], positional.empty() ? walkers[i]->stdPackages() : positional, sibling);
        } else {
          failures[i] = w.status();
        }
        scanned[i].set_value();
      });
    }
    // While later tasks run, the files of each finished one are parsed, and
    // the tags of its directories recorded, in list order; then its group
    // may import and export it.
    for (size_t i = 0; i < tasks.size(); ++i) {
      tasks[i].join();
      if (failures[i].ok()) {
        // A sibling's scan may still be read by the task it helps.
        sources->Adopt(isSibling[i] ? contextScan(scans[i]) : std::move(scans[i]), *walkers[i],
                       &pool);
      }
      phase.Ready(i);
    }
  }
  for (const base::Status& s : failures) {
    if (!s.ok()) fail(s);
  }

  // With -c the aliases are wanted too: recorded features may name a type
  // through an alias of its old home. The -v traces come first, then a
  // failure ends the run.
  runResult = new phaseResult(phase.Finish());  // never freed, see above
  phaseResult& result = *runResult;
  for (const std::string& line : result.trace) base::StdLog().Print(line);
  if (!result.failure.ok()) fail(result.failure);
  std::vector<std::string_view>& lines = result.features.lines;
  aliasMap aliases = std::move(result.aliases);

  if (checkFile.empty()) {
    // The merge nearly always gives them sorted already.
    if (!std::is_sorted(lines.begin(), lines.end())) std::sort(lines.begin(), lines.end());
    // Through a 64 KiB buffer: a write(2) per 64 KiB of output.
    base::Output bw(1, size_t{64} << 10);
    for (std::string_view f : lines) {
      bw.Put(f);
      bw.Put("\n");
    }
    if (base::Status st = bw.Flush(); !st.ok()) fail(st);
    return 0;
  }
  std::vector<std::string> features(lines.begin(), lines.end());

  base::Result<std::vector<std::string>> required = filesFeatures(checkFile);
  if (!required.ok()) fail(required.status());
  base::Result<std::vector<std::string>> optional = fileFeatures(nextFile);
  if (!optional.ok()) fail(optional.status());
  base::Result<std::vector<std::string>> exception = fileFeatures(exceptFile);
  if (!exception.ok()) fail(exception.status());
  resolveAliases(*required, aliases);
  resolveAliases(*optional, aliases);
  resolveAliases(*exception, aliases);
  std::string out;
  bool ok = compareAPI(out, std::move(features), std::move(required).value(), *optional, *exception,
                       allowNew && contains(release, "devel"));
  writeBuffered(out);
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace api

int main(int argc, char** argv) {
  base::ReserveStandardFds();
#ifdef __GLIBC__
  // The groups' types come and go in blocks of up to a few MiB. glibc would
  // serve such blocks from its heaps once one was freed (it raises its mmap
  // threshold to the largest block freed), where freed blocks stay resident
  // for the life of the process; mapped, they go back to the system when the
  // group is done.
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
#endif
  return api::run(argc, argv);
}
