#include "cmd/api/export_phase.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <queue>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "cmd/api/features.h"
#include "cmd/api/merge.h"

namespace api {
namespace {

// The distinct features of one group, sorted by bytes, each with the
// contexts (ascending) that emitted it. The texts view the walkers' sets.
struct groupFeatures {
  std::vector<std::string_view> texts;
  std::vector<std::vector<uint32_t>> contexts;
};

// glibc gives each thread a heap of its own and grows it by the pages each
// allocation needs, every step an mprotect that takes the address-space lock
// for writing, so a dozen threads that allocate millions of small strings
// queue behind each other there (one full run made some 40000 such calls).
// Allocating about 30 MB in blocks below the mmap threshold and freeing them
// grows the calling thread's heap in a few hundred steps; glibc keeps the
// pages writable after the free, so later growth up to that size needs no
// further call. Only address space is kept: the freed pages are returned.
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
  groupFeatures features;
  // The first context of the group that failed (then the group stopped),
  // with its failure; contexts.size() when none did.
  size_t failedAt = 0;
  base::Status failure;
};

// The body of one group's thread: the contexts of group in order. Writes only
// its walkers, out, and the slots of aliasesOf and traces of its contexts.
void runGroup(std::vector<std::unique_ptr<Walker>>& walkers, const std::vector<uint32_t>& group,
              const std::vector<std::string>& names, bool wantAliases,
              std::vector<aliasMap>& aliasesOf, std::vector<std::vector<std::string>>& traces,
              groupOutcome& out) {
  out.failedAt = walkers.size();
  reserveThreadHeap();
  std::unordered_map<std::string_view, uint32_t> slot;
  std::vector<std::string_view> texts;
  std::vector<std::vector<uint32_t>> emittedIn;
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
    slot.reserve(slot.size() + w.features.size());
    for (const std::string& f : w.features) {
      auto [it, fresh] = slot.emplace(f, static_cast<uint32_t>(texts.size()));
      if (fresh) {
        texts.push_back(f);
        emittedIn.emplace_back();
      }
      emittedIn[it->second].push_back(i);
    }
    if (wantAliases) collectAliases(w, aliasesOf[i]);
  }
  std::vector<uint32_t> order(texts.size());
  for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return texts[a] < texts[b]; });
  out.features.texts.reserve(order.size());
  out.features.contexts.reserve(order.size());
  for (uint32_t k : order) {
    out.features.texts.push_back(texts[k]);
    out.features.contexts.push_back(std::move(emittedIn[k]));
  }
}

// The merged list of the groups' sorted lists (see mergeFeatures).
std::vector<std::string> mergeGroups(const std::vector<BuildContext>& contexts,
                                     const std::vector<groupOutcome>& groups) {
  // Context names by id, in list order; ctxName[i] is the id of context i.
  std::vector<std::string> nameOf;
  std::vector<uint32_t> ctxName(contexts.size());
  for (size_t i = 0; i < contexts.size(); ++i) {
    std::string n = contextName(contexts[i]);
    auto it = std::find(nameOf.begin(), nameOf.end(), n);
    ctxName[i] = static_cast<uint32_t>(it - nameOf.begin());
    if (it == nameOf.end()) nameOf.push_back(std::move(n));
  }

  std::vector<std::string> out;
  using cursor = std::pair<std::string_view, size_t>;  // feature, group
  auto later = [](const cursor& a, const cursor& b) { return a.first > b.first; };
  std::priority_queue<cursor, std::vector<cursor>, decltype(later)> heap(later);
  std::vector<size_t> pos(groups.size(), 0);
  for (size_t g = 0; g < groups.size(); ++g) {
    if (!groups[g].features.texts.empty()) heap.emplace(groups[g].features.texts[0], g);
  }
  std::vector<uint32_t> ctxs, ids;
  while (!heap.empty()) {
    std::string_view f = heap.top().first;
    ctxs.clear();
    while (!heap.empty() && heap.top().first == f) {
      size_t g = heap.top().second;
      heap.pop();
      const groupFeatures& gf = groups[g].features;
      ctxs.insert(ctxs.end(), gf.contexts[pos[g]].begin(), gf.contexts[pos[g]].end());
      if (++pos[g] < gf.texts.size()) heap.emplace(gf.texts[pos[g]], g);
    }
    std::sort(ctxs.begin(), ctxs.end());
    ids.clear();
    for (uint32_t c : ctxs) {
      if (std::find(ids.begin(), ids.end(), ctxName[c]) == ids.end()) ids.push_back(ctxName[c]);
    }
    if (ids.size() == contexts.size()) {
      out.emplace_back(f);
      continue;
    }
    std::string fs(f);
    for (uint32_t id : ids) out.push_back(withContext(fs, nameOf[id]));
  }
  return out;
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

  std::vector<groupOutcome> outcomes(groups.size());
  std::vector<aliasMap> aliasesOf(contexts.size());
  std::vector<std::vector<std::string>> traces(contexts.size());
  std::vector<std::thread> threads;
  threads.reserve(groups.size());
  base::Status startFailure;
  for (size_t g = 0; g < groups.size(); ++g) {
    try {
      threads.emplace_back(runGroup, std::ref(walkers), std::cref(groups[g]), std::cref(names),
                           wantAliases, std::ref(aliasesOf), std::ref(traces),
                           std::ref(outcomes[g]));
    } catch (const std::system_error& e) {
      startFailure = base::Status::Error(std::string("cannot start a thread: ") + e.what());
      break;
    }
  }
  for (std::thread& t : threads) t.join();
  if (!startFailure.ok()) {
    result.failure = std::move(startFailure);
    return result;
  }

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

  result.features = mergeGroups(contexts, outcomes);
  for (const aliasMap& m : aliasesOf) {
    for (const auto& [k, v] : m) result.aliases.emplace(k, v);
  }
  return result;
}

}  // namespace api
