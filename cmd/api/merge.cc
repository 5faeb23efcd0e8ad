// Merges the features of several contexts into one sorted list (merge.h).
#include "cmd/api/merge.h"

#include <algorithm>
#include <queue>
#include <utility>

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

std::string withContext(const std::string& f, const std::string& ctx) {
  size_t k = f.find(',');
  if (k == std::string::npos) k = f.size();
  std::string out;
  out.reserve(f.size() + ctx.size() + 3);
  out.append(f, 0, k);
  out += " (";
  out += ctx;
  out += ")";
  out.append(f, k, std::string::npos);
  return out;
}

std::vector<std::string> mergeFeatures(const std::vector<std::string>& contextNames,
                                       const std::vector<sortedFeatures>& lists) {
  // Distinct names by id, in list order; idOf[i] is the id of context i.
  std::vector<std::string> nameOf;
  std::vector<uint32_t> idOf(contextNames.size());
  for (size_t i = 0; i < contextNames.size(); ++i) {
    auto it = std::find(nameOf.begin(), nameOf.end(), contextNames[i]);
    idOf[i] = static_cast<uint32_t>(it - nameOf.begin());
    if (it == nameOf.end()) nameOf.push_back(contextNames[i]);
  }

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
  std::vector<uint32_t> byName(nameOf.size());
  for (uint32_t k = 0; k < byName.size(); ++k) byName[k] = k;
  std::sort(byName.begin(), byName.end(),
            [&](uint32_t a, uint32_t b) { return nameOf[a] + ")" < nameOf[b] + ")"; });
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
