// Comparison of this run's merged features with recorded API files. The
// report has one line per difference: "-F" for a recorded feature that is
// gone, "+F" for a new feature, both in byte order of F and merged into one
// sequence, then "±F" (U+00B1) for each announced (optional) feature that did
// not turn up as an addition, in byte order.
//
// Pure functions; the regular expression is compiled once and shared, so all
// of this is thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace api {

// A set of strings, viewing the strings of list (which must outlive it).
std::unordered_set<std::string_view> set(const std::vector<std::string>& list);

// f without the context name that follows its package path: the blank-led
// parenthesised run without white space that ends right before the first
// ",", as in "pkg syscall (windows-386), const X = 1". Other parenthesised
// runs, such as a method's receiver, are kept.
std::string featureWithoutContext(std::string_view f);

// True when f names one of the darwin-386 contexts, which are no longer built.
bool portRemoved(std::string_view f);

// Appends the report to w and returns true when the comparison passes: no
// recorded feature is gone (unless excused by exception, a removed port, or
// its context-free form, or itself, still being a feature), and additions
// are either allowed or announced in optional.
bool compareAPI(std::string& w, std::vector<std::string> features,
                std::vector<std::string> required, const std::vector<std::string>& optional,
                const std::vector<std::string>& exception, bool allowAdd);

}  // namespace api
