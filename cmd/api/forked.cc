#include "cmd/api/forked.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <queue>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "cmd/api/features.h"
#include "cmd/api/merge.h"
#include "platform/go/build/locator.h"

namespace api {
namespace {

// Exit status of a worker whose contexts did not all succeed.
constexpr int workerFailed = 3;

// --- the workers' report: length-prefixed fields in one buffer ---

void putU32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }

void putStr(std::string& out, std::string_view s) {
  putU32(out, static_cast<uint32_t>(s.size()));
  out.append(s);
}

// Reads the fields back; any overrun marks the report bad.
struct reader {
  std::string_view in;
  bool bad = false;
  uint32_t u32() {
    uint32_t v = 0;
    if (in.size() < sizeof v) {
      bad = true;
      in = {};
      return 0;
    }
    std::memcpy(&v, in.data(), sizeof v);
    in.remove_prefix(sizeof v);
    return v;
  }
  std::string_view str() {
    uint32_t n = u32();
    if (n > in.size()) {
      bad = true;
      in = {};
      return {};
    }
    std::string_view s = in.substr(0, n);
    in.remove_prefix(n);
    return s;
  }
};

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The body of one worker: the contexts ctx (ascending), then the report on fd.
[[noreturn]] void work(const std::vector<BuildContext>& contexts,
                       std::vector<std::unique_ptr<Walker>>& walkers,
                       const std::vector<std::string>& names, bool wantAliases,
                       const std::vector<uint32_t>& ctx, int fd, int doneFd) {
  // Distinct features (viewing the walkers' sets, which stay alive) with the
  // contexts that emitted each, in the order met.
  std::unordered_map<std::string_view, uint32_t> slot;
  std::vector<std::string_view> keys;
  std::vector<std::vector<uint32_t>> emittedIn;
  std::string out;
  std::string aliasPart;
  for (uint32_t i : ctx) {
    Walker& w = *walkers[i];
    if (!exportAll(w, names).ok()) ::_exit(workerFailed);
    slot.reserve(slot.size() + w.features.size());
    for (const std::string& f : w.features) {
      auto [it, fresh] = slot.emplace(f, static_cast<uint32_t>(keys.size()));
      if (fresh) {
        keys.push_back(f);
        emittedIn.emplace_back();
      }
      emittedIn[it->second].push_back(i);
    }
    if (wantAliases) {
      aliasMap m;
      collectAliases(w, m);
      putU32(aliasPart, i);
      putU32(aliasPart, static_cast<uint32_t>(m.size()));
      for (const auto& [k, v] : m) {
        putStr(aliasPart, k);
        putStr(aliasPart, v);
      }
    }
  }
  std::vector<uint32_t> order(keys.size());
  for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
  out.reserve(keys.size() * 80);
  putU32(out, static_cast<uint32_t>(keys.size()));
  for (uint32_t k : order) {
    putStr(out, keys[k]);
    putU32(out, static_cast<uint32_t>(emittedIn[k].size()));
    for (uint32_t c : emittedIn[k]) putU32(out, c);
  }
  putU32(out, wantAliases ? static_cast<uint32_t>(ctx.size()) : 0);
  out += aliasPart;
  const std::vector<pkgTagsRecord>& tags = pkgTagsRecords();
  putU32(out, static_cast<uint32_t>(tags.size()));
  for (const pkgTagsRecord& r : tags) {
    putStr(out, r.dir);
    putU32(out, static_cast<uint32_t>(r.context - contexts.data()));
    putU32(out, static_cast<uint32_t>(r.tags.size()));
    for (const std::string& t : r.tags) putStr(out, t);
  }
  if (!writeAll(fd, out)) ::_exit(workerFailed);
  // The parent may go on while this process is torn down.
  char done = 1;
  if (!writeAll(doneFd, std::string_view(&done, 1))) ::_exit(workerFailed);
  ::_exit(0);
}

// Contexts sharing GOOS and GOARCH (in either role), ascending, by group in
// order of first appearance.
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

// Groups spread over at most n workers: the first context of a group checks
// every package, the others mostly reuse them, so a group weighs about
// 3 + (size-1) units; each group goes to the least loaded worker, heaviest
// first.
std::vector<std::vector<uint32_t>> assign(const std::vector<std::vector<uint32_t>>& groups, int n) {
  size_t workers = std::min(groups.size(), static_cast<size_t>(std::max(n, 1)));
  std::vector<size_t> order(groups.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto weight = [&](size_t g) { return 3.0 + static_cast<double>(groups[g].size() - 1); };
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return weight(a) > weight(b); });
  std::vector<std::vector<uint32_t>> out(workers);
  std::vector<double> load(workers, 0);
  for (size_t g : order) {
    size_t w = std::min_element(load.begin(), load.end()) - load.begin();
    load[w] += weight(g);
    out[w].insert(out[w].end(), groups[g].begin(), groups[g].end());
  }
  for (std::vector<uint32_t>& w : out) std::sort(w.begin(), w.end());
  return out;
}

// Presets the tags of every directory as the first context (in list order)
// that scans it records them. False when some context cannot be walked.
bool presetTags(std::vector<std::unique_ptr<Walker>>& walkers, std::vector<contextScan>& results) {
  if (results.size() != walkers.size()) return false;
  for (const contextScan& r : results) {
    if (!r.ok) return false;
  }
  for (size_t i = 0; i < results.size(); ++i) {
    for (const auto& [dir, tags] : results[i].dirs) presetPkgTags(dir, tags);
    for (auto& [dir, st, pkg] : results[i].scans) {
      rememberScan(walkers[i]->context, dir, std::move(st), std::move(pkg));
    }
  }
  return true;
}

// The workers not yet waited for.
std::vector<pid_t>& workerPids() {
  static std::vector<pid_t> pids;
  return pids;
}

void reapWorkers() {
  for (pid_t pid : workerPids()) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  workerPids().clear();
}

struct mapping {
  void* data = MAP_FAILED;
  size_t size = 0;
  ~mapping() {
    if (data != MAP_FAILED) ::munmap(data, size);
  }
};

struct entry {
  std::string_view feature;
  std::vector<uint32_t> contexts;
};

// Forks the workers and merges their reports; nothing when any of them
// failed.
std::optional<forkedResult> merge(const std::vector<BuildContext>& contexts,
                                  std::vector<std::unique_ptr<Walker>>& walkers,
                                  const std::vector<std::string>& names, bool wantAliases,
                                  int maxWorkers) {
  std::vector<std::vector<uint32_t>> plan = assign(groupContexts(contexts), maxWorkers);
  std::vector<int> fds, doneFds;
  bool ok = true;
  for (const std::vector<uint32_t>& ctx : plan) {
    int fd = ::memfd_create("api-worker", MFD_CLOEXEC);
    int done[2];
    if (fd < 0 || ::pipe2(done, O_CLOEXEC) != 0) {
      if (fd >= 0) ::close(fd);
      ok = false;
      break;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
      ::close(fd);
      ::close(done[0]);
      ::close(done[1]);
      ok = false;
      break;
    }
    if (pid == 0) {
      ::close(done[0]);
      work(contexts, walkers, names, wantAliases, ctx, fd, done[1]);
    }
    ::close(done[1]);
    fds.push_back(fd);
    doneFds.push_back(done[0]);
    workerPids().push_back(pid);
  }
  // A worker that ends without saying it is done has failed.
  for (int d : doneFds) {
    char c = 0;
    ssize_t n;
    while ((n = ::read(d, &c, 1)) < 0 && errno == EINTR) {
    }
    if (n != 1) ok = false;
    ::close(d);
  }
  std::vector<mapping> maps(fds.size());
  for (size_t w = 0; w < fds.size(); ++w) {
    struct stat st;
    if (ok && ::fstat(fds[w], &st) == 0 && st.st_size > 0) {
      maps[w].size = static_cast<size_t>(st.st_size);
      maps[w].data = ::mmap(nullptr, maps[w].size, PROT_READ, MAP_PRIVATE, fds[w], 0);
      if (maps[w].data == MAP_FAILED) ok = false;
    } else {
      ok = false;
    }
    ::close(fds[w]);
  }
  if (!ok) return std::nullopt;

  // Decode every report.
  const uint32_t numContexts = static_cast<uint32_t>(contexts.size());
  std::vector<std::vector<entry>> lists(maps.size());
  std::vector<std::map<std::string, std::string, std::less<>>> aliasesOf(contexts.size());
  struct tagsSeen {
    uint32_t context;
    std::vector<std::string_view> tags;
  };
  std::vector<std::vector<std::pair<std::string_view, tagsSeen>>> tagRecords(maps.size());
  for (size_t w = 0; w < maps.size(); ++w) {
    reader r{std::string_view(static_cast<const char*>(maps[w].data), maps[w].size)};
    uint32_t n = r.u32();
    if (n > r.in.size()) return std::nullopt;
    lists[w].reserve(n);
    for (uint32_t k = 0; k < n && !r.bad; ++k) {
      entry e;
      e.feature = r.str();
      uint32_t m = r.u32();
      if (m > r.in.size()) return std::nullopt;
      for (uint32_t j = 0; j < m; ++j) {
        uint32_t c = r.u32();
        if (c >= numContexts) return std::nullopt;
        e.contexts.push_back(c);
      }
      lists[w].push_back(std::move(e));
    }
    uint32_t na = r.u32();
    for (uint32_t k = 0; k < na && !r.bad; ++k) {
      uint32_t c = r.u32();
      uint32_t m = r.u32();
      if (c >= numContexts || m > r.in.size()) return std::nullopt;
      for (uint32_t j = 0; j < m && !r.bad; ++j) {
        std::string_view key = r.str();
        std::string_view val = r.str();
        aliasesOf[c].emplace(std::string(key), std::string(val));
      }
    }
    uint32_t nt = r.u32();
    if (nt > r.in.size()) return std::nullopt;
    for (uint32_t k = 0; k < nt && !r.bad; ++k) {
      std::string_view dir = r.str();
      tagsSeen t;
      t.context = r.u32();
      uint32_t m = r.u32();
      if (t.context >= numContexts || m > r.in.size()) return std::nullopt;
      for (uint32_t j = 0; j < m; ++j) t.tags.push_back(r.str());
      tagRecords[w].emplace_back(dir, std::move(t));
    }
    if (r.bad || !r.in.empty()) return std::nullopt;
  }

  // Every directory's tags were preset; a worker that recorded any found a
  // directory the closure of its context missed.
  for (const auto& recs : tagRecords) {
    if (!recs.empty()) return std::nullopt;
  }

  // Context names by id, in list order; ctxName[i] is the id of context i.
  std::vector<std::string> nameOf;
  std::vector<uint32_t> ctxName(contexts.size());
  for (uint32_t i = 0; i < numContexts; ++i) {
    std::string n = contextName(contexts[i]);
    auto it = std::find(nameOf.begin(), nameOf.end(), n);
    ctxName[i] = static_cast<uint32_t>(it - nameOf.begin());
    if (it == nameOf.end()) nameOf.push_back(std::move(n));
  }

  // Merge the sorted lists of all workers.
  forkedResult result;
  using cursor = std::pair<std::string_view, size_t>;  // feature, worker
  auto later = [](const cursor& a, const cursor& b) { return a.first > b.first; };
  std::priority_queue<cursor, std::vector<cursor>, decltype(later)> heap(later);
  std::vector<size_t> pos(lists.size(), 0);
  for (size_t w = 0; w < lists.size(); ++w) {
    if (!lists[w].empty()) heap.emplace(lists[w][0].feature, w);
  }
  std::vector<uint32_t> ctxs, ids;
  while (!heap.empty()) {
    std::string_view f = heap.top().first;
    ctxs.clear();
    while (!heap.empty() && heap.top().first == f) {
      size_t w = heap.top().second;
      heap.pop();
      const entry& e = lists[w][pos[w]];
      ctxs.insert(ctxs.end(), e.contexts.begin(), e.contexts.end());
      if (++pos[w] < lists[w].size()) heap.emplace(lists[w][pos[w]].feature, w);
    }
    std::sort(ctxs.begin(), ctxs.end());
    ids.clear();
    for (uint32_t c : ctxs) {
      if (std::find(ids.begin(), ids.end(), ctxName[c]) == ids.end()) ids.push_back(ctxName[c]);
    }
    if (ids.size() == contexts.size()) {
      result.features.emplace_back(f);
      continue;
    }
    std::string fs(f);
    for (uint32_t id : ids) result.features.push_back(withContext(fs, nameOf[id]));
  }

  if (wantAliases) {
    for (const auto& m : aliasesOf) {
      for (const auto& [k, v] : m) result.aliases.emplace(k, v);
    }
  }
  return result;
}

}  // namespace

std::optional<forkedResult> runForked(const std::vector<BuildContext>& contexts,
                                      std::vector<std::unique_ptr<Walker>>& walkers,
                                      const std::vector<std::string>& names, bool wantAliases,
                                      int maxWorkers, std::vector<contextScan>& scans) {
  bool pre = presetTags(walkers, scans);
  if (!pre) {
    clearPkgTags();
    return std::nullopt;
  }
  std::optional<forkedResult> r = merge(contexts, walkers, names, wantAliases, maxWorkers);
  reapWorkers();
  // The sequential run that follows a failure records the tags itself.
  if (!r) clearPkgTags();
  return r;
}

contextScan scanContext(const Walker& w, const std::vector<std::string>& names) {
  contextScan out;
  out.ok = true;
  go::build::Context ctx = locatorContext(w.context);
  std::unordered_set<std::string> seenNames{"unsafe"}, seenDirs;
  std::deque<std::pair<std::string, std::string>> queue;  // path, from dir
  for (const std::string& n : names) queue.emplace_back(n, "");
  while (!queue.empty()) {
    auto [path, from] = std::move(queue.front());
    queue.pop_front();
    std::string name = path;
    if (w.listing) {
      if (auto m = w.listing->importMap.find(from); m != w.listing->importMap.end()) {
        if (auto to = m->second.find(name); to != m->second.end()) name = to->second;
      }
    }
    if (!seenNames.insert(name).second) continue;
    std::string dir;
    if (w.listing) {
      if (auto d = w.listing->importDir.find(name); d != w.listing->importDir.end()) dir = d->second;
    }
    if (dir.empty()) dir = joinPath(w.root, name);
    struct stat info;
    if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      out.ok = false;
      return out;
    }
    go::build::Package bp;
    base::Status scan = go::build::ImportDir(ctx, dir, 0, &bp);
    if (go::build::IsNoGoError(scan)) {
      out.scans.emplace_back(dir, std::move(scan), std::move(bp));
      continue;
    }
    if (!scan.ok()) {
      out.ok = false;
      return out;
    }
    if (seenDirs.insert(dir).second) out.dirs.emplace_back(dir, bp.allTags);
    for (const std::string& imp : bp.imports) {
      if (imp != "C") queue.emplace_back(imp, dir);
    }
    out.scans.emplace_back(dir, std::move(scan), std::move(bp));
  }
  return out;
}

void parseAhead(const contextScan& scan) {
  if (!scan.ok) return;
  for (const auto& [dir, status, pkg] : scan.scans) {
    if (!status.ok()) continue;
    for (const std::string& f : pkg.goFiles) (void)parseFile(dir, f);
    for (const std::string& f : pkg.cgoFiles) (void)parseFile(dir, f);
  }
}

}  // namespace api
