// Examples: finding the Example functions of test files, printing their
// bodies for display, reading their output comments, and matching their
// names against a package's declarations.
#include "platform/go/doc/example.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/base/utf8.h"
#include "platform/go/printer/printer.h"

namespace go::doc {
namespace {

bool startsLower(std::string_view s) {
  if (s.empty()) return false;
  base::utf8::Decoded d = base::utf8::DecodeRune(s);
  return base::unicode::IsLower(d.rune);
}

// name is prefix alone, or prefix followed by something that does not start
// with a lower-case letter: the rule `go test` names its functions by.
bool isTestName(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return false;
  return !startsLower(name.substr(prefix.size()));
}

bool isExampleFunc(const ast::FuncDecl* fn) {
  if (fn == nullptr || fn->recv != nullptr || fn->name == nullptr || fn->type == nullptr) {
    return false;
  }
  if (!isTestName(fn->name->name, "Example")) return false;
  const ast::FuncType* t = fn->type;
  if (t->typeParams != nullptr && !t->typeParams->list.empty()) return false;
  if (t->params != nullptr && !t->params->list.empty()) return false;
  if (t->results != nullptr && !t->results->list.empty()) return false;
  return fn->body != nullptr;
}

bool isTestFunc(const ast::FuncDecl* fn) {
  if (fn == nullptr || fn->recv != nullptr || fn->name == nullptr) return false;
  std::string_view n = fn->name->name;
  return isTestName(n, "Test") || isTestName(n, "Benchmark") || isTestName(n, "Fuzz");
}

// The part of name after its last '_' when that part starts with a
// lower-case letter, else "".
std::string_view suffixOf(std::string_view name) {
  size_t i = name.rfind('_');
  if (i == std::string_view::npos || !startsLower(name.substr(i + 1))) return {};
  return name.substr(i + 1);
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool isSpaceByte(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimSpace(std::string_view s) {
  while (!s.empty() && isSpaceByte(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpaceByte(s.back())) s.remove_suffix(1);
  return s;
}

// When text starts (after white space) with "output:" or "unordered
// output:" in any letter case: the rest, and whether it was unordered.
bool parseOutput(std::string_view text, std::string& output, bool& unordered) {
  while (!text.empty() && isSpaceByte(text.front())) text.remove_prefix(1);
  auto eat = [&](std::string_view word) {
    if (text.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); i++) {
      if (asciiLower(text[i]) != word[i]) return false;
    }
    text.remove_prefix(word.size());
    return true;
  };
  unordered = eat("unordered ");
  if (!eat("output:")) return false;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
  output = std::string(trimSpace(text));
  return true;
}

// The comment groups lying inside body's braces (file->comments is in
// source order).
std::span<ast::CommentGroup* const> bodyComments(const ast::File* file,
                                                 const ast::BlockStmt* body) {
  std::span<ast::CommentGroup* const> all = file->comments;
  auto before = [](const ast::CommentGroup* g, token::Pos p) { return ast::NodePos(g) < p; };
  auto first = std::lower_bound(all.begin(), all.end(), body->lbrace, before);
  auto last = std::lower_bound(first, all.end(), body->rbrace, before);
  return all.subspan(static_cast<size_t>(first - all.begin()), static_cast<size_t>(last - first));
}

// The printed block "{\n\t...\n}" as its statements: braces gone and one tab
// less on every line that does not continue a raw string.
std::string unindentBlock(std::string_view printed) {
  if (!printed.starts_with("{") || !printed.ends_with("}")) return std::string(printed);
  printed.remove_prefix(1);
  printed.remove_suffix(1);
  // What shares the line of the opening brace (a comment) starts a line.
  while (printed.starts_with(" ")) printed.remove_prefix(1);
  if (printed.starts_with("\n")) printed.remove_prefix(1);
  std::string out;
  out.reserve(printed.size());
  enum class State { Code, LineComment, BlockComment, String, Rune, Raw } state = State::Code;
  bool lineStart = true;
  for (size_t i = 0; i < printed.size(); i++) {
    char c = printed[i];
    if (lineStart) {
      lineStart = false;
      if (state != State::Raw && c == '\t') continue;
    }
    out += c;
    char next = i + 1 < printed.size() ? printed[i + 1] : '\0';
    switch (state) {
      case State::Code:
        if (c == '/' && next == '/') {
          state = State::LineComment;
        } else if (c == '/' && next == '*') {
          out += next;
          i++;
          state = State::BlockComment;
        } else if (c == '"') {
          state = State::String;
        } else if (c == '\'') {
          state = State::Rune;
        } else if (c == '`') {
          state = State::Raw;
        }
        break;
      case State::LineComment:
        if (c == '\n') state = State::Code;
        break;
      case State::BlockComment:
        if (c == '*' && next == '/') {
          out += next;
          i++;
          state = State::Code;
        }
        break;
      case State::String:
      case State::Rune:
        if (c == '\\' && next != '\0' && next != '\n') {
          out += next;
          i++;
        } else if ((state == State::String && c == '"') || (state == State::Rune && c == '\'') ||
                   c == '\n') {
          state = State::Code;
        }
        break;
      case State::Raw:
        if (c == '`') state = State::Code;
        break;
    }
    if (c == '\n') lineStart = true;
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  if (!out.empty()) out += '\n';
  return out;
}

base::Status printBody(std::string& code, const token::FileSet& fset, const ast::BlockStmt* body,
                       std::span<ast::CommentGroup* const> comments) {
  std::string printed;
  base::Status st = printer::Fprint(printed, fset, printer::CommentedNode{body, comments});
  if (!st.ok()) return st;
  code = unindentBlock(printed);
  return base::Status();
}

// Whether the file is a whole program around its one example.
bool isWholeFile(const ast::File* file) {
  int examples = 0, others = 0;
  for (const ast::Decl* d : file->decls) {
    if (const ast::FuncDecl* fn = ast::As<ast::FuncDecl>(d)) {
      if (isTestFunc(fn)) return false;
      if (isExampleFunc(fn)) {
        examples++;
        continue;
      }
    } else if (const ast::GenDecl* g = ast::As<ast::GenDecl>(d);
               g && g->tok == token::Token::Import) {
      continue;
    }
    others++;
  }
  return examples == 1 && others > 0;
}

}  // namespace

base::Result<std::vector<Example>> Examples(const token::FileSet& fset, ast::Arena& arena,
                                            std::span<ast::File* const> files) {
  std::vector<Example> out;
  for (ast::File* file : files) {
    if (file == nullptr) continue;
    bool whole = isWholeFile(file);
    for (const ast::Decl* d : file->decls) {
      const ast::FuncDecl* fn = ast::As<ast::FuncDecl>(d);
      if (!isExampleFunc(fn)) continue;
      Example ex;
      ex.funcName = std::string(fn->name->name);
      ex.name = ex.funcName.substr(std::string_view("Example").size());
      ex.suffix = std::string(suffixOf(ex.name));
      ex.doc = ast::CommentText(fn->doc);
      ex.pos = ast::NodePos(fn);
      ex.filename = std::string(fset.PositionOf(ex.pos).filename);
      ex.decl = fn;
      std::span<ast::CommentGroup* const> comments = bodyComments(file, fn->body);
      if (!comments.empty() &&
          parseOutput(ast::CommentText(comments.back()), ex.output, ex.unordered)) {
        ex.hasOutput = true;
        ex.emptyOutput = ex.output.empty();
        comments = comments.first(comments.size() - 1);
      }
      if (base::Status st = printBody(ex.code, fset, fn->body, comments); !st.ok()) return st;
      if (whole) {
        std::string printed;
        if (base::Status st = printer::FormatFile(printed, fset, file, arena); !st.ok()) return st;
        ex.wholeFile = std::move(printed);
      }
      out.push_back(std::move(ex));
    }
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Example& a, const Example& b) { return a.funcName < b.funcName; });
  return out;
}

ExampleTarget ExampleTargetOf(const Example& example, const Package& pkg) {
  auto match = [&](std::string_view id, ExampleTarget& t) {
    if (id.empty()) {
      t.kind = ExampleTargetKind::Package;
      return true;
    }
    for (const Func* f : pkg.funcs) {
      if (f->name == id) {
        t.kind = ExampleTargetKind::Func;
        t.name = f->name;
        return true;
      }
    }
    for (const Type* ty : pkg.types) {
      if (ty->name == id) {
        t.kind = ExampleTargetKind::Type;
        t.type = ty->name;
        return true;
      }
      for (const Func* f : ty->funcs) {
        if (f->name == id) {
          t.kind = ExampleTargetKind::Func;
          t.name = f->name;
          return true;
        }
      }
    }
    size_t u = id.find('_');
    if (u == std::string_view::npos) return false;
    std::string_view typeName = id.substr(0, u), method = id.substr(u + 1);
    for (const Type* ty : pkg.types) {
      if (ty->name != typeName) continue;
      for (const Func* m : ty->methods) {
        if (m->name == method) {
          t.kind = ExampleTargetKind::Method;
          t.type = ty->name;
          t.name = m->name;
          return true;
        }
      }
    }
    return false;
  };
  ExampleTarget t;
  std::string_view name = example.name;
  if (match(name, t)) return t;
  std::string_view suffix = suffixOf(name);
  if (!suffix.empty()) {
    t = ExampleTarget{};
    if (match(name.substr(0, name.size() - suffix.size() - 1), t)) {
      t.suffix = std::string(suffix);
      return t;
    }
  }
  return ExampleTarget{};
}

}  // namespace go::doc
