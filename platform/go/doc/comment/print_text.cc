// Text: the plain-text rendering that `doc` prints.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/strings.h"
#include "platform/base/utf8.h"
#include "platform/go/doc/comment/comment.h"
#include "platform/go/doc/comment/comment_internal.h"

namespace go::doc::comment {
namespace {

// Ends the current line, dropping the spaces and tabs at its end (an empty
// line's prefix included).
void newline(std::string& out) {
  while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
  out += '\n';
}

class TextPrinter {
 public:
  explicit TextPrinter(const Printer& p) : prefix_(p.textPrefix), codePrefix_(p.textCodePrefix) {
    if (codePrefix_.empty()) codePrefix_ = prefix_ + "\t";
    width_ = p.textWidth;
    if (width_ == 0) width_ = 80 - static_cast<long>(base::utf8::RuneCount(prefix_));
  }

  std::string print(const Doc& doc) {
    std::string out;
    for (size_t i = 0; i < doc.content.size(); i++) {
      const Block& b = doc.content[i];
      if (i > 0 && b.BlankBefore()) {
        out += prefix_;
        newline(out);
      }
      block(out, b);
    }
    bool anyUsed = false;
    for (const LinkDef& def : doc.links) anyUsed = anyUsed || def.used;
    if (anyUsed) {
      newline(out);
      for (const LinkDef& def : doc.links) {
        if (def.used) out += "[" + def.text + "]: " + def.url + "\n";
      }
    }
    return out;
  }

 private:
  void block(std::string& out, const Block& b) {
    switch (b.kind) {
      case BlockKind::Paragraph:
        out += prefix_;
        text(out, "", b.text);
        break;
      case BlockKind::Heading:
        out += prefix_;
        out += "# ";
        text(out, "", b.text);
        break;
      case BlockKind::Code: {
        for (std::string_view line : internal::SplitLines(b.code)) {
          if (!line.empty()) {
            out += codePrefix_;
            out += line;
          }
          newline(out);
        }
        break;
      }
      case BlockKind::List: {
        static constexpr std::string_view fourSpace = "    ";
        bool loose = b.BlankBetween();
        for (size_t i = 0; i < b.items.size(); i++) {
          const ListItem& item = b.items[i];
          if (i > 0 && loose) {
            out += prefix_;
            newline(out);
          }
          out += prefix_;
          out += internal::ListMarker(item);
          for (size_t k = 0; k < item.content.size(); k++) {
            if (k > 0) {
              newline(out);
              out += prefix_;
              out += fourSpace;
            }
            text(out, fourSpace, item.content[k].text);
          }
        }
        break;
      }
    }
  }

  // The runs' words, wrapped; every line but the first starts with the
  // prefix and indent, and every line ends in a newline.
  void text(std::string& out, std::string_view indent, const std::vector<Text>& runs) {
    std::string flat;
    internal::AppendPlainText(flat, runs);
    std::vector<std::string_view> words = base::strings::Fields(flat);
    std::vector<size_t> seq;
    long max = width_ - static_cast<long>(indent.size());
    if (width_ < 0 || words.empty()) {
      seq = {0, words.size()};
    } else {
      std::vector<size_t> widths;
      std::vector<bool> punct;
      widths.reserve(words.size());
      punct.reserve(words.size());
      for (std::string_view w : words) {
        widths.push_back(base::utf8::RuneCount(w));
        char last = w.back();
        punct.push_back(last == '.' || last == ',' || last == ':' || last == ';');
      }
      seq = internal::Wrap(widths, punct, max);
    }
    for (size_t i = 0; i + 1 < seq.size(); i++) {
      if (i > 0) {
        out += prefix_;
        out += indent;
      }
      for (size_t k = seq[i]; k < seq[i + 1]; k++) {
        if (k > seq[i]) out += ' ';
        out += words[k];
      }
      newline(out);
    }
  }

  std::string prefix_;
  std::string codePrefix_;
  long width_ = 0;
};

}  // namespace

std::string Printer::Text(const Doc& doc) const { return TextPrinter(*this).print(doc); }

void ToText(std::string& out, std::string_view text, std::string_view indent,
            std::string_view preIndent, int width, const Parser& parser) {
  Printer p;
  p.textPrefix = std::string(indent);
  p.textCodePrefix = std::string(preIndent);
  p.textWidth = width;
  out += p.Text(parser.Parse(text));
}

}  // namespace go::doc::comment
