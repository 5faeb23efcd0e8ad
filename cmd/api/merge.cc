#include "cmd/api/merge.h"

#include <algorithm>

namespace api {

void addContextFeatures(featureContexts& merged, const std::string& ctxName,
                        std::vector<std::string> features) {
  auto known = std::find(merged.names.begin(), merged.names.end(), ctxName);
  uint32_t id = static_cast<uint32_t>(known - merged.names.begin());
  if (known == merged.names.end()) merged.names.push_back(ctxName);
  merged.contexts.reserve(merged.contexts.size() + features.size() / 8);
  for (std::string& f : features) {
    std::vector<uint32_t>& ids = merged.contexts[std::move(f)];
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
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

std::vector<std::string> mergeFeatures(const featureContexts& merged, size_t numContexts) {
  std::vector<std::string> out;
  out.reserve(merged.contexts.size());
  for (const auto& [f, ids] : merged.contexts) {
    if (ids.size() == numContexts) {
      out.push_back(f);
      continue;
    }
    for (uint32_t id : ids) out.push_back(withContext(f, merged.names[id]));
  }
  return out;
}

}  // namespace api
