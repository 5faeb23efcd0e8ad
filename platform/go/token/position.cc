// File sets, files and the mapping of positions to lines and columns
// (position.h).
#include "platform/go/token/position.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace go::token {

std::string Position::String() const {
  if (!IsValid()) return filename.empty() ? "-" : std::string(filename);
  std::string s(filename);
  if (!s.empty()) s += ':';
  s += std::to_string(line);
  if (column != 0) {
    s += ':';
    s += std::to_string(column);
  }
  return s;
}

File::File(std::string name, int base, int size)
    : name_(std::move(name)), base_(base), size_(size) {
  lines_.push_back(0);
}

bool File::SetLines(std::vector<int> lines) {
  if (lines.empty() || lines[0] != 0) return false;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i] <= lines[i - 1] || lines[i] >= size_) return false;
  }
  lines_ = std::move(lines);
  return true;
}

int File::Line(Pos p) const {
  if (!Contains(p)) return 0;
  int off = p - base_;
  // While a file is being scanned, the questions are about its last lines.
  const size_t n = lines_.size();
  if (n > 0 && off >= lines_[n - 1]) return static_cast<int>(n);
  if (n > 1 && off >= lines_[n - 2]) return static_cast<int>(n - 1);
  auto it = std::upper_bound(lines_.begin(), lines_.end(), off);
  return static_cast<int>(it - lines_.begin());
}

Position File::PositionOf(Pos p) const {
  Position pos;
  if (p == NoPos || !Contains(p)) return pos;
  pos.filename = name_;
  pos.offset = p - base_;
  pos.line = Line(p);
  pos.column = pos.offset - lines_[pos.line - 1] + 1;
  return pos;
}

void File::AddLineColumnInfo(int offset, std::string filename, int line, int column) {
  if ((!infos_.empty() && offset <= infos_.back().offset) || offset >= size_) return;
  infoNames_.push_back(std::move(filename));
  infos_.push_back(LineInfo{offset, infoNames_.back(), line, column});
}

Position File::AdjustedPositionOf(Pos p) const {
  Position pos = PositionOf(p);
  if (!pos.IsValid() || infos_.empty()) return pos;
  auto it = std::upper_bound(infos_.begin(), infos_.end(), pos.offset,
                             [](int off, const LineInfo& i) { return off < i.offset; });
  if (it == infos_.begin()) return pos;
  const LineInfo& info = *(it - 1);
  pos.filename = info.filename;
  // Lines count on from the directive's; columns only on its own line, and
  // not at all when it gave none.
  int infoLine = Line(PosOf(info.offset));
  int d = pos.line - infoLine;
  pos.line = info.line + d;
  if (info.column == 0) {
    pos.column = 0;
  } else if (d == 0) {
    pos.column = info.column + (pos.offset - info.offset);
  }
  return pos;
}

File* FileSet::AddFile(std::string_view filename, int size) {
  if (size < 0) return nullptr;
  // A file owns [base, base+size]; the next base is one past its end.
  int64_t next = int64_t(base_) + size + 1;
  if (next > std::numeric_limits<Pos>::max()) return nullptr;
  size_t i = count_.load(std::memory_order_relaxed);  // only this thread adds
  size_t q = i / kFirstSegment + 1;
  int k = std::bit_width(q) - 1;
  if (k >= kSegments) return nullptr;
  if (!segments_[k]) segments_[k] = std::make_unique<std::unique_ptr<File>[]>(kFirstSegment << k);
  std::unique_ptr<File>& slot = segments_[k][i - kFirstSegment * ((size_t{1} << k) - 1)];
  slot = std::make_unique<File>(std::string(filename), base_, size);
  base_ = static_cast<int>(next);
  count_.store(i + 1, std::memory_order_release);
  return slot.get();
}

const File* FileSet::at(size_t i) const {
  size_t q = i / kFirstSegment + 1;
  int k = std::bit_width(q) - 1;
  return segments_[k][i - kFirstSegment * ((size_t{1} << k) - 1)].get();
}

const File* FileSet::FileOf(Pos p) const {
  if (p == NoPos) return nullptr;
  // The first file whose base is above p, by bisection; the one before it is
  // the only one that may hold p.
  size_t lo = 0, hi = count_.load(std::memory_order_acquire);
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    if (p < at(mid)->Base()) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  if (lo == 0) return nullptr;
  const File* f = at(lo - 1);
  return f->Contains(p) ? f : nullptr;
}

Position FileSet::PositionOf(Pos p) const {
  const File* f = FileOf(p);
  return f ? f->PositionOf(p) : Position{};
}

}  // namespace go::token
