// The state of one run of doc: the options the command line set, where
// packages are looked for (the build context and the code roots found at
// start), the directory walk over those roots, and what the retries have
// tried so far. main makes one Run (a second when the go command refuses
// the roots it guessed); tests make as many as they like.
//
// Callers may rely on:
//  - A Run is a plain value owned by its creator; nothing here is global.
//    Packages (pkg.h) point back at the Run they were loaded in, which must
//    outlive them.
//  - Used from one thread.
//  - The packages a run of do_ loaded stay alive, in done, until the Run is
//    destroyed.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cmd/doc/dirs.h"
#include "platform/go/build/code_roots.h"
#include "platform/go/build/context.h"

namespace doc {

struct Package;  // pkg.h

// The option flags, all false unless the command line sets them.
struct Options {
  bool unexported = false;  // -u: unexported names count as exported
  bool matchCase = false;   // -c: symbol names must match exactly
  bool showAll = false;     // -all
  bool showCmd = false;     // -cmd: package main gets its clause and summaries
  bool showSrc = false;     // -src: full source with comments
  bool short_ = false;      // -short ("short" is a C++ keyword)
};

struct Run {
  Options opts;
  // The working directory, as an absolute path; parseArgs fills it in when
  // it is empty.
  std::string wd;
  // The locator's default context: its goroot and gopath are the installation
  // root and the workspace list.
  go::build::Context build;
  go::build::CodeRoots roots;
  // build set up for looking import paths up among the roots (in module mode
  // the module roots and the vendor directory), and for looking up
  // directories (build itself: a directory outside GOROOT and GOPATH has the
  // import path ".").
  go::build::Context locator;
  // The walk over roots.roots.
  Dirs dirs;
  // The cleaned directory of every package tried so far, which the
  // partial-path search never offers again.
  std::set<std::string> tried;
  // The packages of finished calls of do_, written out already. main leaves
  // its Run alive at exit, which so spends no time taking the trees apart.
  std::vector<std::unique_ptr<Package>> done;

  Run();
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Sets build and roots, the locator context that follows from them, and
  // starts the walk over the roots.
  void Start(go::build::Context ctx, go::build::CodeRoots found);

  // The workspace list of build, split at ':'.
  std::vector<std::string> splitGopath() const { return go::build::SplitGopath(build); }
};

}  // namespace doc
