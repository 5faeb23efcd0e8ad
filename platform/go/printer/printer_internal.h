// Internal state of the source printer, shared by its translation units.
// A Printer turns one node into text with tabwriter control bytes: '\t'
// (indentation and hard cells), '\v' (soft cells), '\n', '\f' (line break
// that also ends column blocks) and Escape pairs around literal text. The
// finishing pass (printer.cc) runs that text through the tab writer and
// trims trailing blanks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"
#include "platform/go/ast/ast.h"
#include "platform/go/token/position.h"

namespace go::printer::internal {

// A resolved source or output position; valid when line > 0.
struct Place {
  int offset = 0;
  int line = 0;
  int column = 0;
  bool valid() const { return line > 0; }
};

inline constexpr int kInfinity = 1 << 30;

// Nesting bound of printing: above the parser's tree bound (about 20000
// levels), so every parsed tree prints; hand-built deeper trees fail.
inline constexpr int kMaxDepth = 25000;

// Walks shallower than this do not look at the stack.
inline constexpr int kStackCheckedDepth = 256;

// Pending white space, in the order it was requested.
enum Ws : char {
  kIgnore = 0,
  kBlank = ' ',
  kVtab = '\v',
  kNewline = '\n',
  kFormfeed = '\f',
  kIndent = '>',
  kUnindent = '<',
};

// Mode bits toggled around closing braces of composite literals and bodies.
inline constexpr unsigned kNoExtraBlank = 1;
inline constexpr unsigned kNoExtraLinebreak = 2;

// Modes of expression lists.
inline constexpr unsigned kCommaTerm = 1;  // a list that may end in a comma before a line break
inline constexpr unsigned kNoIndent = 2;   // no extra indentation on line breaks

enum class ParamMode { Func, FuncTypeParams, TypeParams };

// A map from nodes to small values: open addressing, no per-entry
// allocation (the printer consults it for many nodes of every file).
template <typename V>
class NodeMap {
 public:
  // The value for n, inserting init when n is new; fresh tells which.
  V& FindOrInsert(const ast::Node* n, V init, bool* fresh) {
    if ((size_ + 1) * 2 > keys_.size()) grow();
    size_t mask = keys_.size() - 1;
    size_t i = hash(n) & mask;
    while (keys_[i] != nullptr) {
      if (keys_[i] == n) {
        *fresh = false;
        return values_[i];
      }
      i = (i + 1) & mask;
    }
    keys_[i] = n;
    values_[i] = init;
    ++size_;
    *fresh = true;
    return values_[i];
  }
  const V* Find(const ast::Node* n) const {
    if (keys_.empty()) return nullptr;
    size_t mask = keys_.size() - 1;
    for (size_t i = hash(n) & mask; keys_[i] != nullptr; i = (i + 1) & mask) {
      if (keys_[i] == n) return &values_[i];
    }
    return nullptr;
  }

 private:
  static size_t hash(const ast::Node* n) {
    auto x = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(n));
    return static_cast<size_t>(((x >> 3) * 0x9E3779B97F4A7C15ull) >> 20);
  }
  void grow() {
    std::vector<const ast::Node*> keys = std::move(keys_);
    std::vector<V> values = std::move(values_);
    // Most prints measure few nodes: start small, as clearing a large
    // table for every file and every measuring printer costs more than
    // the doublings.
    size_t cap = keys.empty() ? 64 : keys.size() * 2;
    keys_.assign(cap, nullptr);
    values_.assign(cap, V());
    size_ = 0;
    bool fresh;
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] != nullptr) FindOrInsert(keys[i], values[i], &fresh);
    }
  }
  std::vector<const ast::Node*> keys_;
  std::vector<V> values_;
  size_t size_ = 0;
};

using SizeCache = NodeMap<int>;

// Line lookup for one file in constant time: the line of every 64-byte
// block's first byte, from which a short forward scan finds the line. The
// file's own line table is used unless one was given for it (import sorting
// joins lines).
class LineIndex {
 public:
  // The 1-based line of offset in file.
  int LineOf(const token::File* file, int offset);
  // The line starts in use for file.
  const std::vector<int>& Starts(const token::File* file) const {
    return file == override_ ? overrideLines_ : file->Lines();
  }
  void Override(const token::File* file, std::vector<int> lines) {
    override_ = file;
    overrideLines_ = std::move(lines);
    file_ = nullptr;
    searched_ = nullptr;
  }

 private:
  const token::File* file_ = nullptr;  // the file blockLine_ is for
  std::vector<int> blockLine_;
  const token::File* searched_ = nullptr;  // the file looked up by binary search so far
  int searches_ = 0;
  const token::File* override_ = nullptr;
  std::vector<int> overrideLines_;
};

// The text a printer produces. Printing appends a few bytes at a time, tens
// of millions of times over a tree of files: the appends stay inline and copy
// short pieces without a library call.
class OutText {
 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }
  std::string_view view() const { return {buf_.data(), size_}; }
  void push_back(char c) {
    reserve(1);
    buf_[size_++] = c;
  }
  void append(size_t n, char c) {
    reserve(n);
    char* d = buf_.data() + size_;
    if (n == 1) {
      *d = c;
    } else {
      std::memset(d, c, n);
    }
    size_ += n;
  }
  void reserve(size_t n) {
    if (buf_.size() - size_ < n) grow(n);
  }
  void append(std::string_view s) {
    size_t n = s.size();
    reserve(n);
    char* d = buf_.data() + size_;
    const char* p = s.data();
    // Overlapping fixed-size copies cover every length up to 16.
    if (n >= 8 && n <= 16) {
      std::memcpy(d, p, 8);
      std::memcpy(d + n - 8, p + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(d, p, 4);
      std::memcpy(d + n - 4, p + n - 4, 4);
    } else if (n > 0 && n < 4) {
      d[0] = p[0];
      d[n / 2] = p[n / 2];
      d[n - 1] = p[n - 1];
    } else if (n > 16) {
      std::memcpy(d, p, n);
    }
    size_ += n;
  }
  // The text as a string, for the finishing pass; the printer appends no
  // more after it.
  std::string& str() {
    buf_.resize(size_);
    return buf_;
  }

 private:
  [[gnu::noinline]] void grow(size_t n) { buf_.resize(std::max(buf_.size() * 2, size_ + n + 256)); }

  std::string buf_;  // the text, then slack; its size is the capacity in use
  size_t size_ = 0;
};

// The lowest address the calling thread's recursion may use, or null when it
// is unknown (printer.cc).
const char* ThreadStackLimit();

// What a printer and the printers measuring sizes for it share.
struct Shared {
  SizeCache sizes;
  LineIndex lines;
  // Number literals as gofmt rewrites them (0X1P4 -> 0x1p4); a plain print keeps them as written.
  bool normalizeNumbers = false;
  // Whether a recursive walk, depth levels down, has come near the end of
  // the thread's stack (ThreadStackLimit); it then stops and the caller
  // prints again on a larger stack: the result never depends on where it
  // stopped. Shallow walks, nearly all of them, are not checked.
  bool outOfStack = false;
  bool StackExhausted(int depth) {
    if (depth < kStackCheckedDepth || outOfStack) return outOfStack;
    if (!limitKnown) {
      stackLimit = ThreadStackLimit();
      limitKnown = true;
    }
    if (stackLimit != nullptr &&
        static_cast<const char*>(__builtin_frame_address(0)) < stackLimit) {
      outOfStack = true;
    }
    return outOfStack;
  }

 private:
  const char* stackLimit = nullptr;
  bool limitKnown = false;
};
using BinaryWalkCache = NodeMap<unsigned>;

class Printer {
 public:
  Printer(const token::FileSet& fset, Shared& shared, bool raw);

  // Prints node; comments, when given, are interspersed by position; without
  // them the nodes' own doc and line comments are used.
  void PrintNode(const ast::Node* node, std::span<ast::CommentGroup* const> comments,
                 bool haveComments);
  // Emits outstanding comments and white space at the end.
  void Finish();

  // The text printed; call once, after Finish.
  std::string& output() { return out_.str(); }
  // Room for n more bytes of output (a file prints about as long as it is).
  void ReserveOutput(size_t n) { out_.reserve(n); }
  const base::Status& status() const { return status_; }
  // Offsets in output() of //go:build and // +build comment lines.
  const std::vector<size_t>& goBuild() const { return goBuild_; }
  const std::vector<size_t>& plusBuild() const { return plusBuild_; }

 private:
  // ---- positions ----
  Place placeOf(token::Pos p) {
    if (!token::IsValid(p)) return {};
    if (p == lastPos_) return lastPlace_;
    // On the line of the last lookup (the common case)?
    int off = p - fileBase_;
    if (lastFile_ != nullptr && off >= lineStart_ && off < lineEnd_) {
      lastPos_ = p;
      lastPlace_ = {off, lastLine_, off - lineStart_ + 1};
      return lastPlace_;
    }
    Place r = placeOfSlow(p);
    fileBase_ = lastFile_ != nullptr ? lastFile_->Base() : 0;
    return r;
  }
  Place placeOfSlow(token::Pos p);
  int lineOf(token::Pos p) { return placeOf(p).line; }

  // ---- output primitives (output.cc) ----
  void ws(Ws w) {
    if (w == kIgnore) return;
    // White space runs are short; a longer one is flushed early.
    if (wsbuf_.size() == 16) writeWhitespace(wsbuf_.size());
    wsbuf_.push_back(w);
    if (w == kNewline || w == kFormfeed) impliedSemi_ = false;
  }
  void toggleMode(unsigned m) { mode_ ^= m; }
  void setPos(token::Pos p) {
    if (token::IsValid(p)) pos_ = placeOf(p);
  }
  void tok(token::Token t);
  void ident(std::string_view name);
  void lit(std::string_view text);  // a literal: escaped so the tab writer leaves it alone
  void str(std::string_view text);  // plain text with the impliedSemi of a literal
  // oneLine: data holds no line break (token text, identifiers and literals
  // other than raw strings, as the parser makes them), which spares the count.
  [[gnu::always_inline]] inline void item(std::string_view data, bool isLit, bool impliedSemi,
                                          bool oneLine = false);
  void writeIndent();
  void writeByte(char ch, int n);
  [[gnu::always_inline]] inline void writeBytes(char ch, int n);
  void writeString(Place pos, std::string_view s, bool isLit, bool oneLine = false);
  [[gnu::always_inline]] inline void writeText(const Place& pos, std::string_view s, bool isLit,
                                               bool oneLine);
  void writeWhitespace(size_t n);
  int linebreak(int line, int min, Ws w, bool newSection);
  void recordLine(int* line) { linePtr_ = line; }
  int linesFrom(int line) const { return outLine_ - line; }
  bool containsLinebreak() const;

  // ---- comments (comments.cc) ----
  void nextComment();
  bool commentBefore(const Place& next) const {
    return commentOffset_ < next.offset && (!impliedSemi_ || !commentNewline_);
  }
  bool commentsHaveNewline(std::span<ast::Comment* const> list);
  void setComment(ast::CommentGroup* g);
  void flush(const Place& next, token::Token t, bool* wroteNewline, bool* droppedFF);
  void intersperseComments(const Place& next, token::Token t, bool* wroteNewline, bool* droppedFF);
  void writeCommentPrefix(const Place& pos, const Place& next, const ast::Comment* prev,
                          token::Token t);
  void writeComment(const ast::Comment* c);
  void writeCommentSuffix(bool needsLinebreak, bool* wroteNewline, bool* droppedFF);
  int commentSizeBefore(const Place& next);
  // The canonical form of a doc comment into out; false to keep it as is.
  bool formatDocComment(std::span<ast::Comment* const> list, std::vector<const ast::Comment*>& out);

  // ---- nodes (nodes.cc, decls.cc) ----
  int nodeSize(const ast::Node* n, int maxSize);
  // For an identifier or a basic literal, the text printing it writes (all
  // of it): such a node is measured without a measuring print.
  bool leafText(const ast::Node* n, std::string& scratch, std::string_view* text) const;
  void expr(const ast::Expr* x) { expr1(x, token::LowestPrec, 1); }
  void expr0(const ast::Expr* x, int depth) { expr1(x, token::LowestPrec, depth); }
  void expr1(const ast::Expr* x, int prec1, int depth);
  void binaryExpr(const ast::BinaryExpr* x, int prec1, int cutoff, int depth);
  // Cases of expr1 kept out of its frame (the frame repeats on every level
  // of deep operator and call chains).
  [[gnu::noinline]] void exprBasicLit(const ast::Expr* x, int depth);
  [[gnu::noinline]] void exprFuncLit(const ast::Expr* x, int depth);
  [[gnu::noinline]] void exprSliceExpr(const ast::Expr* x, int depth);
  [[gnu::noinline]] void exprCompositeLit(const ast::Expr* x, int depth);
  [[gnu::noinline]] void unexpected(const ast::Node* n);
  bool selectorExpr(const ast::SelectorExpr* x, int depth, bool isMethod);
  bool possibleSelectorExpr(const ast::Expr* x, int prec1, int depth);
  void exprList(token::Pos pos0, std::span<ast::Expr* const> list, int depth, unsigned mode,
                token::Pos next0, bool incomplete);
  void identList(std::span<ast::Ident* const> list, bool indent);
  void parameters(const ast::FieldList* fields, ParamMode mode);
  void signature(const ast::FuncType* sig);
  bool isOneLineFieldList(std::span<ast::Field* const> list);
  void fieldList(const ast::FieldList* fields, bool isStruct, bool incomplete);
  void funcBody(int headerSize, Ws sep, const ast::BlockStmt* b);
  int bodySize(const ast::BlockStmt* b, int maxSize);
  int distanceFrom(token::Pos start, int startOutCol);

  void stmtList(std::span<ast::Stmt* const> list, int nindent, bool nextIsRBrace);
  void block(const ast::BlockStmt* b, int nindent);
  void controlClause(bool isFor, const ast::Stmt* init, const ast::Expr* e, const ast::Stmt* post);
  bool indentList(std::span<ast::Expr* const> list);
  void stmt(const ast::Stmt* s, bool nextIsRBrace);

  void valueSpec(const ast::ValueSpec* s, bool keepType);
  void spec(const ast::Spec* s, int n, bool doIndent);
  void genDecl(const ast::GenDecl* d);
  void funcDecl(const ast::FuncDecl* d);
  void decl(const ast::Decl* d);
  void declList(std::span<ast::Decl* const> list);
  void file(const ast::File* f);

  void fail(std::string msg);
  // False (and an error) when nesting is too deep; shallow levels of a
  // healthy print pass without a call.
  bool enter() {
    if (++depth_ < kStackCheckedDepth && status_.ok() && !shared_.outOfStack) return true;
    return enterDeep();
  }
  [[gnu::noinline]] bool enterDeep();
  void leave() { --depth_; }

  const token::FileSet& fset_;
  const token::File* lastFile_ = nullptr;
  token::Pos lastPos_ = token::NoPos;  // the last position resolved, and its place
  Place lastPlace_;
  int lastLine_ = 0, lineStart_ = 0, lineEnd_ = 0;
  int fileBase_ = 0;  // lastFile_'s base  // the line of the last lookup: [start, end)
  BinaryWalkCache binaryWalks_;
  Shared& shared_;
  SizeCache& sizes_;
  bool raw_;
  // Measuring printers stop once the text cannot fit: a line break or more
  // than sizeLimit_ bytes.
  int sizeLimit_ = kInfinity;
  bool overflow_ = false;
  size_t escapes_ = 0;  // Escape bytes in out_
  // Set by a literal that spans lines until the line it ends on ends: there
  // alignment has ended, and tabs print as blanks.
  bool alignmentEnded_ = false;
  base::Status status_;
  int depth_ = 0;

  OutText out_;
  Place pos_;   // source position of the text being written (estimated between tokens)
  Place last_;  // position after the last item written
  int outLine_ = 1, outColumn_ = 1;
  int indent_ = 0;
  int level_ = 0;  // composite literal nesting
  unsigned mode_ = 0;
  bool impliedSemi_ = false;
  token::Token lastTok_ = token::Token::Illegal;
  token::Token prevOpen_ = token::Token::Illegal;
  std::vector<char> wsbuf_;
  int* linePtr_ = nullptr;

  // Comments.
  std::vector<ast::CommentGroup*> comments_;
  std::vector<ast::CommentGroup> synthetic_;  // storage for setComment's one-group list
  size_t cindex_ = 0;
  ast::CommentGroup* comment_ = nullptr;
  int commentOffset_ = kInfinity;
  bool commentNewline_ = false;
  bool useNodeComments_ = false;

  std::deque<ast::Comment> docComments_;  // rewritten doc comments
  std::deque<std::string> docTexts_;
  std::vector<size_t> goBuild_, plusBuild_;
  std::unique_ptr<Printer> sub_;  // measures node sizes
};

}  // namespace go::printer::internal
