// Test support, not part of the library: the Go sources of the installed
// standard library and the comment blocks in them, as a printer hands them
// to the parser. Shared by the tests that run every std comment through the
// parser and printers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace go::doc::comment {

// The .go files under goroot/src, outside src/cmd and every testdata
// directory, sorted by path.
std::vector<std::string> StdSourceFiles(const std::string& goroot);

// The blocks of consecutive "//" lines of src, in order, each line without
// its marker and one space after it, with a newline. A directive line
// (//go:..., //line ...) or any other line ends a block.
std::vector<std::string> CommentBlocks(std::string_view src);

}  // namespace go::doc::comment
