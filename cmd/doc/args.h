// The doc program's driver and argument resolution.
//
// do_() parses the flags into the run's options, resolves the positional
// arguments into a located package and a symbol, prints into one buffer per
// package tried, and retries with the next package that a partial path also
// names when the symbol is not found. Nothing here ends the process or writes
// to standard error (but the flag parser's own complaint): every failure is
// returned, for main to report.
//  - A usage error has the code kUsage: main prints its message, when there is
//    one, as a log line, then usageText(), and exits with status 2.
//  - A fatal error (an unknown working directory, a directory without a
//    package, a path naming no package, a parse or printer failure; code
//    kFatal) ends the run at once: no buffer is written.
//  - Any other error (no candidate holds the symbol, a malformed request
//    found while printing) is returned after every buffer has been written,
//    most recent first.
//
// Runs on a Run whose Start (run.h) has set the roots and the walk.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cmd/doc/pkg.h"
#include "cmd/doc/run.h"
#include "platform/base/flag.h"
#include "platform/base/status.h"
#include "platform/go/build/locator.h"

namespace doc {

// The status code of a usage error.
inline constexpr int kUsage = 2;

base::Status do_(const Writer& writer, Run& run, const std::vector<std::string>& args);

// Registers the six flags on flagSet, each storing into opts.
void registerFlags(base::FlagSet& flagSet, Options& opts);

// The usage text, flag listing included, as written to standard error.
std::string usageText();

struct ParsedArgs {
  std::optional<go::build::Package> pkg;
  std::string path;    // the package as the user named it
  std::string symbol;  // symbol[.methodOrField] as the user wrote it, unsplit
  bool more = false;   // pkg came from the partial-path search
};
// Resolves the positional arguments. Directories in run.tried are never
// offered by the partial-path search. When retrying, an argument that falls
// back to a symbol of the current directory gives no package (and no error
// for a directory without one).
base::Result<ParsedArgs> parseArgs(Run& run, const std::vector<std::string>& args,
                                   bool retrying = false);

// (symbol, method); three or more periods are a usage error.
base::Result<std::pair<std::string, std::string>> parseSymbol(std::string_view str);

bool isDotSlash(std::string_view arg);

// The package in dir; a failure is fatal.
base::Result<go::build::Package> importDir(const Run& run, const std::string& dir);

// The next directory the partial path pkg may name, continuing the scan of
// run.dirs where the previous call left it.
std::optional<std::string> findNextPackage(Run& run, std::string_view pkg);

base::Status failMessage(const std::vector<std::string>& paths, std::string_view symbol,
                         std::string_view method);

}  // namespace doc
