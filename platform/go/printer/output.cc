// The printer's output layer: white space buffering, token spacing, and the
// bookkeeping of source and output positions that line-break decisions use.
#include <algorithm>

#include "platform/go/printer/printer_internal.h"
#include "platform/go/printer/tabwriter.h"

namespace go::printer::internal {

using token::Token;

namespace {
constexpr int kMaxNewlines = 2;
int nlimit(int n) { return n > kMaxNewlines ? kMaxNewlines : n; }

// Reports whether printing next right after prev would fuse them into
// another token ("- -x", "a / *p", "x < -y", "& ^x").
bool mayCombine(Token prev, char next) {
  switch (prev) {
    case Token::Int:
      return next == '.';
    case Token::Add:
      return next == '+';
    case Token::Sub:
      return next == '-';
    case Token::Quo:
      return next == '*';
    case Token::Lss:
      return next == '-' || next == '<';
    case Token::And:
      return next == '&' || next == '^';
    default:
      return false;
  }
}
}  // namespace

Printer::Printer(const token::FileSet& fset, Shared& shared, bool raw)
    : fset_(fset), shared_(shared), sizes_(shared.sizes), raw_(raw) {
  wsbuf_.reserve(16);
}

void Printer::fail(std::string msg) {
  if (status_.ok()) status_ = base::Status::Error("go/printer: " + msg);
}

bool Printer::enterDeep() {
  // The parser bounds trees at a depth that every walk can afford; printing
  // adds frames of its own and measures sizes in nested printers, so it
  // keeps a bound of its own as well.
  if (depth_ > kMaxDepth || !status_.ok() || shared_.StackExhausted(depth_)) {
    fail(shared_.outOfStack ? "nesting too deep for the stack" : "nesting too deep");
    --depth_;
    return false;
  }
  return true;
}

int LineIndex::LineOf(const token::File* file, int offset) {
  const std::vector<int>& lines = Starts(file);
  int n = static_cast<int>(lines.size());
  if (file != file_) {
    // Small prints (a declaration of a large file) do with binary search;
    // the table pays off once lookups add up.
    if (file != searched_) {
      searched_ = file;
      searches_ = 0;
    }
    if (++searches_ < 256) {
      int line =
          static_cast<int>(std::upper_bound(lines.begin(), lines.end(), offset) - lines.begin());
      return line < 1 ? 1 : line;
    }
    file_ = file;
    int blocks = file->Size() / 64 + 1;
    blockLine_.assign(static_cast<size_t>(blocks), 1);
    int line = 1;
    for (int b = 0; b < blocks; ++b) {
      int off = b * 64;
      while (line < n && lines[line] <= off) ++line;
      blockLine_[static_cast<size_t>(b)] = line;
    }
  }
  int b = offset / 64;
  if (b < 0 || b >= static_cast<int>(blockLine_.size())) return 1;
  int line = blockLine_[static_cast<size_t>(b)];
  while (line < n && lines[line] <= offset) ++line;
  return line;
}

Place Printer::placeOfSlow(token::Pos p) {
  if (lastFile_ == nullptr || !lastFile_->Contains(p)) {
    lastFile_ = fset_.FileOf(p);
    lineStart_ = lineEnd_ = 0;
    if (lastFile_ == nullptr) return {};
  }
  Place r;
  r.offset = lastFile_->Offset(p);
  if (r.offset < lineStart_ || r.offset >= lineEnd_) {
    const std::vector<int>& lines = shared_.lines.Starts(lastFile_);
    int n = static_cast<int>(lines.size());
    int line = 0;
    if (lineEnd_ > 0 && r.offset >= lineEnd_) {
      // Printing moves forward through the source: try the next few lines
      // before the table.
      for (int l = lastLine_ + 1; l <= n && l <= lastLine_ + 4; ++l) {
        int end = l < n ? lines[static_cast<size_t>(l)] : lastFile_->Size() + 1;
        if (r.offset < end) {
          line = l;
          break;
        }
      }
    }
    if (line == 0) line = shared_.lines.LineOf(lastFile_, r.offset);
    lastLine_ = line;
    lineStart_ = lines[static_cast<size_t>(line - 1)];
    lineEnd_ = static_cast<size_t>(line) < lines.size() ? lines[static_cast<size_t>(line)]
                                                        : lastFile_->Size() + 1;
  }
  r.line = lastLine_;
  r.column = r.offset - lineStart_ + 1;
  lastPos_ = p;
  lastPlace_ = r;
  return r;
}

// Token texts without a call per token.
constexpr std::string_view kTokenText[] = {
#define GO_TOKEN(name, text, prec) text,
#include "platform/go/token/token_kind.def"
#undef GO_TOKEN
};

void Printer::tok(Token t) {
  std::string_view s = kTokenText[static_cast<size_t>(t)];
  if (mayCombine(lastTok_, s[0]) && !containsLinebreak()) {
    // The operator would fuse with the previous one: keep them apart. A
    // pending line break (after a comment) does that already, and its
    // indentation must stay paired with the unindent that follows.
    wsbuf_.clear();
    wsbuf_.push_back(kBlank);
  }
  bool implied = false;
  switch (t) {
    case Token::Break:
    case Token::Continue:
    case Token::Fallthrough:
    case Token::Return:
    case Token::Inc:
    case Token::Dec:
    case Token::RParen:
    case Token::RBrack:
    case Token::RBrace:
      implied = true;
      break;
    default:
      break;
  }
  lastTok_ = t;
  item(s, false, implied, true);
  prevOpen_ = (t == Token::LParen || t == Token::LBrack) ? t : Token::Illegal;
}

void Printer::ident(std::string_view name) {
  lastTok_ = Token::Ident;
  item(name, false, true, true);
  prevOpen_ = Token::Illegal;
}

void Printer::lit(std::string_view text) {
  // Of the literals only raw strings span lines.
  item(text, true, true, text.empty() || text[0] != '`');
  prevOpen_ = Token::Illegal;
}

void Printer::str(std::string_view text) {
  lastTok_ = Token::String;
  item(text, true, true);
  prevOpen_ = Token::Illegal;
}

void Printer::item(std::string_view data, bool isLit, bool impliedSemi, bool oneLine) {
  if (overflow_) return;
  Place next = pos_;
  bool wroteNewline = false, droppedFF = false;
  if (commentBefore(next)) {
    intersperseComments(next, lastTok_, &wroteNewline, &droppedFF);
  } else if (!wsbuf_.empty()) {
    writeWhitespace(wsbuf_.size());
  }
  // Keep line breaks of the source where they cannot introduce a semicolon.
  if (!impliedSemi_) {
    int n = nlimit(next.line - pos_.line);
    if (wroteNewline && n == kMaxNewlines) n = kMaxNewlines - 1;
    if (n > 0) {
      writeByte(droppedFF ? '\f' : '\n', n);
      impliedSemi = false;
    }
  }
  if (linePtr_ != nullptr) {
    *linePtr_ = outLine_;
    linePtr_ = nullptr;
  }
  writeText(next, data, isLit, oneLine);
  impliedSemi_ = impliedSemi;
}

void Printer::writeIndent() {
  int n = indent_;
  if (n <= 0) return;
  out_.append(static_cast<size_t>(n), '\t');
  pos_.offset += n;
  pos_.column += n;
  outColumn_ += n;
}

void Printer::writeByte(char ch, int n) { writeBytes(ch, n); }

void Printer::writeBytes(char ch, int n) {
  if (raw_ && (ch == '\n' || ch == '\f')) overflow_ = true;
  if (outColumn_ == 1) writeIndent();
  if (alignmentEnded_ && (ch == '\v' || ch == '\t')) ch = ' ';
  out_.append(static_cast<size_t>(n), ch);
  pos_.offset += n;
  if (ch == '\n' || ch == '\f') {
    alignmentEnded_ = false;
    pos_.line += n;
    outLine_ += n;
    pos_.column = 1;
    outColumn_ = 1;
    return;
  }
  pos_.column += n;
  outColumn_ += n;
}

void Printer::writeString(Place pos, std::string_view s, bool isLit, bool oneLine) {
  writeText(pos, s, isLit, oneLine);
}

void Printer::writeText(const Place& pos, std::string_view s, bool isLit, bool oneLine) {
  if (outColumn_ == 1) writeIndent();
  // The new position is computed in locals and stored once: copying the
  // freshly stored fields as a whole would stall on store forwarding.
  Place p = pos.valid() ? pos : pos_;
  int size = static_cast<int>(s.size());
  if (isLit && s.find('\n') != std::string_view::npos) {
    // A literal that spans lines ends the alignment, as gofmt's does: each
    // of its line breaks ends a line for the tab writer (the cells before
    // the literal align with the lines above, its text with nothing), and
    // the rest of the line it ends on is not aligned.
    for (size_t from = 0;;) {
      size_t nl = s.find('\n', from);
      out_.push_back(tabwriter::Escape);
      out_.append(s.substr(from, nl == std::string_view::npos ? nl : nl - from));
      out_.push_back(tabwriter::Escape);
      escapes_ += 2;
      if (nl == std::string_view::npos) break;
      out_.push_back('\n');
      from = nl + 1;
    }
    alignmentEnded_ = true;
  } else if (isLit) {
    out_.push_back(tabwriter::Escape);
    out_.append(s);
    out_.push_back(tabwriter::Escape);
    escapes_ += 2;
  } else {
    out_.append(s);
  }
  int nlines = 0;
  size_t li = 0;
  if (oneLine) {
    // No line breaks to count.
  } else if (s.size() < 32) {
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\n') {
        ++nlines;
        li = i;
      }
    }
  } else {
    for (size_t i = s.find('\n'); i != std::string_view::npos; i = s.find('\n', i + 1)) {
      ++nlines;
      li = i;
    }
  }
  if (raw_ && (nlines > 0 || static_cast<int>(out_.size() - escapes_) > sizeLimit_))
    overflow_ = true;
  p.offset += size;
  if (nlines > 0) {
    p.line += nlines;
    outLine_ += nlines;
    int c = size - static_cast<int>(li);
    p.column = c;
    outColumn_ = c;
  } else {
    p.column += size;
    outColumn_ += size;
  }
  pos_ = p;
  last_ = p;
}

void Printer::writeWhitespace(size_t n) {
  for (size_t i = 0; i < n; ++i) {
    char ch = wsbuf_[i];
    switch (ch) {
      case kIgnore:
        break;
      case kIndent:
        ++indent_;
        break;
      case kUnindent:
        if (--indent_ < 0) {
          fail("negative indentation");
          indent_ = 0;
        }
        break;
      case kNewline:
      case kFormfeed:
        // A line break followed by a correcting unindent (a label) takes
        // the unindent first, and ends the section so a long label cannot
        // widen the columns above it.
        if (i + 1 < n && wsbuf_[i + 1] == kUnindent) {
          wsbuf_[i] = kUnindent;
          wsbuf_[i + 1] = kFormfeed;
          --i;
          break;
        }
        writeBytes(ch, 1);
        break;
      default:
        writeBytes(ch, 1);
        break;
    }
  }
  if (n == wsbuf_.size()) {
    wsbuf_.clear();
  } else {
    wsbuf_.erase(wsbuf_.begin(), wsbuf_.begin() + static_cast<long>(n));
  }
}

int Printer::linebreak(int line, int min, Ws w, bool newSection) {
  int n = nlimit(line - pos_.line);
  if (n < min) n = min;
  int nbreaks = 0;
  if (n > 0) {
    ws(w);
    if (newSection) {
      ws(kFormfeed);
      --n;
      nbreaks = 2;
    }
    nbreaks += n;
    for (; n > 0; --n) ws(kNewline);
  }
  return nbreaks;
}

bool Printer::containsLinebreak() const {
  for (char ch : wsbuf_) {
    if (ch == kNewline || ch == kFormfeed) return true;
  }
  return false;
}

}  // namespace go::printer::internal
