// Inline text: references to link definitions, doc links, bare URLs and the
// `` '' quote pairs. Every scan moves forward through the text once, apart
// from the bounded look-ahead of a URL.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/base/utf8.h"
#include "platform/go/doc/comment/comment.h"
#include "platform/go/doc/comment/comment_internal.h"

namespace go::doc::comment::internal {
namespace {

bool isASCIILetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isASCIIDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isAlnum(unsigned char c) { return isASCIILetter(c) || isASCIIDigit(c); }

// A byte of a URL host, like www.example.com or user@[::1]:8080.
bool isHost(unsigned char c) {
  return isAlnum(c) || c == '_' || c == '@' || c == '-' || c == '.' || c == '[' || c == ']' ||
         c == ':';
}

// Punctuation that a URL path may hold but not end with.
bool isURLPunct(unsigned char c) {
  return c == '.' || c == ',' || c == ':' || c == ';' || c == '?' || c == '!';
}

// Any other byte of a URL path.
bool isPath(unsigned char c) {
  if (isAlnum(c)) return true;
  switch (c) {
    case '$':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case '&':
    case '#':
    case '=':
    case '@':
    case '~':
    case '_':
    case '/':
    case '-':
    case '[':
    case ']':
    case '{':
    case '}':
    case '%':
      return true;
    default:
      return false;
  }
}

bool isOpener(unsigned char c) { return c == '(' || c == '[' || c == '{'; }
bool isCloser(unsigned char c) { return c == ')' || c == ']' || c == '}'; }
char closerOf(unsigned char c) { return c == '(' ? ')' : c == '[' ? ']' : '}'; }

// A URL path may hold brackets only in balanced pairs. For every opening
// bracket of s: the index of the bracket that closes it, when a path scan
// that reaches it would get there (within one run of path bytes and without
// a wrong closer first), else npos. Balance is local to the pair, so the
// table serves URLs starting anywhere in s, and one pass builds it.
std::vector<size_t> matchBrackets(std::string_view s) {
  std::vector<size_t> match(s.size(), std::string_view::npos);
  std::vector<size_t> open;
  for (size_t i = 0; i < s.size(); i++) {
    unsigned char c = s[i];
    if (isURLPunct(c)) continue;
    if (!isPath(c)) {
      open.clear();
    } else if (isOpener(c)) {
      open.push_back(i);
    } else if (isCloser(c)) {
      if (!open.empty() &&
          closerOf(static_cast<unsigned char>(s[open.back()])) == static_cast<char>(c)) {
        match[open.back()] = i;
        open.pop_back();
      } else {
        open.clear();
      }
    }
  }
  return match;
}

// The URL starting at offset `at` of s, if any: scheme://host[path], where
// the host and the path do not end in punctuation and the path's brackets
// balance. match is matchBrackets(s), built on first use.
std::string_view autoURL(std::string_view s, size_t at, std::optional<std::vector<size_t>>& match) {
  std::string_view t = s.substr(at);
  // The shortest URL is ftp://x.
  if (t.size() < 7) return {};
  size_t i = 0;
  for (size_t k = 3; k <= 6; k++) {
    if (t[k] == ':') {
      i = k;
      break;
    }
  }
  if (i == 0 || i + 3 > t.size() || t.substr(i, 3) != "://" || !IsScheme(t.substr(0, i))) return {};
  i += 3;
  if (i >= t.size() || !isHost(t[i]) || isURLPunct(t[i])) return {};
  i++;
  size_t end = i;
  for (; i < t.size() && isHost(t[i]); i++) {
    if (!isURLPunct(t[i])) end = i + 1;
  }
  // The path: punctuation extends it only when more path follows; a
  // bracketed group only when it closes, so the URL ends before an unclosed
  // group or a stray closer.
  for (i = end; i < t.size();) {
    unsigned char c = t[i];
    if (isURLPunct(c)) {
      i++;
      continue;
    }
    if (!isPath(c) || isCloser(c)) break;
    if (isOpener(c)) {
      if (!match) match = matchBrackets(s);
      size_t closer = (*match)[at + i];
      if (closer == std::string_view::npos) break;
      i = closer - at + 1;
    } else {
      i++;
    }
    end = i;
  }
  return t.substr(0, end);
}

// The identifier at the start of s: a letter or '_', then letters, '_' and
// ASCII digits.
std::string_view ident(std::string_view s) {
  size_t n = 0;
  while (n < s.size()) {
    unsigned char c = s[n];
    if (c < 0x80) {
      if (isASCIILetter(c) || c == '_' || (n > 0 && isASCIIDigit(c))) {
        n++;
        continue;
      }
      break;
    }
    base::utf8::Decoded d = base::utf8::DecodeRune(s.substr(n));
    if (d.rune == base::utf8::RuneError && d.size == 1) break;
    if (!base::unicode::IsLetter(d.rune)) break;
    n += static_cast<size_t>(d.size);
  }
  return s.substr(0, n);
}

// An exported identifier: the name part of a doc link.
bool isName(std::string_view s) {
  if (s.empty() || ident(s).size() != s.size()) return false;
  return base::unicode::IsUpper(base::utf8::DecodeRune(s).rune);
}

bool importPathByteOK(unsigned char c) {
  return isAlnum(c) || c == '-' || c == '.' || c == '~' || c == '_' || c == '+';
}

bool validImportPath(std::string_view path) {
  if (path.empty() || !base::utf8::Valid(path) || path[0] == '-' ||
      path.find("//") != std::string_view::npos || path.back() == '/') {
    return false;
  }
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view elem =
        path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    if (elem.empty() || elem.front() == '.' || elem.back() == '.') return false;
    for (unsigned char c : elem) {
      if (!importPathByteOK(c)) return false;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

// Splits "before.Name" at its last period when what follows is a name;
// otherwise the whole text is `before` and there is no name.
struct DocName {
  std::string_view before;
  std::string_view name;
  bool ok = false;
};

DocName splitDocName(std::string_view text) {
  size_t dot = text.rfind('.');
  std::string_view name = dot == std::string_view::npos ? text : text.substr(dot + 1);
  if (!isName(name)) return {text, {}, false};
  return {dot == std::string_view::npos ? std::string_view{} : text.substr(0, dot), name, true};
}

// Space, tab, newline or Unicode punctuation: what may stand right before or
// after a doc link.
bool linkBoundary(char32_t r) {
  return r == ' ' || r == '\t' || r == '\n' || base::unicode::IsPunct(r);
}

class InlineParser {
 public:
  InlineParser(const Parser& parser, const LinkIndex& index, std::vector<LinkDef>& links)
      : parser_(parser), index_(index), links_(links) {}

  std::vector<Text> linkedText(std::string_view text) {
    std::vector<Text> out;
    size_t wrote = 0;
    auto flushTo = [&](size_t i) {
      if (wrote < i) plainText(out, text.substr(wrote, i - wrote), true);
      wrote = i;
    };
    // The key of a [Text] reference is everything read since the last
    // unmatched '[' was opened, with newlines and tabs as spaces; a later '['
    // moves the start of the displayed text but does not clear the key.
    size_t start = std::string_view::npos;
    std::string key;
    for (size_t i = 0; i < text.size(); i++) {
      char c = text[i];
      if (c == '\n' || c == '\t') c = ' ';
      if (c == '[') {
        start = i;
      } else if (c == ']') {
        if (start != std::string_view::npos) {
          std::string_view inner = text.substr(start + 1, i - start - 1);
          auto def = index_.find(key);
          if (def != index_.end()) {
            links_[def->second].used = true;
            flushTo(start);
            Text link = MakeText(TextKind::Link);
            plainText(link.content, inner, false);
            link.url = links_[def->second].url;
            out.push_back(std::move(link));
            wrote = i + 1;
          } else if (Text link = MakeText(TextKind::DocLink);
                     docLink(inner, text.substr(0, start), text.substr(i + 1), link)) {
            flushTo(start);
            plainText(link.content, inner, false);
            out.push_back(std::move(link));
            wrote = i + 1;
          }
        }
        start = std::string_view::npos;
        key.clear();
      }
      if (start != std::string_view::npos && i != start) key += c;
    }
    flushTo(text.size());
    return out;
  }

 private:
  std::optional<std::string> lookupPackage(std::string_view pkg) const {
    if (pkg.find('/') != std::string_view::npos) {
      if (validImportPath(pkg)) return std::string(pkg);
      return std::nullopt;
    }
    if (parser_.lookupPackage) {
      if (std::optional<std::string> path = parser_.lookupPackage(pkg)) return path;
    }
    if (IsStdPackage(pkg)) return std::string(pkg);
    return std::nullopt;
  }

  bool docLink(std::string_view text, std::string_view before, std::string_view after, Text& link) {
    if (!before.empty() && !linkBoundary(base::utf8::DecodeLastRune(before).rune)) return false;
    if (!after.empty() && !linkBoundary(base::utf8::DecodeRune(after).rune)) return false;
    if (text.starts_with("*")) text.remove_prefix(1);
    DocName outer = splitDocName(text);
    std::string_view pkg = outer.before, recv;
    if (outer.ok) {
      DocName inner = splitDocName(pkg);
      pkg = inner.before;
      recv = inner.name;
    }
    link = MakeText(TextKind::DocLink);
    if (!pkg.empty()) {
      std::optional<std::string> path = lookupPackage(pkg);
      if (!path) return false;
      link.importPath = std::move(*path);
    } else if (!parser_.lookupSym || !parser_.lookupSym(recv, outer.name)) {
      return false;
    }
    link.recv = std::string(recv);
    link.name = std::string(outer.name);
    return true;
  }

  // Appends the runs of s: bare URLs (when autoLink) and plain text with
  // `` and '' replaced by curly quotes.
  void plainText(std::vector<Text>& out, std::string_view s, bool autoLink) {
    std::string w;
    size_t wrote = 0;
    std::optional<std::vector<size_t>> brackets;
    auto writeUntil = [&](size_t i) {
      w.append(s.substr(wrote, i - wrote));
      wrote = i;
    };
    auto flushTo = [&](size_t i) {
      writeUntil(i);
      if (!w.empty()) out.push_back(MakeText(TextKind::Plain, std::move(w)));
      w.clear();
    };
    for (size_t i = 0; i < s.size();) {
      std::string_view t = s.substr(i);
      if (autoLink) {
        if (std::string_view url = autoURL(s, i, brackets); !url.empty()) {
          flushTo(i);
          Text link = MakeText(TextKind::Link);
          link.autoLink = true;
          link.url = std::string(url);
          link.content.push_back(MakeText(TextKind::Plain, std::string(url)));
          out.push_back(std::move(link));
          i += url.size();
          wrote = i;
          continue;
        }
        // A URL never starts inside a word.
        if (std::string_view id = ident(t); !id.empty()) {
          i += id.size();
          continue;
        }
      }
      if (t.starts_with("``")) {
        if (t.size() >= 3 && t[2] == '`') {
          // Markdown-style ``` fences are left alone. The run of further
          // backquotes is measured from the fence's own offset into t, so it
          // is only skipped near the start of the text.
          i += 3;
          while (i < t.size() && t[i] == '`') i++;
          continue;
        }
        writeUntil(i);
        w += "\u201c";
        i += 2;
        wrote = i;
      } else if (t.starts_with("''")) {
        writeUntil(i);
        w += "\u201d";
        i += 2;
        wrote = i;
      } else {
        i++;
      }
    }
    flushTo(s.size());
  }

  const Parser& parser_;
  const LinkIndex& index_;
  std::vector<LinkDef>& links_;
};

}  // namespace

bool IsScheme(std::string_view s) {
  return s == "file" || s == "ftp" || s == "gopher" || s == "http" || s == "https" ||
         s == "mailto" || s == "nntp";
}

std::vector<Text> ParseLinkedText(std::string_view text, const Parser& parser,
                                  const LinkIndex& index, std::vector<LinkDef>& links) {
  return InlineParser(parser, index, links).linkedText(text);
}

}  // namespace go::doc::comment::internal
