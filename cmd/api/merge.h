// Merging the features of several build contexts into one list: a feature
// emitted in every context appears once as it is; one emitted in only some
// contexts appears once per context that has it, with " (CONTEXT)" put right
// after its package path (before the first ","). Pure and thread-safe.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace api {

// Feature -> names of the contexts in which it was emitted.
using featureContexts = std::map<std::string, std::set<std::string>>;

// Adds every feature of one context's list to merged under ctxName.
void addContextFeatures(featureContexts& merged, const std::string& ctxName,
                        const std::vector<std::string>& features);

// The merged list (unsorted beyond the map's order) for a run over
// numContexts contexts.
std::vector<std::string> mergeFeatures(const featureContexts& merged, size_t numContexts);

// f with " (ctx)" inserted before its first ","; appended when f has none.
std::string withContext(const std::string& f, const std::string& ctx);

}  // namespace api
