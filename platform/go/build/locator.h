// The package locator: finds a package's directory from an import path or
// takes a directory, and decides which of its files belong to the package in
// a build context (file-name suffixes, build constraints, test files, cgo).
//
// Import and ImportDir read the file system and nothing else; they are safe to
// call from several threads at once. Results own their strings.
//
// Looking up an import path (Import):
//  - A local path ("." or "..", or starting with "./" or "../") is taken
//    relative to srcDir; its import path is derived from the GOROOT or GOPATH
//    tree (or, in module mode, from the module) that holds the directory, and
//    stays "." otherwise.
//  - GOPATH mode: vendor directories first (srcDir's own and each parent's
//    "vendor", up to the src directory of the GOROOT or GOPATH tree holding
//    srcDir, a candidate counting only when it holds .go files), then
//    GOROOT/src, then each GOPATH entry's src. A path starting with "vendor/"
//    is looked up in GOROOT only after GOPATH unless srcDir lies in GOROOT.
//  - Module mode (Context::moduleMode): the go command knows the build list,
//    the locator does not ask it. The caller passes the module roots it
//    learned (`go list -m all`, as a directory search needs anyway); vendor
//    directories inside GOROOT are searched as above for srcDir inside
//    GOROOT, then GOROOT/src for standard paths (first element without a
//    dot), then Context::vendorDir when set, then the module whose path is the
//    longest prefix of the import path. The lookup is then the same in every
//    directory of the build, which is what the go command's own resolution
//    gives for a module build list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"
#include "platform/go/build/context.h"

namespace go::build {

// Status codes of the errors callers tell apart.
inline constexpr int ErrNoGo = 20;              // "no buildable Go source files in DIR"
inline constexpr int ErrMultiplePackages = 21;  // "found packages a (a.go) and b (b.go) in DIR"
inline constexpr int ErrNotFound = 22;          // no such package directory
inline constexpr int ErrBadFile = 23;           // a file is malformed (see InvalidGoFiles)
inline constexpr int ErrBadPath = 24;           // the import path cannot be looked up

inline bool IsNoGoError(const base::Status& s) { return s.code() == ErrNoGo; }

enum ImportMode : unsigned {
  // Stop after finding the directory; no files are read.
  FindOnly = 1u << 0,
  // Report malformed or disagreeing import comments as errors. The import
  // comment itself is recorded in every mode.
  ImportComment = 1u << 1,
  // Do not search vendor directories.
  IgnoreVendor = 1u << 2,
};

struct Package {
  std::string dir;            // the package directory
  std::string name;           // package name, from the first file that names one
  std::string importComment;  // the path of package x // import "path"
  std::string importPath;     // "." when the directory lies in no known tree
  std::string root;           // GOROOT or GOPATH entry holding the package, if any
  bool goroot = false;        // found in GOROOT
  // Set when a GOPATH directory's import path would name a package earlier in
  // the search order; importPath is then left ".".
  std::string conflictDir;

  // File names relative to dir, each list in name order.
  std::vector<std::string> goFiles;         // non-test Go files, not using cgo
  std::vector<std::string> cgoFiles;        // non-test Go files importing "C" (cgo on)
  std::vector<std::string> ignoredGoFiles;  // Go files left out by the context
  std::vector<std::string> invalidGoFiles;  // files with errors (non-Go sources too)
  std::vector<std::string> testGoFiles;     // _test.go files of the package
  std::vector<std::string> xTestGoFiles;    // _test.go files of package name_test

  std::vector<std::string> imports;      // imports of goFiles and cgoFiles, sorted, unique
  std::vector<std::string> testImports;  // of testGoFiles and xTestGoFiles
  // Every build tag mentioned by the directory's files, in file names or
  // constraints, whether or not it holds; sorted.
  std::vector<std::string> allTags;
  bool binaryOnly = false;  // a //go:binary-only-package comment
};

// Looks up path as imported from srcDir and scans the package's directory.
// *pkg is filled as far as possible even when an error is returned: like a
// build, the first problem found is the error and the file lists still hold
// every readable file. Error kinds: ErrBadPath, ErrNotFound (also for a
// directory that cannot be listed, with the system's reason: "open DIR:
// permission denied"), ErrBadFile, ErrMultiplePackages, ErrNoGo (the
// directory exists but no Go file applies).
base::Status Import(const Context& ctx, std::string_view path, std::string_view srcDir,
                    unsigned mode, Package* pkg);

// The package in directory dir: Import(ctx, ".", dir, mode, pkg).
base::Status ImportDir(const Context& ctx, std::string_view dir, unsigned mode, Package* pkg);

// From now on every scan remembers, for the rest of the process, the file
// list of each directory it lists and the head (constraints, package clause,
// imports) of each file it reads, and later scans in any context use them: a
// file's head does not depend on the context, only the evaluation of its
// constraints does. For a run over files that do not change meanwhile; a
// change after the first scan of a directory or file is not seen. Safe to
// call from any thread; the memory lives until the process ends.
void RememberFileHeads();

// True for ".", "..", and paths starting with "./" or "../".
bool IsLocalImport(std::string_view path);

}  // namespace go::build
