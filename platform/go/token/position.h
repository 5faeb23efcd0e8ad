// Source positions. A Pos is a compact offset into the address space of a
// FileSet: each File added to the set owns the range [Base, Base+Size], so a
// Pos alone identifies the file, and the file's line table turns it into
// file:line:column. Pos 0 (NoPos) is "no position".
//
// A FileSet only grows. Files are owned by the set and live as long as it; the
// File pointers it hands out stay valid. Neither class locks. Adding files
// must happen on one thread, but other threads may query the set meanwhile
// (FileOf, PositionOf, ForEachFile see the files added before the query
// began). Lines are added to a File on one thread, and its queries are safe
// once nothing is being added to it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace go::token {

using Pos = int32_t;
inline constexpr Pos NoPos = 0;
inline constexpr bool IsValid(Pos p) { return p != NoPos; }

// A resolved position. Line and Column count from 1; Column counts bytes.
// An invalid Position has Line 0.
struct Position {
  std::string_view filename;  // views the File's name (lives as long as the FileSet)
  int offset = 0;             // byte offset in the file, from 0
  int line = 0;
  int column = 0;

  bool IsValid() const { return line > 0; }
  // "file:line:column", "file:line" when column is 0, "line:column" without a
  // file name, and "-" for an invalid position.
  std::string String() const;
};

class File {
 public:
  File(std::string name, int base, int size);
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  std::string_view Name() const { return name_; }
  int Base() const { return base_; }
  int Size() const { return size_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }

  // Records that a line starts at offset. Offsets that are not larger than the
  // last recorded one, or not below Size, are ignored: a file that ends in a
  // newline has no empty last line, so its end is on the last line with text
  // (as Go reports positions at the end of a file).
  void AddLine(int offset) {
    if (offset > lines_.back() && offset < size_) lines_.push_back(offset);
  }
  // Replaces the line table; lines must start with 0, increase and stay below
  // Size.
  // Returns false (and changes nothing) otherwise.
  bool SetLines(std::vector<int> lines);
  const std::vector<int>& Lines() const { return lines_; }

  // The Pos of a byte offset. REQUIRES: 0 <= offset <= Size().
  Pos PosOf(int offset) const { return static_cast<Pos>(base_ + offset); }
  // The offset of p. REQUIRES: p lies in this file.
  int Offset(Pos p) const { return p - base_; }
  bool Contains(Pos p) const { return p >= base_ && p <= base_ + size_; }
  // Line of p (1-based); 0 for a Pos outside this file.
  int Line(Pos p) const;
  // The Pos of the start of line (1-based). REQUIRES: 1 <= line <= LineCount().
  Pos LineStart(int line) const { return PosOf(lines_[line - 1]); }
  Position PositionOf(Pos p) const;

  // Records a //line directive: from offset on, positions read as starting
  // at filename:line:column (column 0: unknown, so columns are left out).
  // Offsets not larger than the last recorded one, or not below Size, are
  // ignored.
  void AddLineColumnInfo(int offset, std::string filename, int line, int column);
  // PositionOf with the //line directives applied, as error messages show
  // positions; its filename lives as long as the File.
  Position AdjustedPositionOf(Pos p) const;

 private:
  struct LineInfo {
    int offset;
    std::string_view filename;  // views infoNames_
    int line;
    int column;
  };
  std::vector<LineInfo> infos_;
  std::deque<std::string> infoNames_;  // stable addresses for the views

  std::string name_;
  int base_;
  int size_;
  std::vector<int> lines_;  // offsets of line starts; lines_[0] == 0
};

class FileSet {
 public:
  FileSet() = default;
  FileSet(const FileSet&) = delete;
  FileSet& operator=(const FileSet&) = delete;

  // The base the next added file gets.
  int Base() const { return base_; }
  // Adds a file of size bytes at the set's current base and moves the base past
  // it. Returns nullptr when the set's address space (2^31 bytes) would overflow
  // or size is negative.
  File* AddFile(std::string_view filename, int size);
  // The file that contains p, or nullptr.
  const File* FileOf(Pos p) const;
  // Resolves p; an invalid Position for NoPos or a Pos of no file.
  Position PositionOf(Pos p) const;
  // Calls f for each file in the order they were added.
  template <typename F>
  void ForEachFile(F&& f) const {
    size_t n = count_.load(std::memory_order_acquire);
    for (size_t i = 0; i < n; ++i) f(*at(i));
  }

 private:
  // The files sit in segments that never move, segment k holding
  // kFirstSegment << k of them, so that a reader never sees storage the adding
  // thread reallocates; count_ publishes each file once it is in place. Every
  // file takes at least one byte of the 2^31-byte space, and kSegments
  // segments hold more files than that.
  static constexpr size_t kFirstSegment = 256;
  static constexpr int kSegments = 24;
  // REQUIRES: i < count_.
  const File* at(size_t i) const;

  int base_ = 1;  // 0 is NoPos
  std::atomic<size_t> count_{0};
  std::unique_ptr<std::unique_ptr<File>[]> segments_[kSegments];
};

}  // namespace go::token
