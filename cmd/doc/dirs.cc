// The directory scanner: the walk with its rewindable position.
#include "cmd/doc/dirs.h"

#include <utility>

#include "cmd/doc/dir_walk.h"

namespace doc {

Dirs::Dirs() = default;
Dirs::~Dirs() = default;

void Dirs::Reset() {
  offset = 0;
  pos = {};
}

std::optional<Dir> Dirs::Next() {
  return NextMatch([](const std::string&) { return true; }, "");
}

std::optional<Dir> Dirs::NextMatch(const DirWalk::Match& match, std::string_view lastElem) {
  if (!walk || offset < 0) return std::nullopt;
  return walk->Next(pos, match, lastElem, &offset);
}

void Dirs::Start(std::vector<Dir> roots) {
  if (!walk) walk = std::make_unique<DirWalk>(std::move(roots));
}

}  // namespace doc
