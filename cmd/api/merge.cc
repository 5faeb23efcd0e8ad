// Merges the features of several contexts into one sorted list (merge.h).
#include "cmd/api/merge.h"

#include <algorithm>
#include <atomic>
#include <queue>
#include <span>
#include <utility>

#include "cmd/api/work_pool.h"

namespace api {

void featureTable::Add(uint32_t context, const std::unordered_set<std::string>& features) {
  slot_.reserve(slot_.size() + features.size());
  for (const std::string& f : features) {
    auto [it, fresh] = slot_.emplace(f, static_cast<uint32_t>(texts_.size()));
    if (fresh) {
      texts_.push_back(f);
      contexts_.emplace_back();
    }
    contexts_[it->second].push_back(context);
  }
}

void featureTable::Add(uint32_t context, std::string_view f) {
  auto [it, fresh] = slot_.emplace(f, static_cast<uint32_t>(texts_.size()));
  if (fresh) {
    texts_.push_back(f);
    contexts_.emplace_back();
  }
  contexts_[it->second].push_back(context);
}

sortedFeatures mergeSharedLists(const std::vector<sharedList>& lists) {
  std::vector<uint32_t> order(lists.size());
  for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return lists[a].prefix < lists[b].prefix; });
  bool apart = true;  // no prefix begins another, and every line has its own
  for (size_t k = 0; apart && k < order.size(); ++k) {
    const sharedList& l = lists[order[k]];
    if (l.prefix.empty()) apart = false;
    if (k + 1 < order.size()) {
      std::string_view next = lists[order[k + 1]].prefix;
      if (next != l.prefix && next.starts_with(l.prefix)) apart = false;
    }
    for (const std::string& f : *l.lines) {
      if (!std::string_view(f).starts_with(l.prefix)) apart = false;
    }
  }
  if (!apart) {
    featureTable table;
    for (const sharedList& l : lists) {
      for (const std::string& f : *l.lines) {
        for (uint32_t c : l.contexts) table.Add(c, f);
      }
    }
    return table.TakeSorted();
  }

  sortedFeatures out;
  std::vector<std::pair<std::string_view, uint32_t>> lines;  // line, list
  for (size_t k = 0; k < order.size();) {
    size_t end = k + 1;
    while (end < order.size() && lists[order[end]].prefix == lists[order[k]].prefix) ++end;
    lines.clear();
    for (size_t j = k; j < end; ++j) {
      for (const std::string& f : *lists[order[j]].lines) lines.emplace_back(f, order[j]);
    }
    std::sort(lines.begin(), lines.end());
    for (size_t i = 0; i < lines.size();) {
      std::vector<uint32_t> ctxs = lists[lines[i].second].contexts;
      size_t same = i + 1;
      for (; same < lines.size() && lines[same].first == lines[i].first; ++same) {
        const std::vector<uint32_t>& more = lists[lines[same].second].contexts;
        ctxs.insert(ctxs.end(), more.begin(), more.end());
      }
      if (same > i + 1) std::sort(ctxs.begin(), ctxs.end());
      out.texts.push_back(lines[i].first);
      out.contexts.push_back(std::move(ctxs));
      i = same;
    }
    k = end;
  }
  return out;
}

sortedFeatures featureTable::TakeSorted() {
  std::vector<uint32_t> order(texts_.size());
  for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return texts_[a] < texts_[b]; });
  sortedFeatures out;
  out.texts.reserve(order.size());
  out.contexts.reserve(order.size());
  for (uint32_t k : order) {
    out.texts.push_back(texts_[k]);
    out.contexts.push_back(std::move(contexts_[k]));
  }
  slot_.clear();
  texts_.clear();
  contexts_.clear();
  return out;
}

std::string withContext(std::string_view f, const std::string& ctx) {
  size_t k = f.find(',');
  if (k == std::string_view::npos) k = f.size();
  std::string out;
  out.reserve(f.size() + ctx.size() + 3);
  out.append(f.substr(0, k));
  out += " (";
  out += ctx;
  out += ")";
  out.append(f.substr(k));
  return out;
}

namespace {

// The distinct context names of a run by id, in list order; idOf[i] is the
// id of context i, and byName the ids in the order their lines sort in.
struct contextNaming {
  explicit contextNaming(const std::vector<std::string>& contextNames) : idOf(contextNames.size()) {
    for (size_t i = 0; i < contextNames.size(); ++i) {
      auto it = std::find(nameOf.begin(), nameOf.end(), contextNames[i]);
      idOf[i] = static_cast<uint32_t>(it - nameOf.begin());
      if (it == nameOf.end()) nameOf.push_back(contextNames[i]);
    }
    byName.resize(nameOf.size());
    for (uint32_t k = 0; k < byName.size(); ++k) byName[k] = k;
    std::sort(byName.begin(), byName.end(),
              [&](uint32_t a, uint32_t b) { return nameOf[a] + ")" < nameOf[b] + ")"; });
  }
  // The distinct name ids of contexts (sorted), in that order.
  void ids(const std::vector<uint32_t>& contexts, std::vector<uint32_t>& out) const {
    out.clear();
    for (uint32_t c : contexts) {
      if (c >= idOf.size()) continue;
      if (std::find(out.begin(), out.end(), idOf[c]) == out.end()) out.push_back(idOf[c]);
    }
  }
  std::vector<std::string> nameOf;
  std::vector<uint32_t> idOf;
  std::vector<uint32_t> byName;
};

// The merged lines of one package from its lists (all of one prefix): the
// lines held in only some contexts by name, then those held in all.
void mergeOnePackage(const contextNaming& naming, size_t numContexts,
                     std::span<const sharedList* const> lists, std::vector<std::string_view>& lines,
                     std::deque<std::string>& made) {
  // Lists equal line for line are one (the same API emitted the same way in
  // several groups); the few left are sorted and merged.
  struct distinctList {
    const std::vector<std::string>* lines;
    std::vector<uint32_t> contexts;
    std::vector<std::string_view> sorted;
  };
  std::vector<distinctList> distinct;
  for (const sharedList* l : lists) {
    auto same = std::find_if(distinct.begin(), distinct.end(),
                             [&](const distinctList& d) { return *d.lines == *l->lines; });
    if (same == distinct.end()) {
      distinct.push_back({l->lines, l->contexts, {}});
    } else {
      same->contexts.insert(same->contexts.end(), l->contexts.begin(), l->contexts.end());
    }
  }
  for (distinctList& d : distinct) {
    d.sorted.assign(d.lines->begin(), d.lines->end());
    std::sort(d.sorted.begin(), d.sorted.end());
  }
  std::vector<std::vector<std::string_view>> named(naming.nameOf.size());
  std::vector<std::string_view> everywhere;
  std::vector<uint32_t> ids;
  auto place = [&](std::string_view line) {
    if (ids.size() == numContexts) {
      everywhere.push_back(line);
    } else {
      for (uint32_t id : ids) named[id].push_back(line);
    }
  };
  if (distinct.size() == 1) {
    std::sort(distinct[0].contexts.begin(), distinct[0].contexts.end());
    naming.ids(distinct[0].contexts, ids);
    if (ids.size() == numContexts) {
      lines.insert(lines.end(), distinct[0].sorted.begin(), distinct[0].sorted.end());
      return;
    }
    for (std::string_view line : distinct[0].sorted) place(line);
  } else {
    // A merge of the sorted lists: each distinct line once, with the
    // contexts of every list that holds it.
    using cursor = std::pair<std::string_view, uint32_t>;  // line, distinct list
    auto later = [](const cursor& a, const cursor& b) { return a > b; };
    std::priority_queue<cursor, std::vector<cursor>, decltype(later)> heap(later);
    std::vector<size_t> pos(distinct.size(), 0);
    for (uint32_t d = 0; d < distinct.size(); ++d) {
      if (!distinct[d].sorted.empty()) heap.emplace(distinct[d].sorted[0], d);
    }
    std::vector<uint32_t> ctxs;
    while (!heap.empty()) {
      std::string_view line = heap.top().first;
      ctxs.clear();
      while (!heap.empty() && heap.top().first == line) {
        uint32_t d = heap.top().second;
        heap.pop();
        ctxs.insert(ctxs.end(), distinct[d].contexts.begin(), distinct[d].contexts.end());
        if (++pos[d] < distinct[d].sorted.size()) heap.emplace(distinct[d].sorted[pos[d]], d);
      }
      std::sort(ctxs.begin(), ctxs.end());
      naming.ids(ctxs, ids);
      place(line);
    }
  }
  for (uint32_t id : naming.byName) {
    for (std::string_view line : named[id]) {
      lines.push_back(made.emplace_back(withContext(line, naming.nameOf[id])));
    }
  }
  lines.insert(lines.end(), everywhere.begin(), everywhere.end());
}

// "pkg PATH, " with no "," in PATH.
bool isPackagePrefix(std::string_view prefix) {
  return prefix.starts_with("pkg ") && prefix.ends_with(", ") &&
         prefix.find(',') == prefix.size() - 2;
}

}  // namespace

bool mergePackages(const std::vector<std::string>& contextNames,
                   const std::vector<const sharedList*>& lists, workPool* pool, mergedLines& out) {
  for (const sharedList* l : lists) {
    if (!isPackagePrefix(l->prefix)) return false;
  }
  std::vector<const sharedList*> order = lists;
  std::stable_sort(order.begin(), order.end(),
                   [](const sharedList* a, const sharedList* b) { return a->prefix < b->prefix; });
  std::vector<std::pair<size_t, size_t>> packages;  // [begin, end) in order
  for (size_t k = 0; k < order.size();) {
    size_t end = k + 1;
    while (end < order.size() && order[end]->prefix == order[k]->prefix) ++end;
    packages.emplace_back(k, end);
    k = end;
  }
  // The largest packages first, so that none is left to the end alone.
  std::vector<size_t> bySize(packages.size());
  std::vector<size_t> size(packages.size(), 0);
  for (size_t p = 0; p < packages.size(); ++p) {
    bySize[p] = p;
    for (size_t k = packages[p].first; k < packages[p].second; ++k)
      size[p] += order[k]->lines->size();
  }
  std::stable_sort(bySize.begin(), bySize.end(),
                   [&](size_t a, size_t b) { return size[a] > size[b]; });
  const contextNaming naming(contextNames);
  std::vector<std::vector<std::string_view>> lines(packages.size());
  std::vector<std::deque<std::string>> parts(packages.size());
  std::atomic<bool> outside{false};  // a line not of its list's prefix
  auto one = [&](size_t k, int) {
    size_t p = bySize[k];
    std::span<const sharedList* const> of(order.data() + packages[p].first,
                                          packages[p].second - packages[p].first);
    for (const sharedList* l : of) {
      for (const std::string& f : *l->lines) {
        if (!std::string_view(f).starts_with(l->prefix)) outside = true;
      }
    }
    if (!outside) mergeOnePackage(naming, contextNames.size(), of, lines[p], parts[p]);
  };
  if (pool != nullptr) {
    pool->ForEach(packages.size(), one);
  } else {
    for (size_t k = 0; k < packages.size(); ++k) one(k, 0);
  }
  if (outside) return false;
  size_t total = out.lines.size();
  for (const auto& l : lines) total += l.size();
  out.lines.reserve(total);
  for (const auto& l : lines) out.lines.insert(out.lines.end(), l.begin(), l.end());
  for (auto& part : parts) {
    if (!part.empty()) out.parts.push_back(std::move(part));
  }
  return true;
}

std::vector<std::string> mergeFeatures(const std::vector<std::string>& contextNames,
                                       const std::vector<sortedFeatures>& lists) {
  const contextNaming naming(contextNames);
  const std::vector<std::string>& nameOf = naming.nameOf;
  const std::vector<uint32_t>& idOf = naming.idOf;

  std::vector<std::string> out;
  using cursor = std::pair<std::string_view, size_t>;  // feature, list
  auto later = [](const cursor& a, const cursor& b) { return a.first > b.first; };
  std::priority_queue<cursor, std::vector<cursor>, decltype(later)> heap(later);
  std::vector<size_t> pos(lists.size(), 0);
  for (size_t l = 0; l < lists.size(); ++l) {
    if (!lists[l].texts.empty()) heap.emplace(lists[l].texts[0], l);
  }
  // The lines go out in the order they sort in, as far as the names allow:
  // the features of one head (the text before the first ",") are adjacent in
  // the merge, and of their lines, those with a context name come first (the
  // " (" of the name sorts before ","), by name, then those in every context.
  // Callers check the order; odd names or heads can still break it.
  const std::vector<uint32_t>& byName = naming.byName;
  std::string_view head;
  std::vector<std::vector<std::string>> named(nameOf.size());
  std::vector<std::string> everywhere;
  auto flush = [&] {
    for (uint32_t id : byName) {
      for (std::string& line : named[id]) out.push_back(std::move(line));
      named[id].clear();
    }
    for (std::string& line : everywhere) out.push_back(std::move(line));
    everywhere.clear();
  };
  std::vector<uint32_t> ctxs, ids;
  while (!heap.empty()) {
    std::string_view f = heap.top().first;
    ctxs.clear();
    while (!heap.empty() && heap.top().first == f) {
      size_t l = heap.top().second;
      heap.pop();
      const sortedFeatures& list = lists[l];
      ctxs.insert(ctxs.end(), list.contexts[pos[l]].begin(), list.contexts[pos[l]].end());
      if (++pos[l] < list.texts.size()) heap.emplace(list.texts[pos[l]], l);
    }
    std::sort(ctxs.begin(), ctxs.end());
    ids.clear();
    for (uint32_t c : ctxs) {
      if (c >= idOf.size()) continue;
      if (std::find(ids.begin(), ids.end(), idOf[c]) == ids.end()) ids.push_back(idOf[c]);
    }
    std::string_view h = f.substr(0, std::min(f.find(','), f.size()));
    if (h != head) {
      flush();
      head = h;
    }
    if (ids.size() == contextNames.size()) {
      everywhere.emplace_back(f);
      continue;
    }
    std::string fs(f);
    for (uint32_t id : ids) named[id].push_back(withContext(fs, nameOf[id]));
  }
  flush();
  return out;
}

}  // namespace api
