// The one-element import paths of the Go 1.19 standard library, as
// `go list std | grep -v /` lists them.
#include <algorithm>
#include <array>
#include <string_view>

#include "platform/go/doc/comment/comment.h"

namespace go::doc::comment {
namespace {

constexpr std::array<std::string_view, 33> stdPackages = {
    "bufio", "bytes",   "context", "crypto",  "embed",   "encoding", "errors", "expvar",  "flag",
    "fmt",   "hash",    "html",    "image",   "io",      "log",      "math",   "mime",    "net",
    "os",    "path",    "plugin",  "reflect", "regexp",  "runtime",  "sort",   "strconv", "strings",
    "sync",  "syscall", "testing", "time",    "unicode", "unsafe",
};

}  // namespace

bool IsStdPackage(std::string_view name) {
  return std::binary_search(stdPackages.begin(), stdPackages.end(), name);
}

}  // namespace go::doc::comment
