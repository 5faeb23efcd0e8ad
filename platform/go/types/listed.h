// Type-checking whole packages as the go command lists them: runs
// `go list -e -deps -json` for a build context, selects each package's files
// (as listed, or with the package locator the way the api tool asks it, with
// no build or release tags), parses them and checks them in dependency order,
// resolving imports through each importer's ImportMap. Shared by the gofront
// check command, the standard library tests and the benchmark driver.
//
// A ListedChecker owns the file set, syntax trees and types of everything it
// checked; the packages it returns live as long as it. One ListedChecker is
// used by one thread at a time.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"
#include "platform/go/ast/arena.h"
#include "platform/go/ast/ast.h"
#include "platform/go/build/contexts.h"
#include "platform/go/build/golist.h"
#include "platform/go/token/position.h"
#include "platform/go/types/arena.h"
#include "platform/go/types/package.h"

namespace go::types {

// A build context as the go command takes it from the environment; named
// and parsed by go::build's target rules (contexts.h).
using ListContext = build::Target;

// One package of the listing (go list's fields; see go/build/golist.h).
using ListedPackage = build::GoListPackage;

// Runs `go list -e -deps -json PATTERNS...` (asking for the fields above
// only) with GOOS, GOARCH and CGO_ENABLED of ctx and GOFLAGS cleared;
// packages come dependencies first. An error when the command cannot run,
// exits with a non-zero status, or prints no listing.
// REQUIRES: patterns is not empty.
base::Result<std::vector<ListedPackage>> GoList(const ListContext& ctx,
                                                const std::vector<std::string>& patterns);

// The directories under root/src that may hold packages of std: all but
// testdata, cmd and those whose names start with "." or "_", in walk order;
// at most a few thousand, a few dozen levels deep (the rest is left out).
std::vector<std::string> StdSourceDirs(const std::string& root);

// Which files make a package.
enum class FileChoice {
  GoList,   // the files go list names
  Locator,  // those the package locator selects with no build, tool or release tags
};

// What one package's check came to.
struct CheckResult {
  Package* pkg = nullptr;  // set when the package checked without error
  bool skipped = false;    // no Go files apply (the locator says so), or "unsafe"
  std::string error;       // the first error: "file:line:col: message", or a locator or parse error
  int files = 0;
  size_t bytes = 0;  // of source parsed
};

// Seconds spent in each phase, summed over every Check.
struct PhaseTimes {
  double select = 0, parse = 0, check = 0;
};

class ListedChecker {
 public:
  ListedChecker(const ListContext& ctx, FileChoice choice);
  ~ListedChecker();
  ListedChecker(const ListedChecker&) = delete;
  ListedChecker& operator=(const ListedChecker&) = delete;

  // Makes packages known for imports: one imported before it was checked
  // is checked then (an import cycle is an error of the importing package).
  void Register(const std::vector<ListedPackage>& pkgs);

  // Checks one package (again, when it was checked before). Its imports
  // resolve through the ImportMap of the listed package whose directory holds
  // the importing file, to packages this checker checked before (go list
  // order does that) or to registered ones; otherwise the import is an
  // error. The package is kept for later imports.
  CheckResult Check(const ListedPackage& listed);

  // Selects the files of the packages in dirs (absolute paths, as go list
  // prints them) and reads them ahead of their Check, which then takes what
  // was found here (errors included) instead of doing the same work again:
  // for doing that part of the file work while go list runs. Directories no
  // Check asks for cost only the time and memory (their sources are held
  // until the checker goes). Nothing with FileChoice::GoList (the files are
  // not known before the listing).
  void Prepare(const std::vector<std::string>& dirs);

  // A package checked before, or null.
  Package* Lookup(std::string_view importPath) const;
  const std::map<std::string, Package*, std::less<>>& Checked() const { return checked_; }

  const PhaseTimes& Times() const { return times_; }
  size_t SyntaxBytes() const { return astArena_.BytesReserved(); }
  size_t TypeBytes() const { return arena_.BytesReserved(); }

 private:
  // The files of one package: selected, read, parsed.
  struct FileWork {
    enum class Outcome { Selected, Skipped, Failed };
    Outcome outcome = Outcome::Skipped;
    std::vector<std::string> names;    // as selected
    std::vector<std::string> sources;  // read, in that order, until parsed
    std::string readError;             // of names[sources.size()], which could not be read
    std::vector<ast::File*> files;     // parsed, in that order (up to an error)
    std::string error;                 // Failed: a locator, read or parse error
  };
  FileWork selectFiles(const std::string& dir);
  // Reads work.names in dir up to the first that cannot be read.
  void readFiles(const std::string& dir, FileWork& work);
  // Parses what was read; the first parse error, or else the read error,
  // makes the outcome Failed.
  void parseSources(const std::string& dir, FileWork& work);

  ListContext ctx_;
  FileChoice choice_;
  token::FileSet fset_;
  ast::Arena astArena_;
  Arena arena_;
  std::vector<std::unique_ptr<ListedPackage>>
      listings_;  // copies, for ImportMap lookups by directory
  std::map<std::string, const ListedPackage*, std::less<>> byDir_;
  std::map<std::string, Package*, std::less<>> checked_;
  std::map<std::string, const ListedPackage*, std::less<>> registered_;
  std::map<std::string, std::string, std::less<>>
      failed_;  // import path -> error, of registered packages
  std::map<std::string, bool, std::less<>> inProgress_;
  std::map<std::string, FileWork, std::less<>> prepared_;  // by directory, until checked
  PhaseTimes times_;
};

}  // namespace go::types
