// Merging the features of several build contexts into one list: a feature
// emitted in every context appears once as it is; one emitted in only some
// contexts appears once per context (by name) that has it, with " (CONTEXT)"
// put right after its package path (before the first ","). Contexts are
// counted by name, so a context listed twice makes every feature carry its
// name.
//
// The features are gathered per group of contexts (featureTable, one thread
// at a time per table), each group's table sorted, and the sorted lists of
// all groups merged at once (mergeFeatures). Pure.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace api {

// The distinct features of some contexts of a run, sorted by bytes, each with
// the indices (into the run's context list) of the contexts that emitted it,
// in the order they were added. The texts view strings owned elsewhere.
struct sortedFeatures {
  std::vector<std::string_view> texts;
  std::vector<std::vector<uint32_t>> contexts;
};

// Gathers the features of contexts; the feature sets added must outlive the
// table and its sorted list.
class featureTable {
 public:
  void Add(uint32_t context, const std::unordered_set<std::string>& features);
  void Add(uint32_t context, std::string_view feature);
  // The distinct features added, sorted; the table is left empty.
  sortedFeatures TakeSorted();

 private:
  std::unordered_map<std::string_view, uint32_t> slot_;
  std::vector<std::string_view> texts_;
  std::vector<std::vector<uint32_t>> contexts_;
};

// A list of features that several contexts share (the features of one
// checked package): every line begins with prefix ("pkg PATH, "), and no two
// lines are equal.
struct sharedList {
  std::string_view prefix;
  const std::vector<std::string>* lines = nullptr;
  std::vector<uint32_t> contexts;  // the contexts that have every line
};

// The distinct features of lists, sorted, each with the contexts of the
// lists that hold it. Lines of different prefixes never compare equal, and
// when no prefix begins another, all lines of one prefix sort together: each
// prefix's lists are then sorted on their own, and the results put one after
// the other in the order of the prefixes. Otherwise the lines are gathered
// like featureTable's. The lines must outlive the result.
sortedFeatures mergeSharedLists(const std::vector<sharedList>& lists);

// The merged list of the lists of a run whose context i is named
// contextNames[i] (one name per context in the run's list). Sorted for
// ordinary names and features, but not in general: callers that need the
// order must check it (and sort when it does not hold).
std::vector<std::string> mergeFeatures(const std::vector<std::string>& contextNames,
                                       const std::vector<sortedFeatures>& lists);

// The lines of a merged list, viewing the features merged and the lines made
// with context names (kept in parts).
struct mergedLines {
  std::vector<std::string_view> lines;
  std::vector<std::deque<std::string>> parts;
};

class workPool;

// mergeFeatures for a run whose features all come from the lists (no other
// feature), straight from them: each package's lists are sorted, equal lists
// (a package with the same API in several groups) are taken once with all
// their contexts, and the packages are merged side by side on pool (when
// given). The lines are those of mergeFeatures, in the same order. Returns
// false, writing nothing, unless every prefix is "pkg PATH, " with no "," in
// PATH and every line begins with its list's prefix. The lists must outlive
// out.
bool mergePackages(const std::vector<std::string>& contextNames,
                   const std::vector<const sharedList*>& lists, workPool* pool, mergedLines& out);

// f with " (ctx)" inserted before its first ","; appended when f has none.
std::string withContext(std::string_view f, const std::string& ctx);

}  // namespace api
