// The import and export phase of a run over every context, on a pool of
// threads, and the merge of their features (export_phase.h).
#include "cmd/api/export_phase.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "cmd/api/features.h"
#include "cmd/api/listing.h"
#include "cmd/api/merge.h"
#include "cmd/api/work_pool.h"
#include "platform/base/threads.h"

namespace api {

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

// A group of walkers and what its walkers have gathered so far. Only the job
// running the group touches it, except next and running, which the phase's
// lock guards.
struct exportPhase::group {
  std::vector<uint32_t> members;
  size_t next = 0;       // members[next] runs next
  bool started = false;  // it holds checked packages, or is done
  bool waiting = false;  // in the queue of groups waiting to start
  bool running = false;  // a job of the pool has the group
  // The packages exported, in the order first met, each with the contexts
  // that exported it: a package shared by several contexts is gathered once.
  std::vector<sharedList> lists;
  std::unordered_map<const exportedPackage*, size_t> listOf;
  std::deque<std::string> prefixes;  // what the lists' prefixes view
  bool loose = false;                // some feature emitted outside a package's export
  // The first context of the group that failed (then the group stopped),
  // with its failure; contexts.size() when none did.
  size_t failedAt = 0;
  base::Status failure;
};

namespace {

// The most groups that hold checked packages at a time: each takes some 20 MB
// of types while its walkers run, and the source trees all groups share about
// 100 MB, so that with the default contexts (15 groups) the run stays within
// about 300 MB. The groups that wait start as others finish, in list order.
constexpr size_t liveGroups() { return 8; }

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

exportPhase::exportPhase(const std::vector<BuildContext>& contexts,
                         std::vector<std::unique_ptr<Walker>>& walkers,
                         const std::vector<std::string>& names, bool wantAliases, workPool& pool)
    : contexts_(contexts),
      walkers_(walkers),
      names_(names),
      wantAliases_(wantAliases),
      pool_(pool),
      groupOf_(contexts.size()),
      aliasesOf_(contexts.size()),
      traces_(contexts.size()),
      ready_(contexts.size(), false),
      maxLive_(liveGroups()),
      processors_(static_cast<size_t>(std::max(1, pool.Workers()))),
      outstanding_(contexts.size()) {
  for (std::vector<uint32_t>& members : groupContexts(contexts)) {
    auto g = std::make_unique<group>();
    g->members = std::move(members);
    g->failedAt = contexts.size();
    for (uint32_t i : g->members) groupOf_[i] = groups_.size();
    groups_.push_back(std::move(g));
  }
}

exportPhase::~exportPhase() {
  // The jobs view this phase: none may outlive it.
  std::unique_lock<std::mutex> lock(mu_);
  allDone_.wait(lock, [&] {
    for (const auto& g : groups_) {
      if (g->running) return false;
    }
    return true;
  });
}

// Whether a waiting group may start now: it needs room among the groups
// that hold checked packages, and a processor the listings still to come
// leave free (they take one each, up to every processor: with all of them
// taken, checking alongside only slows both).
bool exportPhase::mayStart() const {
  if (live_ >= maxLive_) return false;
  if (outstanding_ == 0) return true;
  size_t listing = std::min(outstanding_, processors_);
  return busy_ + listing < processors_;
}

std::vector<size_t> exportPhase::startWaiting() {
  std::vector<size_t> start;
  while (!waiting_.empty() && mayStart()) {
    size_t g = waiting_.front();
    waiting_.pop_front();
    group& gr = *groups_[g];
    gr.waiting = false;
    gr.started = gr.running = true;
    ++live_;
    ++busy_;
    start.push_back(g);
  }
  return start;
}

void exportPhase::post(const std::vector<size_t>& groups) {
  for (size_t g : groups) pool_.Post([this, g](int) { runGroup(g); }, false);
}

void exportPhase::Ready(size_t i) {
  size_t g = groupOf_[i];
  std::vector<size_t> start;
  {
    std::lock_guard<std::mutex> lock(mu_);
    ready_[i] = true;
    --outstanding_;
    group& gr = *groups_[g];
    if (!gr.started) {
      // It starts with what is ready by then.
      if (!gr.waiting) {
        gr.waiting = true;
        waiting_.push_back(g);
      }
    } else if (!gr.running && gr.next < gr.members.size() && gr.members[gr.next] == i) {
      gr.running = true;
      ++busy_;
      start.push_back(g);
    }
    std::vector<size_t> more = startWaiting();
    start.insert(start.end(), more.begin(), more.end());
  }
  post(start);
}

// Runs the group's walkers that are ready, in order; the last one done
// gathers the group's features.
void exportPhase::runGroup(size_t g) {
  group& gr = *groups_[g];
  for (;;) {
    uint32_t i;
    std::vector<size_t> start;  // when pausing: the groups that may start then
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (gr.next >= gr.members.size()) break;
      if (!ready_[gr.members[gr.next]]) {
        // Ready starts it again when its next walker is.
        gr.running = false;
        --busy_;
        start = startWaiting();
        allDone_.notify_all();
        i = static_cast<uint32_t>(contexts_.size());
      } else {
        i = gr.members[gr.next];
      }
    }
    if (i == contexts_.size()) {
      // With none to start, the phase may be gone once the lock is released.
      if (!start.empty()) post(start);
      return;
    }
    bool stop = false;
    if (walkers_[i] == nullptr) {
      stop = true;  // never made: the run fails with that context's listing
    } else {
      Walker& w = *walkers_[i];
      if (verbose()) w.trace = &traces_[i];
      w.cache = walkers_[gr.members.front()]->cache;
      base::Status s = exportAll(w, names_);
      w.trace = nullptr;
      if (!s.ok()) {
        gr.failedAt = i;
        gr.failure = std::move(s);
        stop = true;
      } else {
        for (const exportedPackage* e : w.exports) {
          auto [it, fresh] = gr.listOf.emplace(e, gr.lists.size());
          if (fresh) {
            sharedList& l = gr.lists.emplace_back();
            l.prefix = gr.prefixes.emplace_back("pkg " + std::string(e->pkg->path) + ", ");
            l.lines = &e->features;
          }
          gr.lists[it->second].contexts.push_back(i);
        }
        if (!w.features.empty()) gr.loose = true;
        if (wantAliases_) collectAliases(w, aliasesOf_[i]);
      }
    }
    std::lock_guard<std::mutex> lock(mu_);
    gr.next = stop ? gr.members.size() : gr.next + 1;
    if (stop) gr.lists.clear();
  }

  // Nothing reads the group's packages from here on (their features and
  // aliases are out, the lists' prefixes are copies), and other groups never
  // share them: their memory goes back for the next group this thread takes.
  if (gr.failedAt == contexts_.size() && !gr.lists.empty() && !gr.loose)
    walkers_[gr.members.front()]->cache->ReleasePackages();
  std::vector<size_t> start;  // the groups that waited for room, if any
  {
    std::lock_guard<std::mutex> lock(mu_);
    gr.running = false;
    --busy_;
    ++groupsDone_;
    --live_;
    start = startWaiting();
    allDone_.notify_all();
  }
  // With none to start, the phase may be gone once the lock is released.
  if (!start.empty()) post(start);
}

// The group's distinct features, sorted, with the contexts that emitted them.
sortedFeatures exportPhase::groupFeatures(const group& gr) const {
  if (!gr.loose) return mergeSharedLists(gr.lists);
  featureTable table;
  for (uint32_t i : gr.members) {
    if (walkers_[i] == nullptr) continue;
    for (const std::string& f : walkers_[i]->features) table.Add(i, f);
  }
  for (const sharedList& l : gr.lists) {
    for (const std::string& f : *l.lines) {
      for (uint32_t c : l.contexts) table.Add(c, f);
    }
  }
  return table.TakeSorted();
}

phaseResult exportPhase::Finish() {
  {
    std::unique_lock<std::mutex> lock(mu_);
    allDone_.wait(lock, [&] { return groupsDone_ == groups_.size(); });
  }
  phaseResult result;
  size_t firstFailed = contexts_.size();
  for (const auto& g : groups_) {
    if (g->failedAt < firstFailed) {
      firstFailed = g->failedAt;
      result.failure = g->failure;
    }
  }
  for (size_t i = 0; i < contexts_.size() && i <= firstFailed; ++i) {
    for (std::string& line : traces_[i]) result.trace.push_back(std::move(line));
  }
  if (!result.failure.ok()) return result;

  std::vector<std::string> contextNames;
  contextNames.reserve(contexts_.size());
  for (const BuildContext& c : contexts_) contextNames.push_back(contextName(c));
  bool loose = false;
  std::vector<const sharedList*> all;
  for (const auto& g : groups_) {
    loose = loose || g->loose;
    for (const sharedList& l : g->lists) all.push_back(&l);
  }
  if (loose || !mergePackages(contextNames, all, &pool_, result.features)) {
    std::vector<sortedFeatures> lists;
    lists.reserve(groups_.size());
    for (const auto& g : groups_) lists.push_back(groupFeatures(*g));
    std::vector<std::string> merged = mergeFeatures(contextNames, lists);
    std::deque<std::string>& part = result.features.parts.emplace_back();
    for (std::string& f : merged) result.features.lines.push_back(part.emplace_back(std::move(f)));
  }
  for (const aliasMap& m : aliasesOf_) {
    for (const auto& [k, v] : m) result.aliases.emplace(k, v);
  }
  return result;
}

phaseResult runExportPhase(const std::vector<BuildContext>& contexts,
                           std::vector<std::unique_ptr<Walker>>& walkers,
                           const std::vector<std::string>& names, bool wantAliases) {
  workPool pool(base::UsableProcessors(), [](int) { reserveThreadHeap(); });
  exportPhase phase(contexts, walkers, names, wantAliases, pool);
  for (size_t i = 0; i < contexts.size(); ++i) phase.Ready(i);
  return phase.Finish();
}

}  // namespace api
