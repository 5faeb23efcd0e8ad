// go::doc::comment: Go doc comments (the Go 1.19 syntax) as a block tree, with
// the two printers the tools need: plain text wrapped to a width (what `doc`
// prints) and the canonical "//" comment lines (what our gofmt-equivalent
// printer writes for a doc comment).
//
// Callers may rely on:
// - Parse accepts any bytes (invalid UTF-8 included), never fails, and works in
//   time and memory bounded by the input: no recursion on input depth.
// - Text and Comment are pure functions of the Doc and the Printer settings.
//   Text wraps a paragraph by minimising the squared slack of every line but
//   the last, with a penalty for breaks not after punctuation, in O(n log n)
//   for n words whatever the width; ties between equally good layouts fall as
//   they do in Go 1.19's go/doc/comment, so the output matches it byte for
//   byte. The whole of Parse and both printers run in time close to linear in
//   the input.
// - Everything here is a plain value: Parser and Printer are safe to use from
//   several threads at once as long as their callbacks are.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace go::doc::comment {

// One run of inline text. Plain and Italic carry `text`; Link and DocLink
// carry the displayed text in `content` (made of Plain and Italic runs only,
// so the nesting is at most one level deep).
enum class TextKind { Plain, Italic, Link, DocLink };

struct Text {
  TextKind kind = TextKind::Plain;
  std::string text;           // Plain, Italic
  std::vector<Text> content;  // Link, DocLink: what is displayed
  // Link: the target, and whether it was a bare URL in the text (displayed
  // without brackets in a comment) rather than [Text] with a definition.
  std::string url;
  bool autoLink = false;
  // DocLink: [ImportPath.]Recv.Name, [ImportPath.]Name or [ImportPath].
  // ImportPath is empty for the current package.
  std::string importPath;
  std::string recv;
  std::string name;
};

enum class BlockKind { Paragraph, Heading, Code, List };

struct ListItem;

struct Block {
  BlockKind kind = BlockKind::Paragraph;
  std::vector<Text> text;  // Paragraph, Heading
  std::string code;        // Code: the unindented lines, each ending in '\n'
  // List: its items, and whether a blank line was written before the list or
  // between items in the source (a "loose" list).
  std::vector<ListItem> items;
  bool forceBlankBefore = false;
  bool forceBlankBetween = false;

  // A list needs a blank line before it when the source had one or when it
  // is loose; every other block always has one.
  bool BlankBefore() const;
  // Loose: a blank line in the source between items, or an item that does
  // not hold exactly one paragraph (an item of link definitions holds none).
  bool BlankBetween() const;
};

struct ListItem {
  std::string number;          // "" for a bullet item; the digits otherwise
  std::vector<Block> content;  // Paragraphs only
};

// "[Text]: URL" lines. `used` is set when some [Text] in the comment refers
// to the definition.
struct LinkDef {
  std::string text;
  std::string url;
  bool used = false;
};

struct Doc {
  std::vector<Block> content;
  std::vector<LinkDef> links;  // in source order, duplicates included
};

struct Parser {
  // lookupPackage(name) -> import path, for [name.X] links where name has no
  // slash; when absent or it has no answer, the one-element standard library
  // paths (bytes, fmt, ...) stand for themselves. A name with a slash is taken
  // as an import path when it is a valid one.
  std::function<std::optional<std::string>(std::string_view)> lookupPackage;
  // lookupSym(recv, name): whether the current package declares name (recv
  // empty) or the method or field recv.name, for [Name] and [Recv.Name]
  // links. Absent means no.
  std::function<bool(std::string_view recv, std::string_view name)> lookupSym;

  // text: the comment's text with its markers removed.
  Doc Parse(std::string_view text) const;
};

struct Printer {
  std::string textPrefix;      // before every line of ordinary text
  std::string textCodePrefix;  // before every code line; empty: textPrefix + "\t"
  // Line width in code points, excluding textPrefix. 0: 80 minus the width of
  // textPrefix; negative: no limit (one line per paragraph).
  int textWidth = 0;

  // Plain text as the doc tool prints it: paragraphs re-wrapped, doc links
  // and links shown by their text, used link definitions listed at the end.
  std::string Text(const Doc& doc) const;
  // The canonical comment: "//" lines, each ending in '\n'; paragraphs keep
  // their line breaks.
  std::string Comment(const Doc& doc) const;
};

// Appends Printer{indent, preIndent, width}.Text(parser.Parse(text)) to out.
void ToText(std::string& out, std::string_view text, std::string_view indent,
            std::string_view preIndent, int width, const Parser& parser = {});

// The standard library's import paths of one element (Go 1.19), sorted.
bool IsStdPackage(std::string_view name);

}  // namespace go::doc::comment
