// One loaded package of the doc program and everything that prints it.
//
// A Package owns the parsed syntax trees of one package directory (arena,
// position table), its extracted documentation and its output buffer. All
// printing goes into that buffer; nothing reaches the writer before flush(),
// which the driver calls once per package when the run ends. The first write
// into the buffer decides whether the package clause is printed, so the clause
// always comes first.
//
// Failures are returned. A printing operation that finds the request
// malformed (a method of a name that is no type) returns a plain error, which
// the driver reports after writing every buffer. Other failures (parse
// errors, printer errors, a failed write) carry the code kFatal: the run ends
// at once and the buffers are not written.
//
// Every operation reads the options of the Run the package was loaded in.
// Single-threaded.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cmd/doc/run.h"
#include "platform/base/status.h"
#include "platform/go/ast/arena.h"
#include "platform/go/ast/ast.h"
#include "platform/go/build/locator.h"
#include "platform/go/doc/doc.h"
#include "platform/go/token/position.h"

namespace doc {

namespace ast = go::ast;
namespace token = go::token;

// The status code of an error that ends the run at once, without writing the
// buffers (a parse or printer failure, a failed write, a package that cannot
// be located).
inline constexpr int kFatal = 3;

// err with the code kFatal.
inline base::Status fatal(const base::Status& err) {
  return base::Status::Error(err.message(), kFatal);
}

inline constexpr int punchedCardWidth = 80;
inline constexpr int indentedWidth = 76;  // punchedCardWidth minus the indent
inline constexpr std::string_view indent = "    ";
inline constexpr std::string_view preIndent = "        ";
inline constexpr std::string_view newlineBytes = "\n\n";

// Where a package's output finally goes: called once per flush with the whole
// buffer. A failure is fatal.
using Writer = std::function<base::Status(std::string_view)>;

// True when -u is set or name starts with an upper-case letter.
bool isExported(const Options& opts, std::string_view name);

// trim(path, prefix): the rest of path after prefix and a '/', or path itself
// when it equals prefix; ok is false (and path is returned) otherwise.
std::pair<std::string, bool> trim(std::string_view path, std::string_view prefix);

// The list joined with ", ", cut before the first element at which the running
// total of lengths plus two each exceeds punchedCardWidth, "..." taking its place.
std::string joinStrings(const std::vector<std::string>& list);

// Unicode simple case folding to the smallest member of r's orbit.
char32_t simpleFold(char32_t r);
// Loose symbol matching: a lower-case letter typed by the user matches either
// case; program must pass isExported. Under -c only equality matches.
bool match(const Options& opts, std::string_view user, std::string_view program);

struct Package;

struct pkgBuffer {
  Package* pkg = nullptr;
  bool printed = false;  // the package-clause decision has been taken
  std::string buf;

  // The first call (even with no bytes) prints the package clause when due.
  void Write(std::string_view bytes);
};

struct Package {
  // Owners of the trees everything below points into; declared first so that
  // they are destroyed last.
  std::unique_ptr<ast::Arena> arena;
  std::map<std::string, ast::Package> parsed;

  // The run this package was loaded in: its options, roots and context.
  const Run* run = nullptr;
  Writer writer;
  std::string name;
  ast::Package* pkg = nullptr;
  // Every comment group of every file of the package, in file order; the
  // comment list -src hands to the printer.
  ast::File* file = nullptr;
  std::unique_ptr<go::doc::Package> doc;
  go::build::Package build;
  std::unordered_set<const go::doc::Value*> typedValue;
  std::unordered_set<const go::doc::Func*> constructor;
  std::unique_ptr<token::FileSet> fs;
  pkgBuffer buf;

  Package() = default;
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;

  // ---- output (pkg.cc) ----
  template <typename... Args>
  void Printf(fmt::format_string<Args...> f, Args&&... args) {
    buf.Write(fmt::format(f, std::forward<Args>(args)...));
  }
  // The error that ends the printing of a malformed request (reported after
  // the buffers are written).
  template <typename... Args>
  base::Status packageError(fmt::format_string<Args...> f, Args&&... args) const {
    return base::Status::Error(fmt::format(f, std::forward<Args>(args)...));
  }
  const Options& opts() const { return run->opts; }
  bool isExported(std::string_view name) const { return doc::isExported(opts(), name); }
  bool match(std::string_view user, std::string_view program) const {
    return doc::match(opts(), user, program);
  }
  // Writes the buffer out and empties it; a failed write is fatal.
  [[nodiscard]] base::Status flush();
  void newlines(int n);
  [[nodiscard]] base::Status emit(std::string_view comment, const ast::Node* node);
  void packageClause();
  std::string prettyPath() const;
  // The comment formatter on text, written through the buffer.
  void toText(std::string_view text, std::string_view ind, std::string_view pre, int width);
  // The comment formatter on text into out (bypassing the buffer).
  void toTextInto(std::string& out, std::string_view text, std::string_view ind,
                  std::string_view pre, int width) const;

  // ---- one-line rendering (one_line.cc) ----
  std::string oneLineNode(const ast::Node* node);
  std::string oneLineNodeDepth(const ast::Node* node, int depth);
  std::string oneLineField(const ast::Field* field, int depth);

  // ---- summaries (summary.cc) ----
  void packageDoc();
  [[nodiscard]] base::Status allDoc();
  void valueSummary(const std::vector<go::doc::Value*>& groups, bool showGrouped);
  void funcSummary(const std::vector<go::doc::Func*>& funcs, bool showConstructors);
  void typeSummary();
  void bugs();

  // ---- symbols, methods, fields (symbol.cc) ----
  // Whether something was found and printed, or why the printing failed.
  base::Result<bool> symbolDoc(std::string_view symbol);
  base::Result<bool> methodDoc(std::string_view symbol, std::string_view method);
  base::Result<bool> fieldDoc(std::string_view symbol, std::string_view field);
  base::Result<bool> printMethodDoc(std::string_view symbol, std::string_view method);
  base::Result<bool> printFieldDoc(std::string_view symbol, std::string_view fieldName);
  std::vector<go::doc::Func*> findFuncs(std::string_view symbol);
  std::vector<go::doc::Value*> findValues(std::string_view symbol,
                                          const std::vector<go::doc::Value*>& groups);
  std::vector<go::doc::Type*> findTypes(std::string_view symbol);
  ast::TypeSpec* findTypeSpec(ast::GenDecl* decl, std::string_view name);
  [[nodiscard]] base::Status valueDoc(go::doc::Value* value,
                                      std::unordered_set<const ast::GenDecl*>& printed);
  [[nodiscard]] base::Status typeDoc(go::doc::Type* typ);
  void trimUnexportedElems(ast::TypeSpec* spec);
};

// Parses the located package's files with comments, extracts their
// documentation and returns the Package that prints it, loaded in run. Parse
// errors and a directory without (or with several) packages are fatal.
base::Result<std::unique_ptr<Package>> parsePackage(Writer writer,
                                                    const go::build::Package& located,
                                                    const Run& run);

// Builds a Package from parsed trees (the part of parsePackage after parsing);
// tests use it on sources they parse themselves.
base::Result<std::unique_ptr<Package>> newPackage(Writer writer, const go::build::Package& located,
                                                  const Run& run,
                                                  std::unique_ptr<token::FileSet> fs,
                                                  std::unique_ptr<ast::Arena> arena,
                                                  std::map<std::string, ast::Package> parsed);

}  // namespace doc
