// HTML: the doc comment tree as an HTML fragment. Links are checked before
// they become hrefs, since a comment is text anyone may write and the page
// that shows it is served to a browser.
#include "platform/go/doc/comment/html.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/base/utf8.h"
#include "platform/go/doc/comment/comment.h"
#include "platform/go/doc/comment/comment_internal.h"

namespace go::doc::comment {
namespace {

bool isASCIILetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The scheme of url lower-cased ("" when it has none): letters, digits, '+',
// '-' and '.' after a first letter, up to a ':' that comes before any '/',
// '?' or '#'.
std::string schemeOf(std::string_view url) {
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return "";
  std::string scheme;
  for (size_t i = 0; i < colon; i++) {
    unsigned char c = url[i];
    bool ok =
        isASCIILetter(c) || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return "";  // a '/', '?' or '#' first: a relative URL
    scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  }
  return scheme;
}

bool startsDeprecated(const std::vector<Text>& runs) {
  return !runs.empty() && runs[0].kind == TextKind::Plain &&
         std::string_view(runs[0].text).starts_with("Deprecated:");
}

class HTMLPrinter {
 public:
  HTMLPrinter(std::string& out, const HTMLOptions& options, HeadingIDs& ids)
      : out_(out), options_(options), ids_(ids) {
    int level = std::clamp(options.headingLevel, 1, 6);
    headingTag_ = "h" + std::to_string(level);
  }

  void print(const Doc& doc) {
    for (const Block& b : doc.content) block(b);
  }

 private:
  void block(const Block& b) {
    switch (b.kind) {
      case BlockKind::Paragraph:
        paragraph(b.text);
        break;
      case BlockKind::Heading: {
        std::string plain;
        internal::AppendPlainText(plain, b.text);
        out_ += '<';
        out_ += headingTag_;
        out_ += " id=\"";
        AppendEscaped(out_, ids_.Assign(plain));
        out_ += "\">";
        text(b.text);
        out_ += "</";
        out_ += headingTag_;
        out_ += ">\n";
        break;
      }
      case BlockKind::Code:
        out_ += "<pre>";
        AppendEscaped(out_, b.code);
        out_ += "</pre>\n";
        break;
      case BlockKind::List:
        list(b);
        break;
    }
  }

  void paragraph(const std::vector<Text>& runs) {
    if (!options_.deprecatedClass.empty() && startsDeprecated(runs)) {
      out_ += "<p class=\"";
      AppendEscaped(out_, options_.deprecatedClass);
      out_ += "\">";
    } else {
      out_ += "<p>";
    }
    text(runs);
    out_ += "</p>\n";
  }

  void list(const Block& b) {
    bool ordered = !b.items.empty() && !b.items[0].number.empty();
    bool loose = b.BlankBetween();
    out_ += ordered ? "<ol>\n" : "<ul>\n";
    for (const ListItem& item : b.items) {
      if (ordered && !item.number.empty()) {
        // The number as written: the parser keeps digits only.
        out_ += "<li value=\"";
        AppendEscaped(out_, item.number);
        out_ += "\">";
      } else {
        out_ += "<li>";
      }
      if (loose) {
        out_ += '\n';
        for (const Block& para : item.content) paragraph(para.text);
      } else {
        for (const Block& para : item.content) text(para.text);
      }
      out_ += "</li>\n";
    }
    out_ += ordered ? "</ol>\n" : "</ul>\n";
  }

  void link(const std::string& url, const std::vector<Text>& content) {
    if (!IsSafeURL(url)) {
      text(content);
      return;
    }
    out_ += "<a href=\"";
    AppendEscaped(out_, url);
    out_ += "\">";
    text(content);
    out_ += "</a>";
  }

  void text(const std::vector<Text>& runs) {
    for (const Text& t : runs) {
      switch (t.kind) {
        case TextKind::Plain:
          AppendEscaped(out_, t.text);
          break;
        case TextKind::Italic:
          out_ += "<i>";
          AppendEscaped(out_, t.text);
          out_ += "</i>";
          break;
        case TextKind::Link:
          link(t.url, t.content);
          break;
        case TextKind::DocLink: {
          std::optional<std::string> url;
          if (options_.docLinkURL) url = options_.docLinkURL(t.importPath, t.recv, t.name);
          if (url) {
            link(*url, t.content);
          } else {
            text(t.content);
          }
          break;
        }
      }
    }
  }

  std::string& out_;
  const HTMLOptions& options_;
  HeadingIDs& ids_;
  std::string headingTag_;
};

}  // namespace

std::string HeadingIDs::Assign(std::string_view headingText) {
  std::string id = "hdr-";
  while (!headingText.empty()) {
    base::utf8::Decoded d = base::utf8::DecodeRune(headingText);
    size_t n = static_cast<size_t>(d.size);
    bool invalid = d.rune == base::utf8::RuneError && n == 1;
    if (!invalid && (base::unicode::IsLetter(d.rune) || base::unicode::IsDigit(d.rune))) {
      id += headingText.substr(0, n);
    } else {
      id += '_';
    }
    headingText.remove_prefix(n);
  }
  int& seen = used_[id];
  seen++;
  if (seen > 1) id += "-" + std::to_string(seen);
  return id;
}

bool IsSafeURL(std::string_view url) {
  for (unsigned char c : url) {
    // Browsers drop tabs and line breaks inside a URL and spaces around it,
    // which would let "java\tscript:" through a plain scheme check.
    if (c <= 0x20 || c == 0x7f) return false;
  }
  std::string scheme = schemeOf(url);
  return scheme.empty() || scheme == "http" || scheme == "https";
}

void AppendEscaped(std::string& out, std::string_view s) {
  size_t from = 0;
  for (size_t i = 0; i < s.size(); i++) {
    std::string_view rep;
    switch (s[i]) {
      case '&':
        rep = "&amp;";
        break;
      case '<':
        rep = "&lt;";
        break;
      case '>':
        rep = "&gt;";
        break;
      case '"':
        rep = "&#34;";
        break;
      case '\'':
        rep = "&#39;";
        break;
      default:
        continue;
    }
    out.append(s.substr(from, i - from));
    out += rep;
    from = i + 1;
  }
  out.append(s.substr(from));
}

void HTML(std::string& out, const Doc& doc, const HTMLOptions& options, HeadingIDs& ids) {
  HTMLPrinter(out, options, ids).print(doc);
}

std::string HTML(const Doc& doc, const HTMLOptions& options) {
  std::string out;
  HeadingIDs ids;
  HTML(out, doc, options, ids);
  return out;
}

}  // namespace go::doc::comment
