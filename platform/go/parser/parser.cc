// Entry points and the token/comment machinery shared by all parse_*.cc files.
#include "platform/go/parser/parser.h"

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "platform/base/file.h"
#include "platform/go/parser/parser_internal.h"

namespace go::parser {
namespace internal {

Parser::Parser(token::File* file, std::string_view src, ast::Arena& arena, unsigned mode)
    : file_(file), src_(src), arena_(arena), mode_(mode) {
  stack_.reserve(256);
  scanner_.Init(
      file, src, [this](token::Position p, std::string_view msg) { addError(p, msg); },
      (mode & ParseComments) ? unsigned(scanner::ScanComments) : 0u);
}

std::string_view Parser::keep(std::string_view lit) {
  // Literals normally view the arena copy of the source; the scanner's own
  // buffer (carriage returns removed) is copied.
  if (lit.data() >= src_.data() && lit.data() + lit.size() <= src_.data() + src_.size()) return lit;
  return arena_.CopyString(lit);
}

ast::CommentGroup* Parser::consumeCommentGroup(int n, int* endLine) {
  size_t m = mark();
  *endLine = line(pos_);
  while (tok_ == Token::Comment && line(pos_) <= *endLine + n) {
    auto* c = make<ast::Comment>();
    c->slash = pos_;
    c->text = keep(lit_);
    push(c);
    *endLine = line(tokEnd_);
    next0();
  }
  auto* g = make<ast::CommentGroup>();
  g->list = popList<ast::Comment>(m);
  comments_.push_back(g);
  return g;
}

void Parser::takeComments() {
  int endLine = 0;
  ast::CommentGroup* g = nullptr;
  if (prevEnd_ != NoPos && line(pos_) == line(prevEnd_)) {
    // A group on the line of the previous token is its line comment unless a
    // token follows on the same line.
    g = consumeCommentGroup(0, &endLine);
    if (line(pos_) != endLine || tok_ == Token::Eof) lineComment_ = g;
  }
  endLine = -1;
  while (tok_ == Token::Comment) g = consumeCommentGroup(1, &endLine);
  if (g != nullptr && endLine + 1 == line(pos_)) leadComment_ = g;
}

void Parser::addError(token::Position p, std::string_view msg) {
  SyntaxError e;
  e.filename = p.filename;
  e.line = p.line;
  e.column = p.column;
  e.message = msg;
  e.text = p.String() + ": " + e.message;
  errors_.push_back(std::move(e));
}

// Scanner errors are all kept; the parser's own drop a second error on the
// line of the one before (most are follow-ons of it) and give up after ten.
void Parser::error(Pos pos, std::string_view msg) {
  token::Position p = file_->AdjustedPositionOf(pos);
  if (!errors_.empty() && errors_.back().line == p.line) return;
  if (errors_.size() > 10) throw Bailout{};
  addError(p, msg);
}

void Parser::fatal(Pos pos, std::string_view msg) {
  addError(file_->AdjustedPositionOf(pos), msg);
  throw Bailout{};
}

std::vector<SyntaxError> Parser::SortedErrors() const {
  std::vector<SyntaxError> out = errors_;
  std::stable_sort(out.begin(), out.end(), [](const SyntaxError& a, const SyntaxError& b) {
    if (a.filename != b.filename) return a.filename < b.filename;
    if (a.line != b.line) return a.line < b.line;
    if (a.column != b.column) return a.column < b.column;
    return a.message < b.message;
  });
  return out;
}

// The found token as Go's parser names it: literals and identifiers as
// written, keywords and operators quoted.
std::string Parser::found() const {
  if (atNewline()) return "newline";
  if (token::IsLiteral(tok_)) return std::string(lit_);
  return "'" + std::string(token::String(tok_)) + "'";
}

void Parser::errorExpected(Pos pos, std::string_view what) {
  std::string msg = "expected " + std::string(what);
  if (pos == pos_) msg += ", found " + found();
  error(pos, msg);
}

// The error paths below are functions of their own: the strings they build
// would otherwise cost every call a larger frame.

Pos Parser::expect(Token t) {
  Pos p = pos_;
  if (tok_ != t) expectedToken(t);
  next();  // progress even on a mismatch
  return p;
}

void Parser::expectedToken(Token t) {
  errorExpected(pos_, "'" + std::string(token::String(t)) + "'");
}

Pos Parser::expectClosing(Token t, std::string_view context) {
  if (tok_ != t && atNewline()) missingCommaBeforeClosing(context);
  return expect(t);
}

void Parser::missingCommaBeforeClosing(std::string_view context) {
  error(pos_, "missing ',' before newline in " + std::string(context));
  next();
}

void Parser::expectSemi() {
  if (tok_ == Token::Semicolon) {
    next();
    return;
  }
  if (tok_ == Token::RParen || tok_ == Token::RBrace)
    return;  // may be omitted before a closing token
  if (tok_ == Token::Comma) {
    errorExpected(pos_, "';'");
    next();
    return;
  }
  errorExpected(pos_, "';'");
  advance(SyncSet::statement);
}

void Parser::missingComma(std::string_view context) {
  std::string msg = "missing ','";
  if (atNewline()) msg += " before newline";
  error(pos_, msg + " in " + std::string(context));
}

namespace {

bool startsStatement(Token t) {
  switch (t) {
    case Token::Break:
    case Token::Const:
    case Token::Continue:
    case Token::Defer:
    case Token::Fallthrough:
    case Token::For:
    case Token::Go:
    case Token::Goto:
    case Token::If:
    case Token::Return:
    case Token::Select:
    case Token::Switch:
    case Token::Type:
    case Token::Var:
      return true;
    default:
      return false;
  }
}

// Not import: a misplaced import is reported where it stands, never synced to.
bool startsDeclaration(Token t) { return t == Token::Const || t == Token::Type || t == Token::Var; }

bool endsExpression(Token t) {
  return t == Token::Comma || t == Token::Colon || t == Token::Semicolon || t == Token::RParen ||
         t == Token::RBrack || t == Token::RBrace;
}

}  // namespace

// Skips to the next token of the set. Stopping twice at one token is allowed
// a few times only, so that a caller that does not consume it cannot loop.
void Parser::advance(SyncSet to) {
  for (; tok_ != Token::Eof; next()) {
    bool stop = to == SyncSet::statement     ? startsStatement(tok_)
                : to == SyncSet::declaration ? startsDeclaration(tok_)
                                             : endsExpression(tok_);
    if (!stop) continue;
    if (pos_ == syncPos_ && syncCount_ < 10) {
      ++syncCount_;
      return;
    }
    if (pos_ > syncPos_) {
      syncPos_ = pos_;
      syncCount_ = 0;
      return;
    }
  }
}

ast::BadExpr* Parser::badExpr(Pos from, Pos to) {
  auto* b = make<ast::BadExpr>();
  b->from = from;
  b->to = to;
  return b;
}

void Parser::missingIdent(ast::Ident* id) {
  id->name = "_";
  expect(Token::Ident);
}

ast::List<ast::Ident> Parser::parseIdentList(ast::Commas* commas) {
  size_t m = mark();
  size_t cm = commaMark();
  push(parseIdent());
  while (tok_ == Token::Comma) {
    comma();
    push(parseIdent());
  }
  *commas = popCommas(cm);
  return popList<ast::Ident>(m);
}

ast::File* Parser::ParseFile() {
  try {
    next();
    ast::File* f = parseFile();
    return errors_.empty() ? f : nullptr;
  } catch (const Bailout&) {
    return nullptr;
  }
}

ast::Expr* Parser::ParseExprOnly() {
  try {
    next();
    inRhs_ = true;
    ast::Expr* x = parseExpr();
    if (tok_ == Token::Semicolon && lit_ == "\n") next();
    if (tok_ != Token::Eof) errorExpected(pos_, "end of expression");
    return errors_.empty() ? x : nullptr;
  } catch (const Bailout&) {
    return nullptr;
  }
}

}  // namespace internal

namespace {

base::Status syntaxError(std::string msg) { return base::Status::Error(std::move(msg)); }

// The largest source the file set can hold (offsets are int, with room for
// the positions past the end).
constexpr size_t maxSourceFile = kMaxSourceFile;

base::Status fileTooLarge(std::string_view filename) {
  return syntaxError(std::string(filename) + ": file too large for the file set");
}

token::File* addFile(token::FileSet& fset, std::string_view filename, size_t size) {
  if (size > maxSourceFile) return nullptr;
  return fset.AddFile(filename, static_cast<int>(size));
}

}  // namespace

namespace {

// The first error of the sorted list, and the whole list when asked for.
base::Status reportErrors(const internal::Parser& p, std::vector<std::string>* errorList) {
  std::vector<internal::SyntaxError> errors = p.SortedErrors();
  if (errors.empty()) return syntaxError("syntax error");  // not reached: a failed parse reports
  if (errorList != nullptr) {
    errorList->clear();
    for (const internal::SyntaxError& e : errors) errorList->push_back(e.text);
  }
  return syntaxError(errors.front().text);
}

// Parses src, which lives in arena already, as the file filename.
base::Result<ast::File*> parseInArena(token::FileSet& fset, ast::Arena& arena,
                                      std::string_view filename, std::string_view src,
                                      unsigned mode, std::vector<std::string>* errorList) {
  token::File* tf = addFile(fset, filename, src.size());
  if (tf == nullptr) return fileTooLarge(filename);
  return ParseFileIn(*tf, arena, src, mode, errorList);
}

}  // namespace

base::Result<ast::File*> ParseFileIn(token::File& tf, ast::Arena& arena, std::string_view src,
                                     unsigned mode, std::vector<std::string>* errorList) {
  if (static_cast<size_t>(tf.Size()) != src.size()) {
    return syntaxError(std::string(tf.Name()) + ": source size differs from the file's");
  }
  internal::Parser p(&tf, src, arena, mode);
  ast::File* f = p.ParseFile();
  if (f == nullptr) return reportErrors(p, errorList);
  f->tokenFile = &tf;
  f->source = src;
  f->fileStart = tf.PosOf(0);
  f->fileEnd = tf.PosOf(tf.Size());
  return f;
}

base::Result<ast::File*> ParseFile(token::FileSet& fset, ast::Arena& arena,
                                   std::string_view filename, std::string_view src, unsigned mode,
                                   std::vector<std::string>* errorList) {
  // Refused before the copy, as parseInArena would refuse it after.
  if (src.size() > maxSourceFile) return fileTooLarge(filename);
  return parseInArena(fset, arena, filename, arena.CopyString(src), mode, errorList);
}

base::Result<ast::Expr*> ParseExpr(token::FileSet& fset, ast::Arena& arena,
                                   std::string_view filename, std::string_view src) {
  token::File* tf = addFile(fset, filename, src.size());
  if (tf == nullptr) return syntaxError(std::string(filename) + ": expression too large");
  std::string_view copy = arena.CopyString(src);
  internal::Parser p(tf, copy, arena, 0);
  ast::Expr* x = p.ParseExprOnly();
  if (x == nullptr) return reportErrors(p, nullptr);
  return x;
}

base::Result<ast::File*> ParseFileFromDisk(token::FileSet& fset, ast::Arena& arena,
                                           const std::string& filename, unsigned mode) {
  base::Result<base::Fd> f = base::OpenFile(filename, O_RDONLY | O_NONBLOCK);
  if (!f.ok()) return f.status();
  // Read straight into the arena, where the tree's views of the source live.
  std::string_view src;
  BASE_RETURN_IF_ERROR(base::ReadRegularFileInto(
      f->get(), filename, maxSourceFile,
      [&arena](size_t n) { return static_cast<char*>(arena.Allocate(n, 1)); }, &src));
  return parseInArena(fset, arena, filename, src, mode, nullptr);
}

base::Result<std::map<std::string, ast::Package>> ParseDir(
    token::FileSet& fset, ast::Arena& arena, const std::string& dir,
    const std::function<bool(std::string_view)>& filter, unsigned mode) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return base::Status::Error("open " + dir + ": " + ec.message());
  std::vector<std::string> names;
  size_t sourceBytes = 0;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return base::Status::Error("readdir " + dir + ": " + ec.message());
    std::error_code sec;
    if (!it->is_regular_file(sec)) continue;
    std::string name = it->path().filename().string();
    if (name.size() < 3 || name.compare(name.size() - 3, 3, ".go") != 0) continue;
    if (filter && !filter(name)) continue;
    names.push_back(std::move(name));
    uintmax_t size = it->file_size(sec);
    if (!sec) sourceBytes += std::min<uintmax_t>(size, maxSourceFile);
  }
  if (ec) return base::Status::Error("readdir " + dir + ": " + ec.message());
  std::sort(names.begin(), names.end());
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const std::string& name : names) paths.push_back((fs::path(dir) / name).string());
  return ParseFiles(fset, arena, paths, sourceBytes, mode);
}

base::Result<std::map<std::string, ast::Package>> ParseFiles(token::FileSet& fset,
                                                             ast::Arena& arena,
                                                             const std::vector<std::string>& paths,
                                                             size_t sourceBytes, unsigned mode) {
  // Trees take five to eight times their source (which the arena holds too);
  // past the cap the arena grows as it goes.
  constexpr size_t kArenaPerSourceByte = 8, kMaxReserve = size_t{64} << 20;
  arena.Reserve(std::min(sourceBytes, kMaxReserve / kArenaPerSourceByte) * kArenaPerSourceByte);
  std::map<std::string, ast::Package> pkgs;
  for (const std::string& path : paths) {
    auto f = ParseFileFromDisk(fset, arena, path, mode);
    if (!f.ok()) return f.status();
    std::string pkgName((*f)->name->name);
    ast::Package& pkg = pkgs[pkgName];
    pkg.name = pkgName;
    pkg.files[path] = *f;
  }
  return pkgs;
}

}  // namespace go::parser
