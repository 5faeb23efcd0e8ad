// The doc program's driver and argument resolution.
//
// do() parses the flags, resolves the positional arguments into a located
// package and a symbol, prints into one buffer per package tried, and retries
// with the next package that a partial path also names when the symbol is not
// found. Every buffer is written out, most recent first, however do() ends; a
// PackageError raised while printing becomes do()'s error after that. Usage
// errors print the usage text and exit with status 2; fatal errors (an
// unknown working directory, a directory without a package, a path naming no
// package) log and exit with status 1.
//
// Runs after dirsInit() (dirs.h) has set up the directory walk.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cmd/doc/pkg.h"
#include "platform/base/flag.h"
#include "platform/base/status.h"
#include "platform/go/build/locator.h"

namespace doc {

base::Status do_(const Writer& writer, base::FlagSet& flagSet,
                 const std::vector<std::string>& args);

// Writes the usage text to standard error and exits with status 2.
[[noreturn]] void usage();

struct ParsedArgs {
  std::optional<go::build::Package> pkg;
  std::string path;    // the package as the user named it
  std::string symbol;  // symbol[.methodOrField] as the user wrote it, unsplit
  bool more = false;   // pkg came from the partial-path search
};
ParsedArgs parseArgs(const std::vector<std::string>& args);

// (symbol, method); three or more periods are a usage error.
std::pair<std::string, std::string> parseSymbol(std::string_view str);

bool isDotSlash(std::string_view arg);

// The package in dir; a failure is fatal.
go::build::Package importDir(const std::string& dir);

// The next directory the partial path pkg may name, continuing the scan of
// dirs where the previous call left it.
std::optional<std::string> findNextPackage(std::string_view pkg);

base::Status failMessage(const std::vector<std::string>& paths, std::string_view symbol,
                         std::string_view method);

// The locator's context for this run: the default context, and in module mode
// the module roots and vendor directory of the code roots.
const go::build::Context& locatorCtx();

}  // namespace doc
