#include "platform/go/printer/imports.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/quote.h"

namespace go::printer {

namespace {

// The import path's value (as written when it does not unquote).
std::string unquoted(const ast::ImportSpec* s) {
  if (s->path == nullptr) return {};
  auto v = base::Unquote(s->path->value);
  return v.ok() ? *v : std::string(s->path->value);
}

std::string_view nameOf(const ast::ImportSpec* s) { return s->name == nullptr ? std::string_view() : s->name->name; }

struct Span {
  token::Pos start, end;
};

std::span<ast::Spec*> sortRun(const token::FileSet& fset, ast::File* file, std::span<ast::Spec*> specs) {
  if (specs.size() <= 1) return specs;
  for (ast::Spec* s : specs) {
    if (!ast::Is<ast::ImportSpec>(s)) return specs;
  }
  const token::File* tf = fset.FileOf(ast::NodePos(specs[0]));
  if (tf == nullptr) return specs;
  std::vector<Span> pos;
  pos.reserve(specs.size());
  for (ast::Spec* s : specs) pos.push_back({ast::NodePos(s), ast::NodeEnd(s)});
  // The comments on the lines of the run.
  token::Pos beg = tf->LineStart(tf->Line(pos.front().start));
  int endLine = tf->Line(pos.back().end);
  token::Pos end = endLine >= tf->LineCount() ? pos.back().end : tf->LineStart(endLine + 1);
  size_t first = file->comments.size();
  size_t last = 0;
  bool any = false;
  for (size_t i = 0; i < file->comments.size(); ++i) {
    ast::CommentGroup* g = file->comments[i];
    if (ast::NodeEnd(g) >= end) break;
    if (beg <= ast::NodePos(g)) {
      first = std::min(first, i);
      last = std::max(last, i);
      any = true;
    }
  }
  std::unordered_map<const ast::Spec*, std::vector<ast::CommentGroup*>> owned;
  if (any) {
    size_t si = 0;
    for (size_t i = first; i <= last; ++i) {
      ast::CommentGroup* g = file->comments[i];
      while (si + 1 < specs.size() && pos[si + 1].start <= ast::NodePos(g)) ++si;
      owned[specs[si]].push_back(g);
    }
  }
  // Sort keys: path, name, line comment.
  struct Key {
    std::string path, comment;
    std::string_view name;
  };
  std::unordered_map<const ast::Spec*, Key> keys;
  for (ast::Spec* sp : specs) {
    auto* is = ast::Cast<ast::ImportSpec>(sp);
    keys[sp] = {unquoted(is), is->comment == nullptr ? std::string() : ast::CommentText(is->comment), nameOf(is)};
  }
  std::stable_sort(specs.begin(), specs.end(), [&](const ast::Spec* a, const ast::Spec* b) {
    const Key& x = keys[a];
    const Key& y = keys[b];
    if (x.path != y.path) return x.path < y.path;
    if (x.name != y.name) return x.name < y.name;
    return x.comment < y.comment;
  });
  // Drop a spec that the next one repeats (when it has no line comment).
  size_t n = 0;
  for (size_t i = 0; i < specs.size(); ++i) {
    auto* s = ast::Cast<ast::ImportSpec>(specs[i]);
    if (i + 1 < specs.size()) {
      auto* t = ast::Cast<ast::ImportSpec>(specs[i + 1]);
      if (keys[s].path == keys[t].path && nameOf(s) == nameOf(t) && s->comment == nullptr) continue;
    }
    specs[n++] = specs[i];
  }
  specs = specs.subspan(0, n);
  for (size_t i = 0; i < specs.size(); ++i) {
    auto* s = ast::Cast<ast::ImportSpec>(specs[i]);
    if (s->name != nullptr) s->name->namePos = pos[i].start;
    if (s->path != nullptr) s->path->valuePos = pos[i].start;
    s->endPos = pos[i].end;
    auto it = owned.find(s);
    if (it == owned.end()) continue;
    for (ast::CommentGroup* g : it->second) {
      for (ast::Comment* c : g->list) c->slash = pos[i].end;
    }
  }
  if (any) {
    std::stable_sort(file->comments.begin() + static_cast<long>(first), file->comments.begin() + static_cast<long>(last) + 1,
                     [](const ast::CommentGroup* a, const ast::CommentGroup* b) { return ast::NodePos(a) < ast::NodePos(b); });
  }
  return specs;
}

}  // namespace

void SortImports(const token::FileSet& fset, ast::File* file, ast::Arena& arena) {
  for (ast::Decl* d0 : file->decls) {
    auto* d = ast::As<ast::GenDecl>(d0);
    if (d == nullptr || d->tok != token::Token::Import) break;
    if (!token::IsValid(d->lparen) || d->specs.empty()) continue;
    const token::File* tf = fset.FileOf(d->lparen);
    if (tf == nullptr) continue;
    std::vector<ast::Spec*> result;
    size_t i = 0;
    for (size_t j = 0; j <= d->specs.size(); ++j) {
      bool boundary = j == d->specs.size() ||
                      (j > i && tf->Line(ast::NodePos(d->specs[j])) > 1 + tf->Line(ast::NodeEnd(d->specs[j - 1])));
      if (!boundary) continue;
      std::span<ast::Spec*> run = sortRun(fset, file, d->specs.subspan(i, j - i));
      result.insert(result.end(), run.begin(), run.end());
      i = j;
    }
    if (result.size() != d->specs.size()) {
      std::span<ast::Spec*> specs = arena.MakeArray<ast::Spec*>(result.size());
      std::copy(result.begin(), result.end(), specs.begin());
      d->specs = specs;
    } else {
      std::copy(result.begin(), result.end(), d->specs.begin());
    }
  }
}

}  // namespace go::printer
