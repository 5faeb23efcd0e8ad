// Sorts and deduplicates a file's imports before printing (imports.h).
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

std::string_view nameOf(const ast::ImportSpec* s) {
  return s->name == nullptr ? std::string_view() : s->name->name;
}

struct Span {
  token::Pos start, end;
};

// The file's line table as sorting edits it: dropping a duplicate spec, or
// a blank line before the closing parenthesis, merges a line with the next.
class Lines {
 public:
  Lines(const token::File* f, std::vector<int>& starts) : f_(f), starts_(starts) {}
  int lineAt(token::Pos p) const {
    int off = f_->Offset(p);
    return static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), off) -
                            starts_.begin());
  }
  token::Pos lineStart(int line) const { return f_->PosOf(starts_[static_cast<size_t>(line - 1)]); }
  int count() const { return static_cast<int>(starts_.size()); }
  // Joins line with the one after it.
  void merge(int line) {
    if (line >= 1 && line < count()) starts_.erase(starts_.begin() + line);
  }

 private:
  const token::File* f_;
  std::vector<int>& starts_;
};

std::span<ast::Spec*> sortRun(Lines& tf, ast::File* file, std::span<ast::Spec*> specs) {
  if (specs.size() <= 1) return specs;
  for (ast::Spec* s : specs) {
    if (!ast::Is<ast::ImportSpec>(s)) return specs;
  }
  std::vector<Span> pos;
  pos.reserve(specs.size());
  for (ast::Spec* s : specs) pos.push_back({ast::NodePos(s), ast::NodeEnd(s)});
  // The comments on the lines of the run.
  token::Pos beg = tf.lineStart(tf.lineAt(pos.front().start));
  int endLine = tf.lineAt(pos.back().end);
  token::Pos end = endLine >= tf.count() ? pos.back().end : tf.lineStart(endLine + 1);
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
  // A comment after a spec on its line moves with it, and so does one
  // before a spec on its line (kept before it) and one inside the spec (put
  // after it, even when the spec spans lines); one on a line of its own
  // stays where it is.
  std::unordered_map<const ast::Spec*, std::vector<ast::CommentGroup*>> owned, ownedBefore;
  if (any) {
    size_t si = 0;
    for (size_t i = first; i <= last; ++i) {
      ast::CommentGroup* g = file->comments[i];
      while (si + 1 < specs.size() && pos[si + 1].start <= ast::NodePos(g)) ++si;
      int line = tf.lineAt(ast::NodePos(g));
      if (ast::NodePos(g) < pos[si].start) {
        if (line == tf.lineAt(pos[si].start)) ownedBefore[specs[si]].push_back(g);
      } else if (si + 1 < specs.size() && line == tf.lineAt(pos[si + 1].start) &&
                 line != tf.lineAt(pos[si].end)) {
        ownedBefore[specs[si + 1]].push_back(g);
      } else if (line == tf.lineAt(pos[si].end) || ast::NodePos(g) < pos[si].end) {
        owned[specs[si]].push_back(g);
      }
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
    keys[sp] = {unquoted(is),
                is->comment == nullptr ? std::string() : ast::CommentText(is->comment), nameOf(is)};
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
      if (keys[s].path == keys[t].path && nameOf(s) == nameOf(t) && s->comment == nullptr) {
        tf.merge(tf.lineAt(ast::NodePos(s)));
        continue;
      }
    }
    specs[n++] = specs[i];
  }
  specs = specs.subspan(0, n);
  for (size_t i = 0; i < specs.size(); ++i) {
    auto* s = ast::Cast<ast::ImportSpec>(specs[i]);
    if (s->name != nullptr) s->name->namePos = pos[i].start;
    if (s->path != nullptr) s->path->valuePos = pos[i].start;
    s->endPos = pos[i].end;
    if (auto it = ownedBefore.find(s); it != ownedBefore.end()) {
      // Just before the spec's new place, on its line (an indented line has
      // a byte before its first token).
      for (ast::CommentGroup* g : it->second) {
        for (ast::Comment* c : g->list) c->slash = pos[i].start - 1;
      }
    }
    auto it = owned.find(s);
    if (it == owned.end()) continue;
    for (ast::CommentGroup* g : it->second) {
      for (ast::Comment* c : g->list) c->slash = pos[i].end;
    }
  }
  if (any) {
    std::stable_sort(file->comments.begin() + static_cast<long>(first),
                     file->comments.begin() + static_cast<long>(last) + 1,
                     [](const ast::CommentGroup* a, const ast::CommentGroup* b) {
                       return ast::NodePos(a) < ast::NodePos(b);
                     });
  }
  return specs;
}

}  // namespace

bool SortImports(const token::FileSet& fset, ast::File* file, ast::Arena& arena,
                 std::vector<int>& lines) {
  const token::File* f = fset.FileOf(file->packagePos);
  if (f == nullptr) return false;
  lines = f->Lines();
  Lines tf(f, lines);
  for (ast::Decl* d0 : file->decls) {
    auto* d = ast::As<ast::GenDecl>(d0);
    if (d == nullptr || d->tok != token::Token::Import) break;
    if (!token::IsValid(d->lparen) || d->specs.empty() || !f->Contains(d->lparen)) continue;
    std::vector<ast::Spec*> result;
    size_t i = 0;
    for (size_t j = 0; j <= d->specs.size(); ++j) {
      bool boundary =
          j == d->specs.size() || (j > i && tf.lineAt(ast::NodePos(d->specs[j])) >
                                                1 + tf.lineAt(ast::NodeEnd(d->specs[j - 1])));
      if (!boundary) continue;
      std::span<ast::Spec*> run = sortRun(tf, file, d->specs.subspan(i, j - i));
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
    // No blank line before the closing parenthesis.
    if (!d->specs.empty() && token::IsValid(d->rparen)) {
      int lastLine = tf.lineAt(ast::NodePos(d->specs.back()));
      for (int rparenLine = tf.lineAt(d->rparen); rparenLine > lastLine + 1;) {
        --rparenLine;
        tf.merge(rparenLine);
      }
    }
  }
  return lines.size() != f->Lines().size();
}

}  // namespace go::printer
