// API files: recorded feature lines, one per line. Lines are trimmed of white
// space (Unicode's), blank lines and lines starting with "#" are skipped, and a
// trailing issue annotation " #NNN" (a blank, "#", digits; as the recorded
// files of Go 1.19 on carry) is dropped, so the rest is the feature exactly as
// the checker spells it.
//
// Pure functions plus one bounded file read; thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"

namespace api {

// Files larger than this are refused rather than read (the recorded files of
// a release are a few MiB).
inline constexpr size_t maxAPIFileSize = size_t{256} << 20;

// The features of an API file's content, in the order of its lines.
std::vector<std::string> parseFeatures(std::string_view content);

// Reads filename and returns its features; an empty filename gives an empty
// list without touching the file system. Errors read
// "Error reading file NAME: CAUSE".
base::Result<std::vector<std::string>> fileFeatures(const std::string& filename);

// The features of the comma-separated files of names, file after file (as
// -c names them); an empty element reads nothing. Fails on the first file
// that cannot be read.
base::Result<std::vector<std::string>> filesFeatures(std::string_view names);

// Removes a trailing " #" followed by one or more digits from an already
// trimmed line, and the white space before it.
std::string_view dropAnnotation(std::string_view line);

}  // namespace api
