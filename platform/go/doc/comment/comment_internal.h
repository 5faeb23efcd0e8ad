// Internals of go::doc::comment shared by its source files: line splitting,
// the inline-text parser and the line-break search. Not part of the public interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/go/doc/comment/comment.h"

namespace go::doc::comment::internal {

// A run of the given kind holding text (for Plain and Italic).
inline Text MakeText(TextKind kind, std::string text = {}) {
  Text t;
  t.kind = kind;
  t.text = std::move(text);
  return t;
}

// The lines of s, each without its '\n'; a last line is one only when it is
// not empty (so "a\n" has one line and "" none).
std::vector<std::string_view> SplitLines(std::string_view s);

// Appends the words of runs, links and doc links reduced to their text, as
// both printers need them for measuring and for anchors.
void AppendPlainText(std::string& out, const std::vector<Text>& runs);

// What starts a list item in both printers: " - " or the number and ". ",
// after one space.
inline std::string ListMarker(const ListItem& item) {
  return item.number.empty() ? std::string("  - ") : " " + item.number + ". ";
}

// Link definitions by their text: the index in Doc::links of the first
// definition of each text.
using LinkIndex = std::unordered_map<std::string, size_t>;

// The inline runs of a paragraph's text: [Text] references to a definition
// (marking it used), doc links that the parser's lookups resolve, bare URLs,
// and plain text with `` and '' turned into curly quotes.
std::vector<Text> ParseLinkedText(std::string_view text, const Parser& parser,
                                  const LinkIndex& index, std::vector<LinkDef>& links);

// A URL scheme that bare URLs and link definitions may use.
bool IsScheme(std::string_view s);

// The line breaks for words of the given widths (in code points) within max
// columns: the index of the first word of each line, then words.size().
// Minimises the squared slack of every line but the last, preferring breaks
// after punctuation; a word wider than max gets a line of its own.
std::vector<size_t> Wrap(const std::vector<size_t>& widths, const std::vector<bool>& endsInPunct,
                         int64_t max);

}  // namespace go::doc::comment::internal
