// Collection of the package-level objects of all files, before any is checked.
#include <string>

#include "platform/base/quote.h"
#include "platform/go/types/check_internal.h"
#include "platform/go/types/universe.h"

namespace go::types::internal {

namespace {

// The receiver's base type name of a method declaration, and whether the
// receiver is a pointer; null when the receiver is not of the form [*]T[...].
ast::Ident* receiverBase(ast::FieldList* recv, bool* ptr) {
  *ptr = false;
  if (recv == nullptr || recv->list.size() != 1) return nullptr;
  ast::Expr* t = ast::Unparen(recv->list[0]->type);
  if (auto* star = ast::As<ast::StarExpr>(t)) {
    *ptr = true;
    t = ast::Unparen(star->x);
  }
  if (auto* ix = ast::As<ast::IndexExpr>(t)) t = ix->x;
  if (auto* ixl = ast::As<ast::IndexListExpr>(t)) t = ixl->x;
  return ast::As<ast::Ident>(t);
}

// The directory of a file name as the file set holds it.
std::string_view dirOf(std::string_view filename) {
  size_t slash = filename.find_last_of('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return filename.substr(0, slash);
}

}  // namespace

void Checker::declare(Scope* scope, ast::Ident* id, Object* obj) {
  if (obj->name == "_") return;
  if (Object* prev = scope->Insert(obj)) {
    (void)prev;
    errorf(id->namePos, std::string(obj->name) + " redeclared in this block");
  }
}

void Checker::declarePkgObj(ast::Ident* name, Object* obj, DeclInfo* d) {
  if (name->name == "init") {
    errorf(name->namePos, "cannot declare init - must be func");
    return;
  }
  if (name->name == "main" && pkg_->name == "main" && obj->kind != ObjectKind::Func) {
    errorf(name->namePos, "cannot declare main - must be func");
    return;
  }
  declare(pkg_->scope, name, obj);
  addPkgObj(obj, d);
}

void Checker::importDecl(ast::File* file, Scope* fileScope, ast::ImportSpec* spec) {
  base::Result<std::string> path = base::Unquote(spec->path->value);
  if (!path.ok() || path->empty()) {
    errorf(spec->path->valuePos, "invalid import path: " + std::string(spec->path->value));
    return;
  }
  Package* imp = nullptr;
  if (*path == "C" && config_.fakeImportC) {
    if (fakeC_ == nullptr) {
      fakeC_ = NewPackage(arena_, "C", "C");
      fakeC_->fake = true;
    }
    imp = fakeC_;
  } else if (*path == "unsafe") {
    imp = UnsafePackage();
  } else {
    if (!config_.importer) {
      errorf(spec->path->valuePos, "could not import " + *path + " (no importer)");
      return;
    }
    std::string_view dir = file->tokenFile != nullptr ? dirOf(file->tokenFile->Name()) : ".";
    base::Result<Package*> r = config_.importer(*path, dir);
    if (!r.ok()) {
      errorf(spec->path->valuePos, "could not import " + *path + " (" + r.status().message() + ")");
      return;
    }
    imp = *r;
  }
  bool listed = false;
  for (Package* p : pkg_->imports) listed = listed || p == imp;
  if (!listed && !imp->fake) pkg_->imports.push_back(imp);

  std::string_view local = imp->name;
  if (spec->name != nullptr) {
    local = spec->name->name;
    if (local == "init") {
      errorf(spec->name->namePos, "cannot import package as init - init must be a func");
      return;
    }
  }
  if (local == "_") return;
  if (local == ".") {
    // Every exported object of the imported package joins the file scope.
    for (Object* obj : imp->scope->Objects()) {
      if (!obj->Exported()) continue;
      if (fileScope->Insert(obj) != nullptr) {
        errorf(spec->path->valuePos, std::string(obj->name) + " redeclared in this block");
        return;
      }
    }
    return;
  }
  Pos pos = spec->name != nullptr ? spec->name->namePos : spec->path->valuePos;
  auto* pn = arena_.New<PkgName>(pkg_, pos, local, imp);
  pn->parent = fileScope;
  if (fileScope->Insert(pn) != nullptr) {
    errorf(pos, std::string(local) + " redeclared in this block");
  }
}

void Checker::collectObjects(std::span<ast::File* const> files) {
  std::vector<Scope*> fileScopes;
  for (ast::File* file : files) {
    if (failed_) return;
    if (file->name == nullptr) continue;
    if (file->name->name == "_") {
      errorf(file->name->namePos, "invalid package name _");
      return;
    }
    if (file->name->name != pkg_->name) {
      errorf(file->name->namePos,
             "package " + std::string(file->name->name) + "; expected " + std::string(pkg_->name));
      return;
    }
    Scope* fileScope = arena_.New<Scope>(pkg_->scope, ScopeKind::File);
    fileScopes.push_back(fileScope);
    for (ast::Decl* decl : file->decls) {
      if (failed_) return;
      if (auto* g = ast::As<ast::GenDecl>(decl)) {
        switch (g->tok) {
          case token::Token::Import:
            for (ast::Spec* s : g->specs) {
              if (auto* is = ast::As<ast::ImportSpec>(s)) importDecl(file, fileScope, is);
            }
            break;
          case token::Token::Const: {
            ast::ValueSpec* last = nullptr;
            int64_t iota = 0;
            for (ast::Spec* s : g->specs) {
              auto* vs = ast::As<ast::ValueSpec>(s);
              if (vs == nullptr) continue;
              if (vs->type != nullptr || !vs->values.empty()) last = vs;
              for (size_t i = 0; i < vs->names.size(); ++i) {
                ast::Ident* name = vs->names[i];
                auto* obj = arena_.New<Const>(pkg_, name->namePos, name->name, nullptr);
                auto* d = arena_.New<DeclInfo>();
                d->file = file;
                d->fileScope = fileScope;
                d->iota = iota;
                if (last != nullptr) {
                  d->typeExpr = last->type;
                  if (i < last->values.size()) d->init = last->values[i];
                  if (last != vs) d->inheritedFrom = last;
                }
                declarePkgObj(name, obj, d);
              }
              if (last == nullptr) {
                errorf(vs->names.empty() ? g->tokPos : vs->names[0]->namePos,
                       "missing init expr for const declaration");
                return;
              }
              if (vs->names.size() > last->values.size()) {
                errorf(vs->names[last->values.size()]->namePos,
                       last == vs ? "missing init expr for const declaration"
                                  : "missing init expr for const declaration");
                return;
              }
              if (last == vs && vs->names.size() < vs->values.size()) {
                errorf(ast::NodePos(vs->values[vs->names.size()]), "extra init expr");
                return;
              }
              ++iota;
            }
            break;
          }
          case token::Token::Var:
            for (ast::Spec* s : g->specs) {
              auto* vs = ast::As<ast::ValueSpec>(s);
              if (vs == nullptr) continue;
              size_t nn = vs->names.size(), nv = vs->values.size();
              if (nv != 0 && nv != nn && nv != 1) {
                errorf(vs->names[0]->namePos, "assignment mismatch: " + std::to_string(nn) +
                                                  " variable" + (nn == 1 ? "" : "s") + " but " +
                                                  std::to_string(nv) + " value" +
                                                  (nv == 1 ? "" : "s"));
                return;
              }
              if (nv == 0 && vs->type == nullptr) {
                errorf(vs->names[0]->namePos, "missing type or init expr");
                return;
              }
              std::vector<Var*>* shared = nullptr;
              if (nv == 1 && nn > 1) shared = arena_.New<std::vector<Var*>>();
              for (size_t i = 0; i < nn; ++i) {
                ast::Ident* name = vs->names[i];
                auto* obj = arena_.New<Var>(pkg_, name->namePos, name->name, nullptr);
                auto* d = arena_.New<DeclInfo>();
                d->file = file;
                d->fileScope = fileScope;
                d->typeExpr = vs->type;
                if (shared != nullptr) {
                  shared->push_back(obj);
                  d->lhs = shared;
                  d->init = vs->values[0];
                } else if (nv == nn) {
                  d->init = vs->values[i];
                }
                declarePkgObj(name, obj, d);
              }
            }
            break;
          case token::Token::Type:
            for (ast::Spec* s : g->specs) {
              auto* ts = ast::As<ast::TypeSpec>(s);
              if (ts == nullptr) continue;
              auto* obj = arena_.New<TypeName>(pkg_, ts->name->namePos, ts->name->name, nullptr,
                                               token::IsValid(ts->assign));
              auto* d = arena_.New<DeclInfo>();
              d->file = file;
              d->fileScope = fileScope;
              d->tspec = ts;
              declarePkgObj(ts->name, obj, d);
            }
            break;
          default:
            break;
        }
        continue;
      }
      auto* fd = ast::As<ast::FuncDecl>(decl);
      if (fd == nullptr) continue;
      auto* obj = arena_.New<Func>(pkg_, fd->name->namePos, fd->name->name, nullptr);
      auto* d = arena_.New<DeclInfo>();
      d->file = file;
      d->fileScope = fileScope;
      d->fdecl = fd;
      if (fd->recv == nullptr) {
        std::string_view name = fd->name->name;
        if (name == "init" || (name == "main" && pkg_->name == "main")) {
          if (fd->type->typeParams != nullptr) {
            errorf(fd->name->namePos,
                   "func " + std::string(name) + " must have no type parameters");
            return;
          }
          if (!fd->type->params->list.empty() ||
              (fd->type->results != nullptr && !fd->type->results->list.empty())) {
            errorf(fd->name->namePos,
                   "func " + std::string(name) + " must have no arguments and no return values");
            return;
          }
        }
        if (name == "init") {
          // init functions are not declared: they cannot be referred to.
          addPkgObj(obj, d);
        } else {
          declarePkgObj(fd->name, obj, d);
        }
        continue;
      }
      bool ptr = false;
      receiverBase(fd->recv, &ptr);
      obj->hasPtrRecv = ptr;
      methodDecls_.push_back({obj, d});
      addPkgObj(obj, d);
    }
  }
  if (failed_) return;

  // A package-level name may not also be an import name of some file.
  for (Scope* fs : fileScopes) {
    for (Object* imp : fs->Objects()) {
      if (imp->kind != ObjectKind::PkgName) continue;
      if (Object* clash = pkg_->scope->Lookup(imp->name)) {
        errorf(clash->pos, std::string(imp->name) + " already declared through import of package " +
                               std::string(Cast<PkgName>(imp)->imported->path));
        return;
      }
    }
  }

  // Methods join their receiver base type, in source order.
  for (auto& [f, d] : methodDecls_) {
    bool ptr;
    ast::Ident* base = receiverBase(d->fdecl->recv, &ptr);
    if (base == nullptr) continue;
    if (auto* tn = As<TypeName>(pkg_->scope->Lookup(base->name))) methods_[tn].push_back(f);
  }
}

}  // namespace go::types::internal
