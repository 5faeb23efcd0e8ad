#include "cmd/api/merge.h"

namespace api {

void addContextFeatures(featureContexts& merged, const std::string& ctxName,
                        const std::vector<std::string>& features) {
  for (const std::string& f : features) merged[f].insert(ctxName);
}

std::string withContext(const std::string& f, const std::string& ctx) {
  size_t k = f.find(',');
  if (k == std::string::npos) k = f.size();
  std::string out = f.substr(0, k);
  out += " (";
  out += ctx;
  out += ")";
  out.append(f, k, std::string::npos);
  return out;
}

std::vector<std::string> mergeFeatures(const featureContexts& merged, size_t numContexts) {
  std::vector<std::string> out;
  out.reserve(merged.size());
  for (const auto& [f, names] : merged) {
    if (names.size() == numContexts) {
      out.push_back(f);
      continue;
    }
    for (const std::string& c : names) out.push_back(withContext(f, c));
  }
  return out;
}

}  // namespace api
