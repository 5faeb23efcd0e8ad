// Elastic tabstops for the printer's output (tabwriter.h).
#include "platform/go/printer/tabwriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace go::printer::tabwriter {

namespace {
// The bytes that end plain text: cell terminators, line breaks, Escape.
constexpr auto kControl = [] {
  std::array<bool, 256> t{};
  t['\t'] = t['\v'] = t['\n'] = t['\f'] = t[0xff] = true;
  return t;
}();

bool isContinuation(unsigned char ch) { return (ch & 0xC0) == 0x80; }

// The baseline instruction set has no popcount instruction; the text is
// mostly ASCII, so this runs rarely.
int popcount16(unsigned m) {
  m = m - ((m >> 1) & 0x5555u);
  m = (m & 0x3333u) + ((m >> 2) & 0x3333u);
  m = (m + (m >> 4)) & 0x0F0Fu;
  return static_cast<int>((m + (m >> 8)) & 0x1Fu);
}

// Scans text from p up to the first byte that ends it, at most to end, and
// adds the runes passed to *width. Plain text ends at any control byte,
// escaped text only at Escape. Text is scanned 16 bytes at a time: cells
// are mostly long runs of plain bytes.
template <bool escaped>
const char* scanText(const char* p, const char* end, int* width) {
  int w = 0;
#ifdef __SSE2__
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i three = _mm_set1_epi8(3);
  const __m128i escape = _mm_set1_epi8(static_cast<char>(Escape));
  const __m128i lead = _mm_set1_epi8(-64);  // bytes below it, as signed, continue a rune
  while (end - p >= 16) {
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i stop = _mm_cmpeq_epi8(b, escape);
    if constexpr (!escaped) {
      // '\t', '\n', '\v' and '\f' are the bytes 9 to 12.
      __m128i d = _mm_sub_epi8(b, nine);
      stop = _mm_or_si128(stop, _mm_cmpeq_epi8(_mm_min_epu8(d, three), d));
    }
    unsigned stopMask = static_cast<unsigned>(_mm_movemask_epi8(stop));
    unsigned contMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(b, lead)));
    if (stopMask != 0) {
      int k = __builtin_ctz(stopMask);
      w += k;
      if (contMask != 0) w -= popcount16(contMask & ((1u << k) - 1));
      *width += w;
      return p + k;
    }
    w += 16;
    if (contMask != 0) w -= popcount16(contMask);
    p += 16;
  }
#endif
  for (; p < end; ++p) {
    unsigned char ch = static_cast<unsigned char>(*p);
    if (escaped ? ch == 0xff : kControl[ch]) break;
    w += !isContinuation(ch);
  }
  *width += w;
  return p;
}

// The first Escape in [p, end), or null. Cell texts are short: an inline scan
// beats a library call on them.
const char* findEscape(const char* p, const char* end) {
  if (end - p >= 64)
    return static_cast<const char*>(std::memchr(p, Escape, static_cast<size_t>(end - p)));
#ifdef __SSE2__
  const __m128i escape = _mm_set1_epi8(static_cast<char>(Escape));
  for (; end - p >= 16; p += 16) {
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, escape)));
    if (m != 0) return p + __builtin_ctz(m);
  }
#endif
  for (; p < end; ++p) {
    if (*p == Escape) return p;
  }
  return nullptr;
}
}  // namespace

Writer::Writer(std::string& out, int minWidth, int tabWidth, int padding, char padChar,
               unsigned flags)
    : out_(out),
      minWidth_(minWidth),
      tabWidth_(tabWidth),
      padding_(padding),
      padChar_(padChar),
      flags_(flags) {
  keep_ = out.size();
  // Trimming needs to know the escaped text: keep the markers in buf_.
  if (flags_ & TrimTrailing) flags_ |= KeepEscape;
  lineStart_.push_back(0);
  lineStart_.push_back(0);
}

void Writer::endCell(bool htab) {
  Cell c;
  int end = curEnd();
  c.start = cellStart_;
  c.size = end - cellStart_;
  c.width = cellWidth_;
  c.htab = htab;
  c.escaped = cellEscaped_;
  cells_.push_back(c);
  lineStart_.back() = static_cast<int>(cells_.size());
  cellStart_ = end;
  cellWidth_ = 0;
  cellEscaped_ = false;
}

void Writer::endLine() { lineStart_.push_back(static_cast<int>(cells_.size())); }

void Writer::Write(std::string_view text) {
  size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    if (inEscape_) {
      size_t stop = static_cast<size_t>(
          scanText<true>(text.data() + i, text.data() + n, &cellWidth_) - text.data());
      buf_.append(text.data() + i, stop - i);
      i = stop;
      if (i < n) {
        inEscape_ = false;
        if (flags_ & KeepEscape) {
          buf_.push_back(Escape);
          cellEscaped_ = true;
        }
        ++i;
      }
      continue;
    }
    // Plain text up to the next control byte.
    size_t k = static_cast<size_t>(scanText<false>(text.data() + i, text.data() + n, &cellWidth_) -
                                   text.data());
    buf_.append(text.data() + i, k - i);
    i = k;
    if (i == n) break;
    char ch = text[i++];
    switch (ch) {
      case '\t':
      case '\v':
        endCell(ch == '\t');
        break;
      case '\n':
      case '\f': {
        endCell(false);  // the line's trailing text
        int ncells = cellsOf(static_cast<int>(lineStart_.size()) - 2);
        endLine();
        // A line without a cell ends every column block: nothing buffered
        // can be affected by what follows.
        if (ch == '\f' || ncells == 1) Flush();
        break;
      }
      default:  // Escape
        inEscape_ = true;
        if (flags_ & KeepEscape) {
          buf_.push_back(Escape);
          cellEscaped_ = true;
        }
        break;
    }
  }
}

void Writer::WriteAndFlush(std::string_view text) {
  if (!(flags_ & TrimTrailing) || !buf_.empty() || !cells_.empty() || inEscape_ ||
      cellWidth_ != 0 || text.size() > (1u << 30)) {
    Write(text);
    Flush();
    return;
  }
  // The same scan as Write, with the cells viewing text; escapes stay in
  // the cells' text for appendText to drop.
  src_ = text.data();
  int n = static_cast<int>(text.size());
  int i = 0;
  cellStart_ = 0;
  while (i < n) {
    if (inEscape_) {
      i = static_cast<int>(scanText<true>(text.data() + i, text.data() + n, &cellWidth_) -
                           text.data());
      if (i < n) {
        inEscape_ = false;
        ++i;
      }
      continue;
    }
    // Runs of control bytes (indentation, empty cells) need no scan.
    if (!kControl[static_cast<unsigned char>(text[static_cast<size_t>(i)])]) {
      i = static_cast<int>(scanText<false>(text.data() + i, text.data() + n, &cellWidth_) -
                           text.data());
      if (i == n) break;
    }
    char ch = text[static_cast<size_t>(i)];
    srcPos_ = i;
    ++i;
    switch (ch) {
      case '\t':
      case '\v':
        endCell(ch == '\t');
        cellStart_ = i;
        break;
      case '\n':
      case '\f': {
        if (cells_.empty()) {
          // A line without cells and nothing buffered before it: no
          // column to align, so it goes straight out (as Flush would).
          appendText(static_cast<size_t>(cellStart_), static_cast<size_t>(srcPos_ - cellStart_),
                     cellEscaped_);
          newline();
          cellStart_ = i;
          cellWidth_ = 0;
          cellEscaped_ = false;
          break;
        }
        endCell(false);
        int ncells = cellsOf(static_cast<int>(lineStart_.size()) - 2);
        endLine();
        if (ch == '\f' || ncells == 1) Flush();
        cellStart_ = i;
        break;
      }
      default:  // Escape: part of the cell's text
        inEscape_ = true;
        cellEscaped_ = true;
        break;
    }
  }
  srcPos_ = n;
  Flush();
  src_ = nullptr;
  srcPos_ = 0;
  cellStart_ = 0;
}

void Writer::writePadding(int textw, int cellw, bool useTabs) {
  if (padChar_ == '\t' || useTabs) {
    if (tabWidth_ == 0) return;
    cellw = (cellw + tabWidth_ - 1) / tabWidth_ * tabWidth_;
    int n = cellw - textw;
    if (n < 0) n = 0;
    out_.append(static_cast<size_t>((n + tabWidth_ - 1) / tabWidth_), '\t');
    return;
  }
  if (cellw > textw) out_.append(static_cast<size_t>(cellw - textw), padChar_);
}

void Writer::appendText(size_t pos, size_t n, bool escaped) {
  const char* base = src_ != nullptr ? src_ : buf_.data();
  if (!(flags_ & TrimTrailing)) {
    out_.append(base + pos, n);
    return;
  }
  const char* p = base + pos;
  const char* end = p + n;
  if (!escaped && !inOutEscape_) {
    // Plain text, most cells: kept up to its last non-blank.
    size_t start = out_.size();
    out_.append(p, n);
    for (const char* q = end; q > p; --q) {
      if (q[-1] != ' ' && q[-1] != '\t') {
        keep_ = start + static_cast<size_t>(q - p);
        break;
      }
    }
    return;
  }
  while (p < end) {
    if (inOutEscape_) {
      const char* e = findEscape(p, end);
      const char* stop = e == nullptr ? end : e;
      out_.append(p, static_cast<size_t>(stop - p));
      keep_ = out_.size();
      p = stop;
      if (e != nullptr) {
        inOutEscape_ = false;
        ++p;
      }
      continue;
    }
    const char* e = findEscape(p, end);
    const char* stop = e == nullptr ? end : e;
    size_t base = out_.size();
    out_.append(p, static_cast<size_t>(stop - p));
    for (const char* q = stop; q > p; --q) {
      if (q[-1] != ' ' && q[-1] != '\t') {
        keep_ = base + static_cast<size_t>(q - p);
        break;
      }
    }
    p = stop;
    if (e != nullptr) {
      inOutEscape_ = true;
      keep_ = out_.size();
      ++p;
    }
  }
}

void Writer::newline() {
  if (flags_ & TrimTrailing) {
    if (!inOutEscape_) out_.resize(keep_);
    out_.push_back('\n');
    keep_ = out_.size();
    return;
  }
  out_.push_back('\n');
}

void Writer::writeLines(int line0, int line1) {
  int nlines = static_cast<int>(lineStart_.size()) - 1;
  for (int i = line0; i < line1; ++i) {
    bool useTabs = (flags_ & TabIndent) != 0;
    int nc = cellsOf(i);
    for (int j = 0; j < nc; ++j) {
      const Cell& c = cell(i, j);
      if (j > 0 && (flags_ & Debug)) out_.push_back('|');
      if (c.size == 0) {
        if (j < static_cast<int>(widths_.size())) writePadding(c.width, widths_[j], useTabs);
      } else {
        useTabs = false;
        if (flags_ & AlignRight) {
          if (j < static_cast<int>(widths_.size())) writePadding(c.width, widths_[j], false);
          appendText(static_cast<size_t>(c.start), static_cast<size_t>(c.size), c.escaped);
        } else {
          appendText(static_cast<size_t>(c.start), static_cast<size_t>(c.size), c.escaped);
          if (j < static_cast<int>(widths_.size())) writePadding(c.width, widths_[j], false);
        }
      }
    }
    if (i + 1 == nlines) {
      // The last buffered line is still open: no newline yet.
    } else {
      newline();
    }
  }
}

void Writer::format(int line0, int line1) {
  int column = static_cast<int>(widths_.size());
  for (int line = line0; line < line1; ++line) {
    if (column >= cellsOf(line) - 1) continue;
    // This line has a cell in this column: it starts a column block.
    writeLines(line0, line);
    line0 = line;
    int width = minWidth_;
    bool discardable = true;
    for (; line < line1; ++line) {
      if (column >= cellsOf(line) - 1) break;
      const Cell& c = cell(line, column);
      width = std::max(width, c.width + padding_);
      if (c.width > 0 || c.htab) discardable = false;
    }
    if (discardable && (flags_ & DiscardEmptyColumns)) width = 0;
    widths_.push_back(width);
    format(line0, line);
    widths_.pop_back();
    line0 = line;
  }
  writeLines(line0, line1);
}

void Writer::Flush() {
  // The cell being collected belongs to the open last line.
  if (curEnd() > cellStart_ || cellWidth_ > 0) endCell(false);
  int nlines = static_cast<int>(lineStart_.size()) - 1;
  format(0, nlines);
  buf_.clear();
  cells_.clear();
  lineStart_.assign({0, 0});
  cellStart_ = 0;
  cellWidth_ = 0;
  cellEscaped_ = false;
  widths_.clear();
}

}  // namespace go::printer::tabwriter
