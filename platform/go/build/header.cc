// Reads the head of a source file: leading comments, build constraints, the
// package clause and imports (header.h).
#include "platform/go/build/header.h"

#include <array>
#include <string>

#include "platform/base/quote.h"
#include "platform/base/strings.h"
#include "platform/base/unicode.h"
#include "platform/base/utf8.h"
#include "platform/go/build/constraint.h"

namespace go::build {

namespace {

constexpr std::string_view bom = "\xEF\xBB\xBF";

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

std::string_view skipBOM(std::string_view s) {
  return startsWith(s, bom) ? s.substr(bom.size()) : s;
}

bool isLetter(char32_t r) {
  return r == '_' || (r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z') ||
         (r >= 0x80 && base::unicode::IsLetter(r));
}
bool isDigit(char32_t r) {
  return (r >= '0' && r <= '9') || (r >= 0x80 && base::unicode::IsDigit(r));
}
bool isAsciiIdentChar(unsigned char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The import paths the toolchain accepts: non-empty, graphic, no blanks and
// none of the characters that shells and URLs treat specially.
bool isValidImportPath(std::string_view s) {
  if (s.empty()) return false;
  static constexpr std::u32string_view illegal = U"!\"#$%&'()*,:;<=>?[\\]^{|}`\uFFFD";
  // Import paths are nearly always ASCII, whose graphic non-blank characters
  // are '!' to '~': a table answers for those, the Unicode tables for the rest.
  static constexpr auto asciiOK = [] {
    std::array<bool, 128> ok{};
    for (char32_t c = '!'; c <= '~'; c++) ok[c] = illegal.find(c) == std::u32string_view::npos;
    return ok;
  }();
  while (!s.empty()) {
    auto b = static_cast<unsigned char>(s.front());
    if (b < 0x80) {
      if (!asciiOK[b]) return false;
      s.remove_prefix(1);
      continue;
    }
    auto d = base::utf8::DecodeRune(s);
    if (!base::unicode::IsGraphic(d.rune) || base::unicode::IsSpace(d.rune) ||
        illegal.find(d.rune) != std::u32string_view::npos) {
      return false;
    }
    s.remove_prefix(static_cast<size_t>(d.size));
  }
  return true;
}

// The text of an interpreted string literal that holds only printable ASCII
// and no escapes: what unquoting it gives. Empty for any other literal, which
// is unquoted in full.
std::string_view plainLiteralText(std::string_view lit) {
  if (lit.size() < 3 || lit.front() != '"' || lit.back() != '"') return {};
  std::string_view text = lit.substr(1, lit.size() - 2);
  for (char c : text) {
    if (c < ' ' || c > '~' || c == '"' || c == '\\') return {};
  }
  return text;
}

// A tokenizer for just the part of Go's lexical grammar that a file's head
// uses: identifiers, string literals and a few punctuation marks. Everything
// else is an "other" token, which ends the head.
class headReader {
 public:
  enum Kind { End, Ident, String, Semi, LParen, RParen, Dot, Other, Bad };
  struct Token {
    Kind kind = End;
    std::string_view text;
    size_t offset = 0;
    int line = 1, col = 1;
    bool newlineBefore = false;   // a newline (or EOF) separates it from the previous one
    const char* badMessage = "";  // for Bad
  };

  explicit headReader(std::string_view src) : src_(src) {}

  // Scans the next token.
  Token next() {
    Token t;
    t.newlineBefore = skipSpaceAndComments();
    t.offset = pos_;
    t.line = line_;
    t.col = static_cast<int>(pos_ - lineStart_) + 1;
    if (pos_ >= src_.size()) {
      t.kind = End;
      t.newlineBefore = true;
      return t;
    }
    char c = src_[pos_];
    if (c == '\0') {
      sawNUL_ = true;
      t.kind = Bad;
      t.badMessage = "unexpected NUL in input";
      pos_++;
    } else if (c == ';' || c == '(' || c == ')' || c == '.') {
      t.kind = c == ';' ? Semi : c == '(' ? LParen : c == ')' ? RParen : Dot;
      pos_++;
    } else if (c == '"') {
      scanInterpreted(t);
    } else if (c == '`') {
      scanRaw(t);
    } else {
      auto d = base::utf8::DecodeRune(src_.substr(pos_));
      if (isLetter(d.rune)) {
        while (pos_ < src_.size()) {
          auto b = static_cast<unsigned char>(src_[pos_]);
          if (b < 0x80) {  // most identifiers are ASCII: no decoding for those
            if (!isAsciiIdentChar(b)) break;
            pos_++;
            continue;
          }
          d = base::utf8::DecodeRune(src_.substr(pos_));
          if (!isLetter(d.rune) && !isDigit(d.rune)) break;
          pos_ += static_cast<size_t>(d.size);
        }
        t.kind = Ident;
      } else {
        t.kind = Other;
        pos_ += static_cast<size_t>(d.size);
      }
    }
    t.text = src_.substr(t.offset, pos_ - t.offset);
    return t;
  }

  // Where the last token ended: the header's extent.
  size_t pos() const { return pos_; }
  bool sawNUL() const { return sawNUL_; }
  std::string_view rest() const { return src_.substr(pos_); }

 private:
  void newline(size_t at) {
    line_++;
    lineStart_ = at + 1;
  }

  // Returns whether a newline was crossed.
  bool skipSpaceAndComments() {
    bool nl = false;
    while (pos_ < src_.size()) {
      char c = src_[pos_];
      if (c == '\n') {
        newline(pos_);
        nl = true;
        pos_++;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        pos_++;
      } else if (c == '/' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '/') {
        size_t e = src_.find('\n', pos_);
        if (e == std::string_view::npos) e = src_.size();
        noteNUL(pos_, e);
        pos_ = e;
      } else if (c == '/' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '*') {
        size_t e = src_.find("*/", pos_ + 2);
        size_t stop = e == std::string_view::npos ? src_.size() : e + 2;
        noteNUL(pos_, stop);
        for (size_t i = pos_; i < stop; i++) {
          if (src_[i] == '\n') {
            newline(i);
            nl = true;
          }
        }
        pos_ = stop;
      } else {
        break;
      }
    }
    return nl;
  }

  void noteNUL(size_t from, size_t to) {
    if (src_.substr(from, to - from).find('\0') != std::string_view::npos) sawNUL_ = true;
  }

  void scanInterpreted(Token& t) {
    pos_++;  // opening quote
    while (pos_ < src_.size()) {
      char c = src_[pos_];
      if (c == '\n') break;
      if (c == '\0') sawNUL_ = true;
      pos_++;
      if (c == '"') {
        t.kind = String;
        return;
      }
      if (c == '\\' && pos_ < src_.size() && src_[pos_] != '\n') pos_++;
    }
    t.kind = Bad;
    t.badMessage = "string literal not terminated";
  }

  void scanRaw(Token& t) {
    size_t e = src_.find('`', pos_ + 1);
    if (e == std::string_view::npos) {
      for (size_t i = pos_; i < src_.size(); i++) {
        if (src_[i] == '\n') newline(i);
      }
      pos_ = src_.size();
      t.kind = Bad;
      t.badMessage = "raw string literal not terminated";
      return;
    }
    noteNUL(pos_, e);
    for (size_t i = pos_; i < e; i++) {
      if (src_[i] == '\n') newline(i);
    }
    pos_ = e + 1;
    t.kind = String;
  }

  std::string_view src_;
  size_t pos_ = 0;
  int line_ = 1;
  size_t lineStart_ = 0;
  bool sawNUL_ = false;
};

std::string describe(const headReader::Token& t) {
  switch (t.kind) {
    case headReader::End:
      return "EOF";
    case headReader::String:
      return "literal " + std::string(t.text);
    case headReader::Ident:
      if (t.text == "package" || t.text == "import") return "'" + std::string(t.text) + "'";
      return std::string(t.text);
    default:
      return "'" + std::string(t.text) + "'";
  }
}

base::Status errorAt(const headReader::Token& t, std::string_view msg) {
  return base::Status::Error(std::to_string(t.line) + ":" + std::to_string(t.col) + ": " +
                             std::string(msg));
}

base::Status expected(const headReader::Token& t, std::string_view what) {
  if (t.kind == headReader::Bad) return errorAt(t, t.badMessage);
  return errorAt(t, "expected " + std::string(what) + ", found " + describe(t));
}

// The import comment on the rest of the package clause's line: a // comment,
// or a /* */ comment that ends on that line, whose text is "import" followed
// by a quoted path.
void readImportComment(std::string_view rest, int line, GoHeader& h) {
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\r')) {
    rest.remove_prefix(1);
  }
  std::string_view text;
  if (startsWith(rest, "//")) {
    text = rest.substr(2);
    text = text.substr(0, text.find('\n'));
  } else if (startsWith(rest, "/*")) {
    size_t e = rest.find("*/", 2);
    if (e == std::string_view::npos) return;
    text = rest.substr(2, e - 2);
    if (text.find('\n') != std::string_view::npos) return;
  } else {
    return;
  }
  text = base::strings::TrimAsciiSpace(text);
  constexpr std::string_view kw = "import";
  if (!startsWith(text, kw)) return;
  std::string_view arg = text.substr(kw.size());
  if (!arg.empty()) {
    auto d = base::utf8::DecodeRune(arg);
    if (isLetter(d.rune) || isDigit(d.rune)) return;  // a longer word, such as imports
  }
  h.importCommentLine = line;
  auto path = base::Unquote(base::strings::TrimAsciiSpace(arg));
  if (path.ok()) {
    h.importComment = std::move(path).value();
  } else {
    h.importCommentBad = true;
  }
}

}  // namespace

ConstraintLines ReadConstraintLines(std::string_view content) {
  const char* start = content.data();
  content = skipBOM(content);
  ConstraintLines out;
  size_t pos = 0;
  size_t plusEnd = 0;  // end of the region where // +build lines count
  bool onlyLineComments = true;
  bool inBlock = false;
  while (pos < content.size()) {
    size_t eol = content.find('\n', pos);
    size_t next = eol == std::string_view::npos ? content.size() : eol + 1;
    std::string_view line = base::strings::TrimAsciiSpace(
        content.substr(pos, (eol == std::string_view::npos ? content.size() : eol) - pos));
    pos = next;
    if (line.empty() && onlyLineComments) {
      plusEnd = next;
      continue;
    }
    if (!startsWith(line, "//")) onlyLineComments = false;
    // line is trimmed already: a //go:build line starts with the word itself.
    if (!inBlock && startsWith(line, "//go:build") && IsGoBuildLine(line)) {
      if (!out.goBuild.empty()) {
        out.error = base::Status::Error("multiple //go:build comments");
      } else {
        out.goBuild = std::string(line);
      }
    }
    if (!inBlock && line == "//go:binary-only-package") out.binaryOnly = true;
    bool code = false;
    std::string_view rest = line;
    while (!rest.empty()) {
      if (inBlock) {
        size_t e = rest.find("*/");
        if (e == std::string_view::npos) break;
        inBlock = false;
        rest = base::strings::TrimAsciiSpace(rest.substr(e + 2));
      } else if (startsWith(rest, "//")) {
        break;
      } else if (startsWith(rest, "/*")) {
        inBlock = true;
        rest = base::strings::TrimAsciiSpace(rest.substr(2));
      } else {
        code = true;
        break;
      }
    }
    if (code) break;
  }
  out.extent = pos + static_cast<size_t>(content.data() - start);
  out.hasNUL = content.substr(0, pos).find('\0') != std::string_view::npos;
  std::string_view region = content.substr(0, plusEnd);
  while (!region.empty()) {
    size_t eol = region.find('\n');
    std::string_view line = base::strings::TrimAsciiSpace(region.substr(0, eol));
    region = eol == std::string_view::npos ? std::string_view() : region.substr(eol + 1);
    if (line.find("+build") != std::string_view::npos && IsPlusBuildLine(line)) {
      out.plusBuild.emplace_back(line);
    }
  }
  return out;
}

GoHeader ReadGoHeader(std::string_view content) {
  const char* start = content.data();
  content = skipBOM(content);
  GoHeader h;
  h.constraints = ReadConstraintLines(content);
  headReader r(content);

  auto tok = r.next();
  if (tok.kind != headReader::Ident || tok.text != "package") {
    h.syntaxError = expected(tok, "'package'");
    h.hasNUL = r.sawNUL();
    h.extent = r.pos() + static_cast<size_t>(content.data() - start);
    return h;
  }
  tok = r.next();
  if (tok.kind != headReader::Ident) {
    h.syntaxError = expected(tok, "package name");
    h.hasNUL = r.sawNUL();
    h.extent = r.pos() + static_cast<size_t>(content.data() - start);
    return h;
  }
  h.hasPackage = true;
  h.packageName = std::string(tok.text);
  readImportComment(r.rest(), tok.line, h);

  // After the package clause and after each import declaration: a separator,
  // then either another import declaration or the end of the head.
  auto separatorThen = [&](headReader::Token& t) -> bool {
    t = r.next();
    bool separated = t.newlineBefore;
    while (t.kind == headReader::Semi) {
      separated = true;
      t = r.next();
    }
    if (t.kind != headReader::Ident || t.text != "import") return false;
    if (!separated) {
      h.syntaxError = errorAt(t, "expected ';', found 'import'");
      return false;
    }
    return true;
  };

  auto readSpec = [&](headReader::Token t) -> bool {
    ImportSpec spec;
    if (t.kind == headReader::Ident || t.kind == headReader::Dot) {
      spec.name = std::string(t.text);
      t = r.next();
    }
    if (t.kind != headReader::String) {
      h.syntaxError = expected(t, "import path");
      return false;
    }
    std::string_view plain = plainLiteralText(t.text);
    if (!plain.empty()) {
      if (!isValidImportPath(plain)) {
        h.syntaxError = errorAt(t, "invalid import path: " + std::string(t.text));
        return false;
      }
      spec.path = std::string(plain);
    } else {
      auto path = base::Unquote(t.text);
      if (!path.ok() || !isValidImportPath(*path)) {
        h.syntaxError = errorAt(t, "invalid import path: " + std::string(t.text));
        return false;
      }
      spec.path = std::move(path).value();
    }
    spec.line = t.line;
    h.imports.push_back(std::move(spec));
    return true;
  };

  headReader::Token t;
  while (h.syntaxError.ok() && separatorThen(t)) {
    t = r.next();
    if (t.kind == headReader::LParen) {
      // A group: specs separated by ';' or newlines, closed by ')'.
      t = r.next();
      while (true) {
        while (t.kind == headReader::Semi) t = r.next();
        if (t.kind == headReader::RParen) break;
        if (t.kind == headReader::End) {
          h.syntaxError = expected(t, "')'");
          break;
        }
        if (!readSpec(t)) break;
        t = r.next();
        if (t.kind == headReader::RParen) break;
        if (t.kind == headReader::Semi || t.newlineBefore) continue;
        h.syntaxError = expected(t, "';'");
        break;
      }
    } else {
      readSpec(t);
    }
  }
  h.hasNUL = r.sawNUL();
  h.extent = r.pos() + static_cast<size_t>(content.data() - start);
  return h;
}

}  // namespace go::build
