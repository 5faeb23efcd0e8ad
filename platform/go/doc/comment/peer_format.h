// Test and benchmark support, not part of the library: the layout in which
// the peer program (bench/peers/doccomment, the standard library's
// go/doc/comment) prints each case, so that our output can be compared with
// its byte for byte. Per case: "=== case N", "--- text" and Text's output,
// "--- comment" and Comment's body without the "//" markers (the peer's
// Comment leaves them to its caller), and with links, "--- links" and one
// line per link or doc link of every paragraph.
#pragma once

#include <string>
#include <string_view>

#include "platform/go/doc/comment/comment.h"

namespace go::doc::comment {

// The symbols both programs declare for doc links: [Foo], [Bar], [Reader]
// and [T.Anything].
bool PeerLookupSym(std::string_view recv, std::string_view name);

// Appends case number n in the peer's layout.
void AppendPeerCase(std::string& out, size_t n, const Doc& doc, const Printer& printer, bool links);

}  // namespace go::doc::comment
