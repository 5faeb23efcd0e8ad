// HTML escaping for every context the pages write into, and the URL rules of
// the site: which link targets from comments may become links, and the
// percent-encoding of paths placed in hrefs.
//
// Pure functions; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace docsite {

// Appends s with &, <, >, " and ' replaced by entities; valid in element text
// and in double- or single-quoted attribute values alike. Bytes that are not
// valid UTF-8 become U+FFFD, and control characters other than tab and
// newline are dropped, so no byte of the input can end a context early.
void AppendEscaped(std::string& out, std::string_view s);
std::string Escape(std::string_view s);

// The target of a link from a doc comment when it may become a link: http
// and https URLs, and relative references (no scheme). Anything else
// (javascript:, data:, vbscript:, ...) gives nullopt and is shown as text.
std::optional<std::string> SafeLinkTarget(std::string_view url);

// Percent-encodes every byte of a path that is not unreserved or '/', so the
// result holds no character that could leave an attribute or start a query.
std::string EscapePath(std::string_view path);

// Decodes %XX sequences (and nothing else); nullopt for a malformed escape or
// an encoded NUL.
std::optional<std::string> UnescapePath(std::string_view s);

}  // namespace docsite
