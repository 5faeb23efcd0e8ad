// The import and export phase of a run over every context, on a pool of
// threads, and the merge of their features (export_phase.h).
#include "cmd/api/export_phase.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <map>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "cmd/api/features.h"
#include "cmd/api/listing.h"
#include "cmd/api/merge.h"
#include "platform/base/threads.h"

namespace api {
namespace {

// glibc gives each thread a heap of its own and grows it by the pages each
// allocation needs, every step an mprotect that takes the address-space lock
// for writing, so threads that allocate millions of small strings at once
// queue behind each other there (a full run made some 40000 such calls).
// Allocating about 30 MB in blocks below the mmap threshold and freeing them
// grows the calling thread's heap in a few hundred steps; glibc keeps the
// pages writable after the free, so later growth up to that size needs no
// further call (unless overcommit is off). Only address space is kept: the
// freed pages are returned to the system.
void reserveThreadHeap() {
  constexpr size_t blockSize = 120 << 10;
  constexpr int blocks = 256;
  std::vector<void*> held;
  held.reserve(blocks);
  for (int k = 0; k < blocks; ++k) held.push_back(std::malloc(blockSize));
  for (void* b : held) std::free(b);
}

// What one group's thread leaves behind.
struct groupOutcome {
  sortedFeatures features;
  // The first context of the group that failed (then the group stopped),
  // with its failure; contexts.size() when none did.
  size_t failedAt = 0;
  base::Status failure;
};

// The work of one group, on the thread that took it: the contexts of group in
// order. Writes only their walkers, out, and their slots of aliasesOf and
// traces.
void runGroup(std::vector<std::unique_ptr<Walker>>& walkers, const std::vector<uint32_t>& group,
              const std::vector<std::string>& names, bool wantAliases,
              std::vector<aliasMap>& aliasesOf, std::vector<std::vector<std::string>>& traces,
              groupOutcome& out) {
  out.failedAt = walkers.size();
  // The packages exported, in the order first met, each with the contexts
  // that exported it: a package shared by several contexts is gathered once.
  std::vector<sharedList> lists;
  std::unordered_map<const exportedPackage*, size_t> listOf;
  std::deque<std::string> prefixes;  // what the lists' prefixes view
  bool loose = false;                // some feature emitted outside a package's export
  for (uint32_t i : group) {
    Walker& w = *walkers[i];
    if (verbose()) w.trace = &traces[i];
    base::Status s = exportAll(w, names);
    w.trace = nullptr;
    if (!s.ok()) {
      out.failedAt = i;
      out.failure = std::move(s);
      return;
    }
    for (const exportedPackage* e : w.exports) {
      auto [it, fresh] = listOf.emplace(e, lists.size());
      if (fresh) {
        sharedList& l = lists.emplace_back();
        l.prefix = prefixes.emplace_back("pkg " + std::string(e->pkg->path) + ", ");
        l.lines = &e->features;
      }
      lists[it->second].contexts.push_back(i);
    }
    if (!w.features.empty()) loose = true;
    if (wantAliases) collectAliases(w, aliasesOf[i]);
  }
  if (loose) {
    featureTable table;
    for (uint32_t i : group) {
      for (const std::string& f : walkers[i]->features) table.Add(i, f);
    }
    for (const sharedList& l : lists) {
      for (const std::string& f : *l.lines) {
        for (uint32_t c : l.contexts) table.Add(c, f);
      }
    }
    out.features = table.TakeSorted();
    return;
  }
  out.features = mergeSharedLists(lists);
  // Nothing reads the group's packages from here on (their features and
  // aliases are out), and other groups never share them: their memory goes
  // back for the next group this thread takes.
  walkers[group.front()]->cache->ReleasePackages();
}

}  // namespace

std::vector<std::vector<uint32_t>> groupContexts(const std::vector<BuildContext>& contexts) {
  std::vector<std::vector<uint32_t>> groups;
  std::map<std::pair<std::string, std::string>, size_t> byPair;
  for (uint32_t i = 0; i < contexts.size(); ++i) {
    std::string a = contexts[i].goos, b = contexts[i].goarch;
    if (b < a) std::swap(a, b);
    auto [it, fresh] = byPair.emplace(std::make_pair(a, b), groups.size());
    if (fresh) groups.emplace_back();
    groups[it->second].push_back(i);
  }
  return groups;
}

phaseResult runExportPhase(const std::vector<BuildContext>& contexts,
                           std::vector<std::unique_ptr<Walker>>& walkers,
                           const std::vector<std::string>& names, bool wantAliases) {
  phaseResult result;
  const std::vector<std::vector<uint32_t>> groups = groupContexts(contexts);
  for (const std::vector<uint32_t>& group : groups) {
    auto shared = std::make_shared<packageCache>();
    for (uint32_t i : group) walkers[i]->cache = shared;
  }

  // Heaviest groups first: the first context of a group checks every
  // package, the others mostly reuse them.
  std::vector<size_t> order(groups.size());
  for (size_t g = 0; g < order.size(); ++g) order[g] = g;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return groups[a].size() > groups[b].size(); });

  std::vector<groupOutcome> outcomes(groups.size());
  std::vector<aliasMap> aliasesOf(contexts.size());
  std::vector<std::vector<std::string>> traces(contexts.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    reserveThreadHeap();
    for (size_t k = next++; k < order.size(); k = next++) {
      size_t g = order[k];
      runGroup(walkers, groups[g], names, wantAliases, aliasesOf, traces, outcomes[g]);
    }
  };
  const size_t numThreads = std::min(groups.size(), static_cast<size_t>(base::UsableProcessors()));
  // A thread that cannot start leaves its share to the others (every thread
  // takes groups until none is left); with none at all, this one does it.
  std::vector<std::thread> threads;
  threads.reserve(numThreads);
  for (size_t t = 0; t < numThreads; ++t) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  if (threads.empty()) work();
  for (std::thread& t : threads) t.join();

  size_t firstFailed = contexts.size();
  for (const groupOutcome& o : outcomes) {
    if (o.failedAt < firstFailed) {
      firstFailed = o.failedAt;
      result.failure = o.failure;
    }
  }
  for (size_t i = 0; i < contexts.size() && i <= firstFailed; ++i) {
    for (std::string& line : traces[i]) result.trace.push_back(std::move(line));
  }
  if (!result.failure.ok()) return result;

  std::vector<std::string> contextNames;
  contextNames.reserve(contexts.size());
  for (const BuildContext& c : contexts) contextNames.push_back(contextName(c));
  std::vector<sortedFeatures> lists;
  lists.reserve(outcomes.size());
  for (groupOutcome& o : outcomes) lists.push_back(std::move(o.features));
  result.features = mergeFeatures(contextNames, lists);
  for (const aliasMap& m : aliasesOf) {
    for (const auto& [k, v] : m) result.aliases.emplace(k, v);
  }
  return result;
}

}  // namespace api
