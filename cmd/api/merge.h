// Merging the features of several build contexts into one list: a feature
// emitted in every context appears once as it is; one emitted in only some
// contexts appears once per context (by name) that has it, with " (CONTEXT)"
// put right after its package path (before the first ","). Contexts are
// counted by name, so a context listed twice makes every feature carry its
// name. Pure; one thread at a time per merge.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace api {

struct featureContexts {
  std::vector<std::string> names;  // distinct context names, by id
  // Feature -> ids of the contexts that emitted it, each once.
  std::unordered_map<std::string, std::vector<uint32_t>> contexts;
};

// Adds every feature of one context under ctxName.
void addContextFeatures(featureContexts& merged, const std::string& ctxName,
                        std::vector<std::string> features);

// The merged list, unsorted, for a run over numContexts contexts.
std::vector<std::string> mergeFeatures(const featureContexts& merged, size_t numContexts);

// f with " (ctx)" inserted before its first ","; appended when f has none.
std::string withContext(const std::string& f, const std::string& ctx);

}  // namespace api
