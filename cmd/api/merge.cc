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
    if (ids.size() == contextNames.size()) {
      out.emplace_back(f);
      continue;
    }
    std::string fs(f);
    for (uint32_t id : ids) out.push_back(withContext(fs, nameOf[id]));
  }
  return out;
}

}  // namespace api
