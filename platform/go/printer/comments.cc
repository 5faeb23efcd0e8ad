// Placement of comments between the printed tokens: a comment prints before
// the first token that follows it in the source, with the white space around
// it adjusted so that line comments align and block structure stays intact.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/strings.h"
#include "platform/go/doc/comment/comment.h"
#include "platform/go/printer/printer_internal.h"

namespace go::printer::internal {

using token::Token;

namespace {
constexpr int kMaxNewlines = 2;
int nlimit(int n) { return n > kMaxNewlines ? kMaxNewlines : n; }

bool isBlank(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) > ' ') return false;
  }
  return true;
}

std::string_view commonPrefix(std::string_view a, std::string_view b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i] &&
         (static_cast<unsigned char>(a[i]) <= ' ' || a[i] == '*'))
    ++i;
  return a.substr(0, i);
}

// Removes the indentation that the lines of a /*-style comment share, so
// the comment can be re-indented where it is printed. Handles comments whose
// */ aligns with the /*, a column of stars on the left, and text on the
// closing line.
void stripCommonPrefix(std::vector<std::string>& lines) {
  if (lines.size() <= 1) return;
  std::string prefix;
  bool prefixSet = false;
  if (lines.size() > 2) {
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
      if (isBlank(lines[i])) {
        lines[i].clear();
      } else {
        if (!prefixSet) {
          prefix = lines[i];
          prefixSet = true;
        }
        prefix = std::string(commonPrefix(prefix, lines[i]));
      }
    }
  }
  if (!prefixSet) {
    const std::string& line = lines.back();
    prefix = std::string(commonPrefix(line, line));
  }
  bool lineOfStars = false;
  size_t star = prefix.find('*');
  if (star != std::string::npos) {
    prefix.resize(star);
    if (!prefix.empty() && prefix.back() == ' ') prefix.pop_back();
    lineOfStars = true;
  } else {
    const std::string& first = lines[0];
    if (isBlank(std::string_view(first).substr(2))) {
      // No text after the /*: keep up to 3 blanks or a tab of indentation.
      size_t i = prefix.size();
      for (int n = 0; n < 3 && i > 0 && prefix[i - 1] == ' '; ++n) --i;
      if (i == prefix.size() && i > 0 && prefix[i - 1] == '\t') --i;
      prefix.resize(i);
    } else {
      // Text on the first line: the white space after /* stands for the
      // indentation the other lines carry beyond the common prefix.
      std::string suffix(first.size(), '\0');
      size_t n = 2;
      while (n < first.size() && static_cast<unsigned char>(first[n]) <= ' ') {
        suffix[n] = first[n];
        ++n;
      }
      if (n > 2 && suffix[2] == '\t') {
        suffix = suffix.substr(2, n - 2);
      } else {
        suffix[0] = ' ';
        suffix[1] = ' ';
        suffix.resize(n);
      }
      if (prefix.size() >= suffix.size() &&
          prefix.compare(prefix.size() - suffix.size(), suffix.size(), suffix) == 0) {
        prefix.resize(prefix.size() - suffix.size());
      }
    }
  }
  std::string& last = lines.back();
  size_t close = last.find("*/");
  std::string_view before =
      std::string_view(last).substr(0, close == std::string::npos ? last.size() : close);
  if (isBlank(before)) {
    last = prefix + (lineOfStars ? " */" : "*/");
  } else {
    prefix = std::string(commonPrefix(prefix, last));
  }
  for (size_t i = 1; i < lines.size(); ++i) {
    if (!lines[i].empty()) lines[i].erase(0, std::min(prefix.size(), lines[i].size()));
  }
}
// True when the interior of a /* */ comment starts every line after the
// first with a star: an old-style layout that stays as written.
bool allStars(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    size_t j = i + 1;
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
    if (j < text.size() && text[j] != '*') return false;
  }
  return true;
}

// The directive test of doc comments, on the text after "//".
bool isDirectiveText(std::string_view c) {
  for (std::string_view p : {"line ", "extern ", "export "}) {
    if (c.substr(0, p.size()) == p) return true;
  }
  size_t colon = c.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= c.size()) return false;
  for (size_t i = 0; i <= colon + 1; ++i) {
    if (i == colon) continue;
    char b = c[i];
    if (!((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9'))) return false;
  }
  return true;
}

// Whether a doc comment is one paragraph of plain "// text" lines, which is
// its own canonical form and needs no parse: every line's text starts with a
// letter (no indentation, heading, list, link definition or directive), holds
// no control byte, and no `` or '' (those become curly quotes).
bool plainParagraph(std::span<ast::Comment* const> list) {
  for (const ast::Comment* c : list) {
    std::string_view t = c->text;
    if (t.size() < 4 || t[0] != '/' || t[1] != '/' || t[2] != ' ') return false;
    char first = t[3];
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return false;
    for (size_t i = 3; i < t.size(); ++i) {
      unsigned char ch = static_cast<unsigned char>(t[i]);
      if (ch < 0x20 || ch == 0x7f) return false;
      if ((ch == '`' || ch == '\'') && i + 1 < t.size() && t[i + 1] == t[i]) return false;
    }
  }
  return true;
}

}  // namespace

bool Printer::formatDocComment(std::span<ast::Comment* const> list,
                               std::vector<const ast::Comment*>& out) {
  out.clear();
  if (plainParagraph(list)) return false;
  std::string text;
  bool block = false;
  std::vector<const ast::Comment*> directives;
  if (list.size() == 1 && list[0]->text.substr(0, 2) == "/*") {
    std::string_view t = list[0]->text;
    if (t.find('\n') == std::string_view::npos || t.size() < 4) return false;
    t = t.substr(2, t.size() - 4);
    if (allStars(t)) return false;
    text.assign(t);
    block = true;
  } else if (list[0]->text.substr(0, 2) == "//") {
    for (const ast::Comment* c : list) {
      if (c->text.substr(0, 2) != "//") return false;
      std::string_view after = c->text.substr(2);
      if (isDirectiveText(after)) {
        directives.push_back(c);
        continue;
      }
      if (!after.empty() && after[0] == ' ') after.remove_prefix(1);
      text.append(after);
      text.push_back('\n');
    }
  } else {
    return false;
  }
  if (text.empty()) return false;
  doc::comment::Doc d = doc::comment::Parser{}.Parse(text);
  std::string lines = doc::comment::Printer{}.Comment(d);
  token::Pos slash = list[0]->slash;
  auto make = [&](std::string s) {
    docTexts_.push_back(std::move(s));
    docComments_.emplace_back();
    ast::Comment& c = docComments_.back();
    c.kind = ast::Kind::Comment;
    c.slash = slash;
    c.text = docTexts_.back();
    out.push_back(&c);
  };
  if (block) {
    // The canonical lines without their markers, between /* and */.
    std::string body = "/*\n";
    size_t start = 0;
    while (start < lines.size()) {
      size_t nl = lines.find('\n', start);
      if (nl == std::string::npos) nl = lines.size();
      std::string_view l(lines.data() + start, nl - start);
      if (l.substr(0, 2) == "//") l.remove_prefix(2);
      if (!l.empty() && l[0] == ' ') l.remove_prefix(1);
      body.append(l);
      body.push_back('\n');
      start = nl + 1;
    }
    body.append("*/");
    make(std::move(body));
  } else {
    size_t start = 0;
    while (start < lines.size()) {
      size_t nl = lines.find('\n', start);
      if (nl == std::string::npos) nl = lines.size();
      make(lines.substr(start, nl - start));
      start = nl + 1;
    }
  }
  if (!directives.empty()) {
    make("//");
    for (const ast::Comment* c : directives) make(std::string(c->text));
  }
  return true;
}

void Printer::nextComment() {
  while (cindex_ < comments_.size()) {
    ast::CommentGroup* c = comments_[cindex_++];
    if (c != nullptr && !c->list.empty()) {
      comment_ = c;
      commentOffset_ = placeOf(c->list[0]->slash).offset;
      commentNewline_ = commentsHaveNewline(c->list);
      return;
    }
  }
  commentOffset_ = kInfinity;
}

bool Printer::commentsHaveNewline(std::span<ast::Comment* const> list) {
  int line = lineOf(list[0]->slash);
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0 && lineOf(list[i]->slash) != line) return true;
    std::string_view t = list[i]->text;
    if (t.size() >= 2 && (t[1] == '/' || t.find('\n') != std::string_view::npos)) return true;
  }
  return false;
}

void Printer::setComment(ast::CommentGroup* g) {
  if (g == nullptr || g->list.empty() || !useNodeComments_) return;
  if (comments_.empty()) {
    comments_.push_back(nullptr);
  } else if (cindex_ < comments_.size()) {
    // Pending comments (should not happen): flush those before g.
    bool a = false, b = false;
    flush(placeOf(g->list[0]->slash), Token::Illegal, &a, &b);
    comments_.resize(1);
  }
  comments_[0] = g;
  cindex_ = 0;
  // A pending comment (a line comment directly followed by a doc comment)
  // stays in use.
  if (commentOffset_ == kInfinity) nextComment();
}

void Printer::flush(const Place& next, Token t, bool* wroteNewline, bool* droppedFF) {
  if (commentBefore(next)) {
    intersperseComments(next, t, wroteNewline, droppedFF);
  } else {
    writeWhitespace(wsbuf_.size());
  }
}

void Printer::intersperseComments(const Place& next, Token t, bool* wroteNewline, bool* droppedFF) {
  const ast::Comment* last = nullptr;
  std::vector<const ast::Comment*> rewritten;
  while (commentBefore(next)) {
    std::span<ast::Comment* const> list = comment_->list;
    bool changed = false;
    if (!raw_ && lastTok_ != Token::Import && placeOf(list[0]->slash).column == 1) {
      // An unindented comment right above the next token is a doc comment
      // of a top-level declaration: it prints in canonical form.
      Place after = placeOf(ast::NodeEnd(comment_) + 1);
      if (after.valid() && after.offset == next.offset && after.line == next.line) {
        changed = formatDocComment(list, rewritten);
      }
    }
    if (changed) {
      if (rewritten.empty()) {
        writeCommentPrefix(placeOf(list[0]->slash), next, last, t);
        pos_ = next;
        last_ = next;
        nextComment();
        writeCommentSuffix(false, wroteNewline, droppedFF);
        return;
      }
      for (const ast::Comment* c : rewritten) {
        writeCommentPrefix(placeOf(c->slash), next, last, t);
        writeComment(c);
        last = c;
      }
      // Go on from where the comment as written ends.
      last = list.back();
      pos_ = placeOf(ast::NodeEnd(list.back()));
      last_ = pos_;
    } else {
      for (const ast::Comment* c : list) {
        writeCommentPrefix(placeOf(c->slash), next, last, t);
        writeComment(c);
        last = c;
      }
    }
    nextComment();
  }
  if (last == nullptr) {
    fail("intersperseComments called without pending comments");
    return;
  }
  // A /*-style comment followed on its line by more than a comma or a
  // closing token right after its opener gets a separating blank (or a line
  // break, when one is pending outside composite literals).
  bool needsLinebreak = false;
  if ((mode_ & kNoExtraBlank) == 0 && last->text.size() >= 2 && last->text[1] == '*' &&
      lineOf(last->slash) == next.line && t != Token::Comma &&
      (t != Token::RParen || prevOpen_ == Token::LParen) &&
      (t != Token::RBrack || prevOpen_ == Token::LBrack)) {
    if (containsLinebreak() && (mode_ & kNoExtraLinebreak) == 0 && level_ == 0) {
      needsLinebreak = true;
    } else {
      writeByte(' ', 1);
    }
  }
  // A line break follows every //-style comment, and comments at the end
  // and before a closing brace.
  if ((last->text.size() >= 2 && last->text[1] == '/') || t == Token::Eof ||
      (t == Token::RBrace && (mode_ & kNoExtraLinebreak) == 0)) {
    needsLinebreak = true;
  }
  writeCommentSuffix(needsLinebreak, wroteNewline, droppedFF);
}

void Printer::writeCommentPrefix(const Place& pos, const Place& next, const ast::Comment* prev,
                                 Token t) {
  if (out_.empty()) return;  // nothing before the first comment
  bool prevIsLine = prev != nullptr && prev->text.size() >= 2 && prev->text[1] == '/';
  if (pos.valid() && pos.line == last_.line && !prevIsLine) {
    // On the line of the last item: at least one separator.
    bool hasSep = false;
    if (prev == nullptr) {
      size_t j = 0;
      for (size_t i = 0; i < wsbuf_.size(); ++i) {
        char ch = wsbuf_[i];
        if (ch == kBlank) {
          wsbuf_[i] = kIgnore;  // blanks before a comment go
          continue;
        }
        if (ch == kVtab) {
          hasSep = true;  // tabs stay: they align commented fields
          continue;
        }
        if (ch == kIndent) continue;
        j = i;
        break;
      }
      writeWhitespace(j);
    }
    if (!hasSep) writeByte(pos.line == next.line ? ' ' : '\t', 1);
    return;
  }
  // On a later line: at least one line break.
  bool droppedLinebreak = false;
  size_t j = 0;
  for (size_t i = 0; i < wsbuf_.size(); ++i) {
    char ch = wsbuf_[i];
    bool stop = true;
    switch (ch) {
      case kBlank:
      case kVtab:
        wsbuf_[i] = kIgnore;
        stop = false;
        break;
      case kIndent:
        stop = false;
        break;
      case kUnindent:
        // An unindent that is not the last one belongs to the construct
        // just ended; the last one applies when the comment aligns with the
        // next token (and that is no closing brace), else it closes a block
        // after the comment.
        if (i + 1 < wsbuf_.size() && wsbuf_[i + 1] == kUnindent)
          stop = false;
        else if (t != Token::RBrace && pos.column == next.column)
          stop = false;
        break;
      case kNewline:
      case kFormfeed:
        wsbuf_[i] = kIgnore;
        droppedLinebreak = prev == nullptr;
        break;
      default:
        break;
    }
    if (!stop) continue;
    j = i;
    break;
  }
  writeWhitespace(j);
  int n = 0;
  if (pos.valid() && last_.valid()) {
    n = pos.line - last_.line;
    if (n < 0) n = 0;
  }
  // At package level a dropped line break becomes a blank line before the
  // comment, which keeps doc comments apart from what precedes them.
  if (indent_ == 0 && droppedLinebreak) ++n;
  if (n == 0 && prevIsLine) n = 1;
  if (n > 0) writeByte('\f', nlimit(n));
}

void Printer::writeComment(const ast::Comment* c) {
  std::string_view text = c->text;
  Place pos = placeOf(c->slash);
  int savedIndent = indent_;
  bool restore = false;
  if (text.substr(0, 7) == "//line " && (!pos.valid() || pos.column == 1)) {
    // A line directive must stay in column 1.
    indent_ = 0;
    restore = true;
  }
  if (text.size() >= 2 && text[1] == '/') {
    std::string_view t = base::strings::TrimRightSpace(text);
    if (t.substr(0, 10) == "//go:build" && (t.size() == 10 || t[10] == ' ' || t[10] == '\t')) {
      goBuild_.push_back(out_.size());
    } else if (t.substr(0, 2) == "//") {
      std::string_view r = t.substr(2);
      size_t k = 0;
      while (k < r.size() && (r[k] == ' ' || r[k] == '\t')) ++k;
      if (r.substr(k, 6) == "+build" &&
          (r.size() == k + 6 || r[k + 6] == ' ' || r[k + 6] == '\t')) {
        plusBuild_.push_back(out_.size());
      }
    }
    writeString(pos, t, true);
    if (restore) indent_ = savedIndent;
    return;
  }
  // /*-style: line by line, re-indented.
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  if (pos.valid() && pos.column == 1 && indent_ > 0) {
    for (size_t i = 1; i < lines.size(); ++i) lines[i] = "   " + lines[i];
  }
  stripCommonPrefix(lines);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      writeByte('\f', 1);
      pos = pos_;
    }
    if (!lines[i].empty()) writeString(pos, base::strings::TrimRightSpace(lines[i]), true);
  }
  if (restore) indent_ = savedIndent;
}

void Printer::writeCommentSuffix(bool needsLinebreak, bool* wroteNewline, bool* droppedFF) {
  for (size_t i = 0; i < wsbuf_.size(); ++i) {
    char ch = wsbuf_[i];
    switch (ch) {
      case kBlank:
      case kVtab:
        wsbuf_[i] = kIgnore;  // no trailing white space
        break;
      case kIndent:
      case kUnindent:
        break;
      case kNewline:
      case kFormfeed:
        // Keep exactly one line break when one is needed.
        if (needsLinebreak) {
          needsLinebreak = false;
          *wroteNewline = true;
        } else {
          if (ch == kFormfeed) *droppedFF = true;
          wsbuf_[i] = kIgnore;
        }
        break;
      default:
        break;
    }
  }
  writeWhitespace(wsbuf_.size());
  if (needsLinebreak) {
    writeByte('\n', 1);
    *wroteNewline = true;
  }
}

int Printer::commentSizeBefore(const Place& next) {
  size_t savedIndex = cindex_;
  ast::CommentGroup* savedComment = comment_;
  int savedOffset = commentOffset_;
  bool savedNewline = commentNewline_;
  int size = 0;
  while (commentBefore(next)) {
    for (const ast::Comment* c : comment_->list) size += static_cast<int>(c->text.size());
    nextComment();
  }
  cindex_ = savedIndex;
  comment_ = savedComment;
  commentOffset_ = savedOffset;
  commentNewline_ = savedNewline;
  return size;
}

}  // namespace go::printer::internal
