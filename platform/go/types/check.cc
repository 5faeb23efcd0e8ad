// The checker's entry point over a package's files, its error reporting and
// the texts of expressions and operands in messages (checker.h).
#include <algorithm>
#include <string>

#include "platform/base/threads.h"
#include "platform/go/types/check_internal.h"
#include "platform/go/types/predicates.h"
#include "platform/go/types/typestring.h"
#include "platform/go/types/universe.h"

namespace go::types {

namespace internal {

Checker::Checker(const Config& config, Arena& arena, const token::FileSet& fset, Package* pkg)
    : config_(config), arena_(arena), fset_(fset), pkg_(pkg) {}

namespace {

// The lowest address of this thread's stack, or 0 when it cannot be found
// out. Asked once per thread: for the main thread the C library reads
// /proc/self/maps to answer, which costs more than checking a small package,
// and a thread's stack never moves.
uintptr_t stackLow() {
  thread_local const uintptr_t low = [] {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return uintptr_t(0);
    void* addr = nullptr;
    size_t size = 0;
    int rc = pthread_attr_getstack(&attr, &addr, &size);
    pthread_attr_destroy(&attr);
    return rc != 0 ? uintptr_t(0) : reinterpret_cast<uintptr_t>(addr);
  }();
  return low;
}

// The bytes of this thread's stack below base, less a margin for the calls
// made at the deepest point; the fallback when the stack is unknown.
uintptr_t stackBelow(uintptr_t base) {
  uintptr_t low = stackLow();
  if (low == 0 || base <= low) return kFallbackStackBytes;
  uintptr_t avail = base - low;
  return avail > 2 * kStackMarginBytes ? avail - kStackMarginBytes : avail / 2;
}

}  // namespace

base::Status Checker::CheckFiles(std::span<ast::File* const> files) {
  char base;
  stackBase_ = reinterpret_cast<uintptr_t>(&base);
  stackBudget_ = stackBelow(stackBase_);
  size_t sourceBytes = 0;
  for (ast::File* f : files) sourceBytes += f->source.size();
  maxStringBytes_ = std::min(constant::kMaxStringBytes, 4 * sourceBytes + (size_t(1) << 20));
  collectObjects(files);
  if (!failed_) packageObjects();
  if (!failed_) completeInterfaces();
  expandInstances();
  if (!failed_) completeInterfaces();  // those the expansions made
  if (failed_) return base::Status::Error(error_);
  pkg_->complete = true;
  return base::Status::OK();
}

void Checker::errorf(Pos pos, std::string message) {
  if (failed_) return;
  failed_ = true;
  token::Position p = fset_.PositionOf(pos);
  error_ = p.IsValid() ? p.String() + ": " + message : message;
}

std::string Checker::typeString(Type* t) { return TypeString(t, RelativeTo(pkg_)); }

namespace {

void writeExpr(std::string& out, ast::Expr* e, int depth) {
  if (e == nullptr) return;
  if (depth > 50 || out.size() > 200) {
    out += "…";
    return;
  }
  switch (e->kind) {
    case ast::Kind::Ident:
      out += ast::Cast<ast::Ident>(e)->name;
      break;
    case ast::Kind::BasicLit:
      out += ast::Cast<ast::BasicLit>(e)->value;
      break;
    case ast::Kind::ParenExpr:
      out += '(';
      writeExpr(out, ast::Cast<ast::ParenExpr>(e)->x, depth + 1);
      out += ')';
      break;
    case ast::Kind::SelectorExpr: {
      auto* s = ast::Cast<ast::SelectorExpr>(e);
      writeExpr(out, s->x, depth + 1);
      out += '.';
      out += s->sel->name;
      break;
    }
    case ast::Kind::StarExpr:
      out += '*';
      writeExpr(out, ast::Cast<ast::StarExpr>(e)->x, depth + 1);
      break;
    case ast::Kind::UnaryExpr: {
      auto* u = ast::Cast<ast::UnaryExpr>(e);
      out += token::String(u->op);
      writeExpr(out, u->x, depth + 1);
      break;
    }
    case ast::Kind::BinaryExpr: {
      auto* b = ast::Cast<ast::BinaryExpr>(e);
      writeExpr(out, b->x, depth + 1);
      out += ' ';
      out += token::String(b->op);
      out += ' ';
      writeExpr(out, b->y, depth + 1);
      break;
    }
    case ast::Kind::CallExpr: {
      auto* c = ast::Cast<ast::CallExpr>(e);
      writeExpr(out, c->fun, depth + 1);
      out += '(';
      for (size_t i = 0; i < c->args.size(); ++i) {
        if (i > 0) out += ", ";
        writeExpr(out, c->args[i], depth + 1);
      }
      if (token::IsValid(c->ellipsis)) out += "...";
      out += ')';
      break;
    }
    case ast::Kind::IndexExpr: {
      auto* x = ast::Cast<ast::IndexExpr>(e);
      writeExpr(out, x->x, depth + 1);
      out += '[';
      writeExpr(out, x->index, depth + 1);
      out += ']';
      break;
    }
    case ast::Kind::IndexListExpr: {
      auto* x = ast::Cast<ast::IndexListExpr>(e);
      writeExpr(out, x->x, depth + 1);
      out += '[';
      for (size_t i = 0; i < x->indices.size(); ++i) {
        if (i > 0) out += ", ";
        writeExpr(out, x->indices[i], depth + 1);
      }
      out += ']';
      break;
    }
    case ast::Kind::CompositeLit: {
      auto* c = ast::Cast<ast::CompositeLit>(e);
      writeExpr(out, c->type, depth + 1);
      out += "{…}";
      break;
    }
    case ast::Kind::ArrayType: {
      auto* a = ast::Cast<ast::ArrayType>(e);
      out += '[';
      if (a->len != nullptr && a->len->kind == ast::Kind::Ellipsis) {
        out += "...";
      } else {
        writeExpr(out, a->len, depth + 1);
      }
      out += ']';
      writeExpr(out, a->elt, depth + 1);
      break;
    }
    case ast::Kind::MapType: {
      auto* m = ast::Cast<ast::MapType>(e);
      out += "map[";
      writeExpr(out, m->key, depth + 1);
      out += ']';
      writeExpr(out, m->value, depth + 1);
      break;
    }
    case ast::Kind::FuncLit:
      out += "func literal";
      break;
    case ast::Kind::FuncType:
      out += "func(…)";
      break;
    case ast::Kind::StructType:
      out += "struct{…}";
      break;
    case ast::Kind::InterfaceType:
      out += "interface{…}";
      break;
    case ast::Kind::ChanType:
      out += "chan …";
      break;
    case ast::Kind::TypeAssertExpr: {
      auto* t = ast::Cast<ast::TypeAssertExpr>(e);
      writeExpr(out, t->x, depth + 1);
      out += ".(";
      writeExpr(out, t->type, depth + 1);
      out += ')';
      break;
    }
    case ast::Kind::SliceExpr: {
      auto* s = ast::Cast<ast::SliceExpr>(e);
      writeExpr(out, s->x, depth + 1);
      out += "[:]";
      break;
    }
    default:
      out += "expression";
  }
}

}  // namespace

std::string Checker::exprString(ast::Expr* e) {
  std::string out;
  writeExpr(out, e, 0);
  return out;
}

// "x (variable of type T)", "1 << 70 (untyped int constant 1180591620717411303424)".
std::string Checker::operandString(const Operand& x) {
  std::string out = exprString(x.expr);
  std::string desc;
  switch (x.mode) {
    case Mode::Invalid:
      return out + " (invalid operand)";
    case Mode::NoValue:
      return out + " (no value)";
    case Mode::Builtin:
      return out + " (built-in)";
    case Mode::TypeExpr:
      return out + " (type)";
    case Mode::Constant: {
      std::string v = x.val.String();
      desc = "constant";
      if (v != out) desc += " " + v;
      break;
    }
    case Mode::Variable:
      desc = "variable";
      break;
    case Mode::MapIndex:
      desc = "map index expression";
      break;
    case Mode::Value:
    case Mode::CommaOk:
      desc = "value";
      break;
  }
  if (x.type != nullptr && IsUntypedType(x.type)) {
    return out + " (" + typeString(x.type) + " " + desc + ")";
  }
  return out + " (" + desc + " of type " + typeString(x.type) + ")";
}

}  // namespace internal

namespace {

// Address space only: pages are taken as the recursion reaches them.
constexpr size_t kLargeStack = size_t(1) << 30;

struct checkJob {
  const Config& config;
  Arena& arena;
  const token::FileSet& fset;
  std::string_view path;
  std::span<ast::File* const> files;
  Package* pkg = nullptr;
  base::Status status;
  bool outOfStack = false;
};

void checkOnThisStack(checkJob& job) {
  std::string_view name;
  if (!job.files.empty() && job.files[0]->name != nullptr) name = job.files[0]->name->name;
  job.pkg = NewPackage(job.arena, job.arena.String(job.path), name);
  internal::Checker checker(job.config, job.arena, job.fset, job.pkg);
  job.status = checker.CheckFiles(job.files);
  job.outOfStack = checker.OutOfStack();
}

}  // namespace

base::Result<Package*> Check(const Config& config, Arena& arena, const token::FileSet& fset,
                             std::string_view path, std::span<ast::File* const> files) {
  checkJob job{config, arena, fset, path, files, nullptr, base::Status::OK(), false};
  checkOnThisStack(job);
  if (job.outOfStack) {
    // Deep nesting the caller's stack cannot hold: again, from the start,
    // on a stack that can (the first attempt's objects stay in the arena).
    (void)base::RunOnStack(kLargeStack, [&job] { checkOnThisStack(job); });
  }
  if (!job.status.ok()) return job.status;
  return job.pkg;
}

}  // namespace go::types
