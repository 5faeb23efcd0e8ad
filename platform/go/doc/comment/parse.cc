// Parse: lines to spans (paragraphs, headings, code blocks, lists) to blocks.
// A first pass builds the blocks with their text left plain and collects the
// link definitions; a second pass parses the inline text, so that a [Text]
// may refer to a definition that comes after it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/strings.h"
#include "platform/base/unicode.h"
#include "platform/base/utf8.h"
#include "platform/go/doc/comment/comment.h"
#include "platform/go/doc/comment/comment_internal.h"

namespace go::doc::comment {
namespace {

using Lines = std::vector<std::string_view>;

bool indented(std::string_view line) {
  return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}

std::string_view leadingSpace(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) i++;
  return s.substr(0, i);
}

// Removes the indentation common to all lines (a line of white space counts
// with its own), blanks the lines of white space, and drops blank lines at
// both ends.
Lines unindent(Lines lines) {
  size_t first = 0, last = lines.size();
  while (first < last && lines[first].empty()) first++;
  while (last > first && lines[last - 1].empty()) last--;
  Lines out;
  if (first == last) return out;
  std::string_view prefix = leadingSpace(lines[first]);
  for (size_t i = first + 1; i < last; i++) {
    if (lines[i].empty()) continue;
    std::string_view lead = leadingSpace(lines[i]);
    size_t n = 0;
    while (n < prefix.size() && n < lead.size() && prefix[n] == lead[n]) n++;
    prefix = prefix.substr(0, n);
  }
  out.reserve(last - first);
  for (size_t i = first; i < last; i++) {
    std::string_view line = lines[i];
    if (line.starts_with(prefix)) line.remove_prefix(prefix.size());
    if (base::strings::TrimSpace(line).empty()) line = {};
    out.push_back(line);
  }
  size_t b = 0, e = out.size();
  while (b < e && out[b].empty()) b++;
  while (e > b && out[e - 1].empty()) e--;
  return Lines(out.begin() + b, out.begin() + e);
}

struct Marker {
  bool ok = false;
  std::string_view number;  // empty for a bullet
  std::string_view rest;    // the text after the marker, white space first
};

// A list item line: after its white space, a bullet (-, *, +, •) or a decimal
// number followed by . or ), then white space and some text.
Marker listMarker(std::string_view line) {
  Marker m;
  line = base::strings::TrimSpace(line);
  if (line.empty()) return m;
  base::utf8::Decoded d = base::utf8::DecodeRune(line);
  if (d.rune == U'•' || d.rune == '*' || d.rune == '+' || d.rune == '-') {
    m.rest = line.substr(static_cast<size_t>(d.size));
  } else if (line[0] >= '0' && line[0] <= '9') {
    size_t n = 1;
    while (n < line.size() && line[n] >= '0' && line[n] <= '9') n++;
    if (n >= line.size() || (line[n] != '.' && line[n] != ')')) return m;
    m.number = line.substr(0, n);
    m.rest = line.substr(n + 1);
  } else {
    return m;
  }
  if (!indented(m.rest) || base::strings::TrimSpace(m.rest).empty()) return m;
  m.ok = true;
  return m;
}

bool isList(std::string_view line) { return listMarker(line).ok; }

bool isHeading(std::string_view line) {
  return line.size() >= 2 && line[0] == '#' && (line[1] == ' ' || line[1] == '\t') &&
         base::strings::TrimSpace(line) != "#";
}

// The implicit heading of older comments: a one-line paragraph with a blank
// line before and after it, followed by unindented text, that starts with an
// upper-case letter, ends with a letter or digit, and uses no punctuation but
// parentheses, commas, "'s" and periods inside words.
bool isOldHeading(std::string_view line, const Lines& all, size_t off) {
  if (off == 0 || !all[off - 1].empty() || off + 2 >= all.size() || !all[off + 1].empty() ||
      !leadingSpace(all[off + 2]).empty()) {
    return false;
  }
  line = base::strings::TrimSpace(line);
  char32_t r = base::utf8::DecodeRune(line).rune;
  if (!base::unicode::IsLetter(r) || !base::unicode::IsUpper(r)) return false;
  r = base::utf8::DecodeLastRune(line).rune;
  if (!base::unicode::IsLetter(r) && !base::unicode::IsDigit(r)) return false;
  static constexpr std::u32string_view banned = U";:!?+*/=[]{}_^°&§~%#@<\">\\";
  for (size_t i = 0; i < line.size();) {
    base::utf8::Decoded d = base::utf8::DecodeRune(line.substr(i));
    if (banned.find(d.rune) != std::u32string_view::npos) return false;
    i += static_cast<size_t>(d.size);
  }
  for (size_t i = line.find('\''); i != std::string_view::npos; i = line.find('\'', i + 1)) {
    std::string_view after = line.substr(i + 1);
    if (after != "s" && !after.starts_with("s ")) return false;
  }
  for (size_t i = line.find('.'); i != std::string_view::npos; i = line.find('.', i + 1)) {
    std::string_view after = line.substr(i + 1);
    if (after.empty() || after[0] == ' ') return false;
  }
  return true;
}

enum class SpanKind { Paragraph, Heading, OldHeading, Code, List };

struct Span {
  size_t start = 0, end = 0;
  SpanKind kind = SpanKind::Paragraph;
};

// The indented span starting at i: up to the next unindented line (blank
// lines included, lines below forceIndent counted as indented), plus a
// closing brace line right after it.
Span indentedSpan(const Lines& lines, size_t& i, size_t forceIndent) {
  Span s;
  s.start = i;
  // Unindented list items that a misindented list left for this span belong
  // to it up to the first blank line.
  bool unindentedListOK = i < forceIndent && isList(lines[i]);
  for (i++; i < lines.size(); i++) {
    if (lines[i].empty()) {
      unindentedListOK = false;
      continue;
    }
    if (i < forceIndent || indented(lines[i]) || (unindentedListOK && isList(lines[i]))) {
      continue;
    }
    break;
  }
  s.end = i;
  while (s.end > s.start && lines[s.end - 1].empty()) s.end--;
  // "func main() {\n\tbody\n}" pasted with only its body indented.
  if (s.end < lines.size() && lines[s.end].starts_with("}")) s.end++;
  s.kind = isList(lines[s.start]) ? SpanKind::List : SpanKind::Code;
  return s;
}

std::vector<Span> parseSpans(const Lines& lines) {
  std::vector<Span> spans;
  size_t i = 0, forceIndent = 0;
  // Each line starts at most two iterations (the second time forced
  // indented); the bound makes a mistake here end the loop, not hang it.
  size_t budget = 2 * lines.size() + 2;
  while (budget-- > 0) {
    while (i < lines.size() && lines[i].empty()) i++;
    if (i >= lines.size()) break;
    if (i < forceIndent || indented(lines[i])) {
      Span s = indentedSpan(lines, i, forceIndent);
      spans.push_back(s);
      i = s.end;
      continue;
    }
    Span s;
    s.start = i;
    for (i++; i < lines.size() && !lines[i].empty() && !indented(lines[i]); i++) {
    }
    s.end = i;
    // Unindented text running straight into an indented line that is not a
    // list item: the last lines may be a misindented list or the first line
    // of a misindented code block, and go with the indented span.
    if (i < lines.size() && !lines[i].empty() && !isList(lines[i])) {
      std::string_view lastLine = lines[i - 1];
      if (isList(lastLine)) {
        forceIndent = s.end;
        s.end--;
        while (s.end > s.start && isList(lines[s.end - 1])) s.end--;
      } else if (lastLine.ends_with("{") || lastLine.ends_with("\\")) {
        forceIndent = s.end;
        s.end--;
      }
      if (s.start == s.end && forceIndent > s.start) {
        i = s.start;
        continue;
      }
    }
    if (s.end - s.start == 1 && isHeading(lines[s.start])) {
      s.kind = SpanKind::Heading;
    } else if (s.end - s.start == 1 && isOldHeading(lines[s.start], lines, s.start)) {
      s.kind = SpanKind::OldHeading;
    } else {
      s.kind = SpanKind::Paragraph;
    }
    spans.push_back(s);
    i = s.end;
  }
  return spans;
}

std::string join(const Lines& lines, size_t start, size_t end) {
  std::string out;
  for (size_t i = start; i < end; i++) {
    if (i > start) out += '\n';
    out += lines[i];
  }
  return out;
}

// "[Text]: URL" with a known scheme before "://".
bool parseLinkDef(std::string_view line, LinkDef& def) {
  if (line.empty() || line[0] != '[') return false;
  size_t i = line.find("]:");
  if (i == std::string_view::npos || i + 3 >= line.size() ||
      (line[i + 2] != ' ' && line[i + 2] != '\t')) {
    return false;
  }
  std::string_view url = base::strings::TrimSpace(line.substr(i + 3));
  size_t j = url.find("://");
  if (j == std::string_view::npos || !internal::IsScheme(url.substr(0, j))) return false;
  def.text = std::string(line.substr(1, i - 1));
  def.url = std::string(url);
  return true;
}

struct DocBuilder {
  Doc doc;
  internal::LinkIndex index;

  // A paragraph, or nothing when every line of it defines a link (an empty
  // list of lines included): then the definitions are recorded.
  bool paragraph(const Lines& lines, size_t start, size_t end, Block& out) {
    std::vector<LinkDef> defs;
    for (size_t i = start; i < end; i++) {
      LinkDef def;
      if (!parseLinkDef(lines[i], def)) {
        out = Block{};
        out.kind = BlockKind::Paragraph;
        out.text.push_back(internal::MakeText(TextKind::Plain, join(lines, start, end)));
        return true;
      }
      defs.push_back(std::move(def));
    }
    for (LinkDef& def : defs) {
      index.try_emplace(def.text, doc.links.size());
      doc.links.push_back(std::move(def));
    }
    return false;
  }

  Block list(const Lines& lines, bool forceBlankBefore) {
    Block b;
    b.kind = BlockKind::List;
    b.forceBlankBefore = forceBlankBefore;
    bool numbered = !listMarker(lines[0]).number.empty();
    Lines text;
    auto flush = [&] {
      if (!b.items.empty()) {
        Block para;
        if (paragraph(text, 0, text.size(), para))
          b.items.back().content.push_back(std::move(para));
      }
      text.clear();
    };
    for (std::string_view line : lines) {
      Marker m = listMarker(line);
      if (m.ok && m.number.empty() != numbered) {
        flush();
        b.items.push_back(ListItem{std::string(m.number), {}});
        line = m.rest;
      }
      line = base::strings::TrimSpace(line);
      if (line.empty()) {
        b.forceBlankBetween = true;
        flush();
        continue;
      }
      text.push_back(line);
    }
    flush();
    return b;
  }
};

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', start)) {
    lines.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

void parseInline(Block& para, const Parser& parser, const internal::LinkIndex& index,
                 std::vector<LinkDef>& links) {
  std::string plain = std::move(para.text[0].text);
  para.text = internal::ParseLinkedText(plain, parser, index, links);
}

}  // namespace

bool Block::BlankBetween() const {
  if (forceBlankBetween) return true;
  for (const ListItem& item : items) {
    if (item.content.size() != 1) return true;
  }
  return false;
}

bool Block::BlankBefore() const {
  return kind != BlockKind::List || forceBlankBefore || BlankBetween();
}

Doc Parser::Parse(std::string_view text) const {
  Lines lines = unindent(splitLines(text));
  DocBuilder d;
  Span prev;
  for (const Span& s : parseSpans(lines)) {
    Block b;
    bool keep = true;
    switch (s.kind) {
      case SpanKind::List:
        b = d.list(Lines(lines.begin() + s.start, lines.begin() + s.end), prev.end < s.start);
        break;
      case SpanKind::Code: {
        b.kind = BlockKind::Code;
        Lines body = unindent(Lines(lines.begin() + s.start, lines.begin() + s.end));
        b.code = join(body, 0, body.size());
        b.code += '\n';
        break;
      }
      case SpanKind::Heading:
        b.kind = BlockKind::Heading;
        b.text.push_back(internal::MakeText(
            TextKind::Plain, std::string(base::strings::TrimSpace(lines[s.start].substr(1)))));
        break;
      case SpanKind::OldHeading:
        b.kind = BlockKind::Heading;
        b.text.push_back(internal::MakeText(TextKind::Plain,
                                            std::string(base::strings::TrimSpace(lines[s.start]))));
        break;
      case SpanKind::Paragraph:
        keep = d.paragraph(lines, s.start, s.end, b);
        break;
    }
    if (keep) d.doc.content.push_back(std::move(b));
    prev = s;
  }
  for (Block& b : d.doc.content) {
    if (b.kind == BlockKind::Paragraph) {
      parseInline(b, *this, d.index, d.doc.links);
    } else if (b.kind == BlockKind::List) {
      for (ListItem& item : b.items) {
        for (Block& para : item.content) parseInline(para, *this, d.index, d.doc.links);
      }
    }
  }
  return std::move(d.doc);
}

}  // namespace go::doc::comment
