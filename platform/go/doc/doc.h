// The documentation extractor: reads a parsed package (with comments) and
// groups its declarations the way Go documentation presents them -- constant
// and variable groups, functions, and types with their own constants,
// variables, constructors and methods -- and collects the marked notes
// (BUG(uid): ...) of its comments.
//
// What callers may rely on:
// - Files are read in file-name order (the order of ast::Package::files);
//   the package comments of several files are joined in that order with a
//   blank line between them.
// - Constant and variable lists hold the parenthesised groups first, in
//   source order, then the single-spec declarations sorted by their first
//   name (ties in source order); functions, types, constructors and methods
//   are sorted by name.
// - A const/var group belongs to type T when T, a type declared in the
//   package (exported, without AllDecls), is the only named type written in
//   the group's specs (*T and T[int] name T, pkg.T names none; a constant
//   spec with neither type nor values continues the type of the spec before
//   it; values do not name a type) and at least three quarters of the specs,
//   rounded down, have it. Otherwise it stays at package level.
// - A function belongs to T as a constructor when exactly one of its result
//   fields has as type (through one slice or array, and pointers) a type
//   declared in the package (exported, without AllDecls) that is not one of
//   its type parameters: (*T, error) and (x, y T) qualify, (T, T) and (T, U)
//   do not. With AllDecls, a predeclared type that the package embeds
//   somewhere or uses as the type of a constant or variable group counts as
//   such a result field too (without being a type to attach to), as in Go's
//   own documentation: in package net, which embeds error, Dial's
//   (Conn, error) is then no constructor. Values and functions that name a
//   type the package does not declare stay at package level.
// - Methods go to their receiver's base type. A struct type also lists the
//   methods promoted from the types it embeds, at any depth, whose original
//   receiver type is unexported (any, with AllMethods; without AllDecls only
//   exported methods): the shallowest wins, equal depths cancel, and the
//   entry holds a copied FuncDecl whose receiver is the embedding type (a
//   pointer when the method's receiver is one and no embedding on the way
//   is). Promotion is bounded for hostile packages (about 260000 embedding
//   steps and promoted entries, 64 MiB of copied doc text, where the
//   standard library needs under a thousand steps): past that, struct types
//   (in name order) list only what was promoted before the budget ran out.
//   Methods of types the package does not declare are dropped, or kept
//   as package functions (not replacing one of the same name) when such a
//   type is embedded somewhere or the package has a dot import.
// - Each type of a parenthesised `type (...)` group gets a one-spec GenDecl
//   of its own (lparen/rparen NoPos, tokPos at the spec), whose doc is the
//   group's comment under PreserveAST and null otherwise (the spec keeps its
//   own doc under PreserveAST); Type::doc is the spec's comment, else the
//   group's. The parsed group is not changed.
// - Without PreserveAST the trees are edited so that printing a declaration
//   prints its signature alone: FuncDecl bodies, GenDecl, FuncDecl and
//   TypeSpec docs and File docs are removed (docs of fields and of value
//   specs in groups stay). Without AllDecls, unexported declarations, value
//   specs and names, struct fields and interface methods are filtered out of
//   the trees (lists that lost entries are marked incomplete), whatever the
//   mode. New nodes and lists come from the arena.
// - Note bodies are the comment text after "MARKER(uid)" and an optional
//   colon, up to the next comment that starts a note or the end of the group,
//   with tabs as spaces, runs of spaces as one and leading spaces dropped;
//   line breaks stay (the body ends with one).
// - New never crashes on malformed trees; it reports an error value for
//   trees it cannot read (a null file or declaration, a declaration holding
//   specs of the wrong kind, a function or type without a name).
//
// Not thread-safe; the returned Package is not changed afterwards.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"
#include "platform/go/ast/arena.h"
#include "platform/go/ast/ast.h"
#include "platform/go/token/position.h"

namespace go::doc {

namespace internal {
struct Builder;  // doc_internal.h: fills a Package
}  // namespace internal

enum Mode : unsigned {
  AllDecls = 1,     // unexported declarations too
  AllMethods = 2,   // promoted methods of exported embedded types too
  PreserveAST = 4,  // leave the syntax trees as parsed
};
constexpr Mode operator|(Mode a, Mode b) { return Mode(unsigned(a) | unsigned(b)); }

// A constant or variable group.
struct Value {
  std::string doc;
  std::vector<std::string> names;  // in declaration order
  ast::GenDecl* decl = nullptr;
};

// A function or method.
struct Func {
  std::string doc;
  std::string name;
  ast::FuncDecl* decl = nullptr;
  std::string recv;  // receiver type text as written ("*T", "T", "T[P]") for methods, else ""
  std::string orig;  // original receiver type text for promoted methods ("*conn"), else as recv
  int level = 0;     // embedding depth (0 = declared on the type)
};

struct Type {
  std::string doc;
  std::string name;
  ast::GenDecl* decl = nullptr;  // always exactly one TypeSpec
  std::vector<Value*> consts, vars;
  std::vector<Func*> funcs;    // constructors
  std::vector<Func*> methods;  // own and promoted
};

// A marked comment: MARKER(uid): body.
struct Note {
  token::Pos pos = token::NoPos, end = token::NoPos;  // extent of the note's comments
  std::string uid, body;
};

struct Package {
  std::string doc, name, importPath;
  std::vector<std::string> imports;    // sorted, distinct
  std::vector<std::string> filenames;  // as keyed in ast::Package::files, in that order
  std::map<std::string, std::vector<Note*>> notes;  // by marker, e.g. "BUG"
  std::vector<Value*> consts, vars;
  std::vector<Type*> types;
  std::vector<Func*> funcs;

  // The names the lists document (for doc-link lookups): with recv empty,
  // types, functions, constructors, constants and variables; otherwise the
  // methods, own and promoted, with recv the receiver text without its '*'
  // ("T"; "G[P]" for a generic receiver). The names are gathered from the
  // lists at the first lookup (most runs never make one); calls from several
  // threads at once are safe.
  bool LookupSym(std::string_view recv, std::string_view name) const;
  // The import path an imported package name refers to in this package's
  // files: the import's own name, else the path's last element (a "vN"
  // element and a "go-" prefix or ".go" suffix are skipped); names bound to
  // several paths are ambiguous (nullopt). The package's own name gives its
  // import path.
  std::optional<std::string> LookupPackage(std::string_view name) const;

 private:
  friend struct internal::Builder;
  // Stable storage for the entries the lists point to.
  std::deque<Value> valueStore_;
  std::deque<Func> funcStore_;
  std::deque<Type> typeStore_;
  std::deque<Note> noteStore_;
  // "Name" and "Recv.Name", filled by collectSyms at the first LookupSym.
  void collectSyms() const;
  mutable std::once_flag symsOnce_;
  mutable std::set<std::string, std::less<>> syms_;
  std::map<std::string, std::string, std::less<>> importByName_;  // "" value: ambiguous
};

// Extracts the documentation of pkg (parsed with comments). Edits the trees
// in place (unless PreserveAST), allocating new nodes and lists from arena,
// which must be the arena pkg lives in.
base::Result<std::unique_ptr<Package>> New(ast::Arena& arena, ast::Package& pkg,
                                           std::string_view importPath, Mode mode);

}  // namespace go::doc
