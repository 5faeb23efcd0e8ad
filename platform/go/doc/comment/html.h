// HTML for a parsed doc comment (the Doc tree that Parser::Parse builds), for
// documentation pages: paragraphs, headings with anchors, code blocks, lists,
// links and doc links, with every text escaped for where it lands.
//
// Callers may rely on:
// - The output is a fragment of block elements: <p>, <hN id="...">, <pre>,
//   <ul>/<ol> with <li> (a loose list's items hold <p> elements); each element
//   ends a line. Link definitions print nothing of their own; the references
//   to them become links.
// - Safety: every text from the comment is escaped (&, <, >, " and ' in
//   element text and attribute values alike), so no input produces markup of
//   its own. A link becomes <a href> only when its target is http:, https: or
//   relative (no scheme); any other target (javascript:, data:, file:, ...) or
//   one holding white space or control characters renders as its plain text.
//   The same check applies to the URLs the doc-link callback returns.
// - Heading ids: HeadingIDs::Assign gives "hdr-" followed by the heading's
//   text with every character that is not a letter or digit (Unicode) turned
//   into '_'; the second heading with the same id on a page gets "-2"
//   appended, the third "-3", and so on. Since '-' never comes from the text,
//   the ids are unique within everything rendered with one HeadingIDs and
//   never look like a Go identifier (declaration anchors) or "L12" (line
//   anchors). The ids depend only on the order of the headings, so reloading
//   an unchanged page gives the same ids.
// - A paragraph whose text starts with "Deprecated:" gets
//   class="<deprecatedClass>" (unless that option is empty).
// - HTML is a pure function of its arguments (apart from the ids added to a
//   HeadingIDs) and is safe to call from several threads on distinct
//   HeadingIDs, as long as the callback is. It runs in time linear in the size
//   of the tree and of the output.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/go/doc/comment/comment.h"

namespace go::doc::comment {

// The heading ids given out on one page.
class HeadingIDs {
 public:
  // The id for a heading with this plain text, recorded as used.
  std::string Assign(std::string_view headingText);

 private:
  std::unordered_map<std::string, int> used_;  // base id -> headings seen with it
};

// Maps a doc link to its URL: importPath is empty for the current package,
// recv is the type of a method or field ("" otherwise), name the declared
// name ("" for a link to a package). nullopt: no page for it (the link's text
// then prints as plain text).
using DocLinkURLFunc = std::function<std::optional<std::string>(
    std::string_view importPath, std::string_view recv, std::string_view name)>;

struct HTMLOptions {
  DocLinkURLFunc docLinkURL;  // absent: doc links print as plain text
  int headingLevel = 3;       // <h3> by default; clamped to 1..6
  // The class of "Deprecated:" paragraphs; empty: no class.
  std::string deprecatedClass = "deprecated";
};

// The HTML of doc, appended to out. ids gives the headings their anchors
// (pass the same one for every comment of a page).
void HTML(std::string& out, const Doc& doc, const HTMLOptions& options, HeadingIDs& ids);

// Convenience: the HTML of one comment alone on its page.
std::string HTML(const Doc& doc, const HTMLOptions& options = {});

// Whether url may become an href: http:, https: (any letter case) or no
// scheme at all, and no white space or control characters.
bool IsSafeURL(std::string_view url);

// s escaped for HTML element text and for quoted attribute values alike.
void AppendEscaped(std::string& out, std::string_view s);

}  // namespace go::doc::comment
