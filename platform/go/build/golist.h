// Running `go list` and reading what it prints, for every caller in the tree
// (the API checker's per-context listing, the listed type checker, gofront):
// one way to find the go command, one environment builder (base::exec's), the
// exit status always honoured, and one decoder of the `go list -json` stream.
//
// Decoding is iterative (no recursion on nesting) and bounded by the input;
// RunGoList blocks until the child exits. Both are thread-safe.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"
#include "platform/go/build/contexts.h"

namespace go::build {

// The installation root: GOROOT when set and not empty, else the root this
// library was built for.
std::string InstallRoot();

// The go command of root (root/bin/go) when that file exists, else "go", to be
// found on PATH.
std::string GoCommandFor(const std::string& root);
// GoCommandFor(InstallRoot()).
std::string GoCommand();

// The process environment with GOOS, GOARCH and CGO_ENABLED (1 or 0) of t,
// then extra ("NAME=value" each), replacing any earlier values of those names.
std::vector<std::string> GoListEnv(const Target& t, const std::vector<std::string>& extra = {});

struct GoListRequest {
  Target target;
  std::vector<std::string> args;      // after "list"
  std::vector<std::string> extraEnv;  // more NAME=value for GoListEnv
  std::string dir;                    // working directory; empty: ours
  bool joinStderr = false;            // standard error into the output too, in order
  size_t maxOutput = size_t{512} << 20;
};

struct GoListOutput {
  // OK when the command ran and exited 0; else why not ("exit status 1",
  // "signal: killed", `exec: "go": executable file not found in $PATH`).
  base::Status run;
  std::string output;     // what it printed, up to maxOutput bytes
  bool tooLarge = false;  // it printed more than maxOutput
  std::string errors;     // its standard error when not joined, first 64 KiB
};

// The time limit of every go command run: GOTOOLS_GO_TIMEOUT (Go duration
// syntax, such as 90s; 0 for no limit) when set and valid, else 10 minutes. A go command that
// has not exited by then is killed with its process group, and the run fails
// with "go list ...: no answer after 10m0s" (base::exec::ErrTimeout).
std::chrono::nanoseconds GoTimeout();

// Runs GoCommand() list ARGS... in the environment of GoListEnv, within
// GoTimeout().
GoListOutput RunGoList(const GoListRequest& req);

// The fields of a package record the decoder keeps (others are skipped,
// whatever their values).
enum GoListField : uint32_t {
  kImportPath = 1u << 0,
  kDir = 1u << 1,
  kName = 1u << 2,
  kGoFiles = 1u << 3,
  kCgoFiles = 1u << 4,
  kImports = 1u << 5,
  kImportMap = 1u << 6,
  kDepOnly = 1u << 7,
  kStandard = 1u << 8,
  kError = 1u << 9,  // the record's Error.Err
};

struct GoListPackage {
  std::string importPath, dir, name;
  std::vector<std::string> goFiles, cgoFiles, imports;
  std::map<std::string, std::string> importMap;  // import as written -> import path
  bool depOnly = false, standard = false;
  std::string error;  // Error.Err
};

// The records of output, a sequence of JSON objects, in order; each is read
// into a fresh record. Keys match the field names in any letter case; a key
// given twice keeps its last value (ImportMap entries are merged); null leaves
// a string or bool as it was and empties a list or map. Errors describe the
// first malformed value: bad JSON, a top-level value that is not an object, a
// kept key with a value of the wrong type ("json: cannot unmarshal number into
// field ImportPath of type string"), or input that ends inside a value
// ("unexpected EOF").
base::Result<std::vector<GoListPackage>> DecodeGoList(std::string_view output, uint32_t fields);

}  // namespace go::build
