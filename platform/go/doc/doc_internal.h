// Internal to go/doc: the state of one extraction and the passes over it.
// Builder reads the files into per-type and package-level tables (reader.cc),
// promotes embedded methods (promote.cc), filters unexported declarations
// (exports.cc) and collects notes (notes.cc); doc.cc runs the passes and
// turns the tables into the sorted Package lists.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/status.h"
#include "platform/go/ast/arena.h"
#include "platform/go/ast/ast.h"
#include "platform/go/doc/doc.h"

namespace go::doc::internal {

// The name a type expression is based on: T for T, *T, **T, (T), T[P] and
// T[P, Q]; for pkg.T the name T with imported set. Empty for other forms.
struct BaseName {
  std::string_view name;
  bool imported = false;
};
BaseName BaseTypeName(const ast::Expr* x);

// The receiver type text: "T", "*T", "T[P, Q]"; "BADRECV" for other forms
// ("*BADRECV" for a pointer to one, "BADPARAM" for odd type parameters).
std::string RecvString(const ast::Expr* recvType);

// The names of Go's predeclared types.
bool IsPredeclaredType(std::string_view name);

// Methods by name; an entry with a null decl marks names that collide at the
// same embedding depth.
using MethodSet = std::map<std::string, Func*, std::less<>>;

// A type declared at package level.
struct TypeEntry {
  Type* type = nullptr;
  ast::TypeSpec* spec = nullptr;
  bool isStruct = false;
  // Embedded fields of a struct or interface type: base type name and whether
  // the field is written as a pointer.
  std::vector<std::pair<std::string, bool>> embedded;
  std::map<std::string, Func*, std::less<>> ctors;
  MethodSet methods;  // declared on the type (level 0)
  MethodSet all;      // methods plus promoted ones, filled by Promote
};

struct Builder {
  Builder(ast::Arena& a, Mode m, Package& p) : arena(a), mode(m), out(p) {}

  ast::Arena& arena;
  Mode mode;
  Package& out;

  std::map<std::string, TypeEntry, std::less<>> types;    // declared types, by name
  std::map<std::string, Func*, std::less<>> funcs;        // package-level functions
  std::map<std::string, MethodSet, std::less<>> orphans;  // methods of types not declared here
  std::set<std::string, std::less<>> embeddedNames;       // every name embedded somewhere
  // Predeclared type names (not declared here) that the package uses as the
  // type of a constant or variable group or embeds: Go's documentation then
  // counts them among a function's result types, as if declared here.
  std::set<std::string, std::less<>> usedPredeclared;
  std::vector<Value*> consts, vars;  // package-level groups, source order
  std::set<std::string, std::less<>> importPaths;
  bool dotImport = false;

  bool preserve() const { return (mode & PreserveAST) != 0; }
  bool allDecls() const { return (mode & AllDecls) != 0; }
  // A name documentation shows in this mode.
  bool visible(std::string_view name) const { return allDecls() || ast::IsExported(name); }

  Value* newValue() { return &out.valueStore_.emplace_back(); }
  Func* newFunc() { return &out.funcStore_.emplace_back(); }
  Type* newType() { return &out.typeStore_.emplace_back(); }
  Note* newNote() { return &out.noteStore_.emplace_back(); }
  void addImport(std::string_view name, std::string_view path);

  // reader.cc
  base::Status ReadFileHeader(ast::File* f);  // package comment, imports
  base::Status ReadTypes(ast::File* f);
  base::Status ReadValues(ast::File* f);
  base::Status ReadFuncs(ast::File* f);  // after ReadValues of every file
  void SettleOrphans();                  // methods of undeclared types that Go keeps as functions

  // promote.cc
  void Promote();

  // exports.cc: filters the trees of kept declarations (without AllDecls).
  void FilterValueDecl(ast::GenDecl* d);
  void FilterTypeSpec(ast::TypeSpec* s);

  // notes.cc
  void ReadNotes(ast::File* f);

 private:
  void readValue(ast::GenDecl* d);
  void readFunc(ast::FuncDecl* f);
  void readTypeSpec(ast::GenDecl* d, ast::TypeSpec* s, bool alone);
  void recordEmbedded(TypeEntry& e, ast::FieldList* fields);
};

// Adds f under its name unless an entry with documentation is already there
// (a second implementation of the same function in another file).
void SetFunc(std::map<std::string, Func*, std::less<>>& set, Func* f);

}  // namespace go::doc::internal
