// Decoding of the `go list -json` stream (go::build::DecodeGoList): a
// sequence of JSON objects, each read into a fresh package record of which
// only ImportPath, Dir (strings) and ImportMap (object of strings) are kept. Keys match those names
// in any letter case; a key given twice keeps its last value (ImportMap entries are merged); every
// other key is skipped whatever its value.
//
// Decoding is iterative (no recursion on nesting) and its memory is bounded
// by the size of the input. Pure and thread-safe.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"

namespace api {

struct listRecord {
  std::string importPath;
  std::string dir;
  std::map<std::string, std::string> importMap;
};

// The records of output, in order. Errors describe the first malformed
// value: bad JSON, a top-level value that is not an object, a kept key with
// a value of the wrong type, or input that ends inside a value
// ("unexpected EOF").
base::Result<std::vector<listRecord>> decodeListing(std::string_view output);

}  // namespace api
