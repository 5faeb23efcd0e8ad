// Elastic tabstops: aligns tab-terminated cells of adjacent lines into
// columns, as gofmt's output needs.
//
// Text is a sequence of lines of cells. A cell is text terminated by '\t'
// (or '\v', a soft cell); the text after a line's last terminator is not a
// cell and takes no part in alignment. The cells at index i of adjacent lines
// form a column; a column block ends at the first line that has no cell at
// that index. Each column is as wide as its widest cell plus padding (at
// least minWidth). A '\f' ends every column block (like a line with no cells)
// and flushes. Text between two Escape bytes passes through uninterpreted
// (tabs and newlines in it are plain text) and counts by its width in runes;
// the Escape bytes themselves are written only with KeepEscape. Multi-byte UTF-8 counts as one
// column per rune. Output is appended to a caller-owned std::string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace go::printer::tabwriter {

inline constexpr char Escape = '\xff';

// Flags, or-ed together.
inline constexpr unsigned AlignRight = 1u << 0;  // pad on the left of cell text
inline constexpr unsigned DiscardEmptyColumns =
    1u << 1;                                     // columns of only soft empty cells take no space
inline constexpr unsigned TabIndent = 1u << 2;   // leading empty cells are written as tabs
inline constexpr unsigned Debug = 1u << 3;       // '|' between columns
inline constexpr unsigned KeepEscape = 1u << 4;  // pass Escape bytes through to the output
// Drop blanks and tabs that end a line (padding included), except those in
// escaped text, and drop the Escape bytes (KeepEscape notwithstanding); the
// text's very end is trimmed by Trim.
inline constexpr unsigned TrimTrailing = 1u << 5;

class Writer {
 public:
  // out receives the formatted text; it must outlive the Writer.
  Writer(std::string& out, int minWidth, int tabWidth, int padding, char padChar, unsigned flags);

  void Write(std::string_view text);
  // Formats and emits everything buffered (ends all open column blocks).
  void Flush();
  // Write(text) then Flush(), without copying text (with TrimTrailing and
  // nothing buffered; otherwise it does just that).
  void WriteAndFlush(std::string_view text);
  // With TrimTrailing: drops the blanks that end the output so far (call
  // after the last Flush).
  void Trim() { out_.resize(keep_); }

 private:
  struct Cell {
    int start = 0;         // offset of the text in buf_ (or in the text of WriteAndFlush)
    int size = 0;          // bytes of text
    int width = 0;         // width in columns (runes)
    bool htab = false;     // terminated by '\t' rather than '\v'
    bool escaped = false;  // holds Escape bytes
  };
  int cellsOf(int line) const { return lineStart_[line + 1] - lineStart_[line]; }
  const Cell& cell(int line, int j) const { return cells_[lineStart_[line] + j]; }
  void endCell(bool htab);
  void endLine();
  int curEnd() const { return src_ != nullptr ? srcPos_ : static_cast<int>(buf_.size()); }
  void format(int line0, int line1);
  void writeLines(int line0, int line1);
  void writePadding(int textw, int cellw, bool useTabs);
  void appendText(size_t pos, size_t n, bool escaped);
  void newline();

  std::string& out_;
  int minWidth_, tabWidth_, padding_;
  char padChar_;
  unsigned flags_;

  std::string buf_;            // text of the buffered cells, back to back
  const char* src_ = nullptr;  // WriteAndFlush's text, which the cells then view
  int srcPos_ = 0;             // how far WriteAndFlush has read
  int cellStart_ = 0;          // where the cell being collected starts (buf_ or src_)
  int cellWidth_ = 0;          // runes of the cell being collected
  bool cellEscaped_ = false;   // whether it holds Escape bytes
  bool inEscape_ = false;
  size_t keep_ = 0;
  bool inOutEscape_ = false;  // writing escaped text to out_  // with TrimTrailing: out_ up to here
                              // is kept at the next newline
  std::vector<Cell> cells_;   // every buffered cell, line after line
  std::vector<int> lineStart_;  // index in cells_ of each line's first cell, plus one past the end
  std::vector<int> widths_;     // widths of the columns of the block being formatted
};

}  // namespace go::printer::tabwriter
