#include "cmd/doc/dirs.h"

#include <utility>

#include "cmd/doc/dir_walk.h"
#include "platform/go/build/code_roots.h"
#include "platform/go/build/context.h"

namespace doc {

bool usingModules = false;

Dirs dirs;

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

namespace {
// Set by dirsInit: from then on buildCtx() keeps the copy it holds.
bool buildCtxFixed = false;
}  // namespace

const go::build::Context& buildCtx() {
  static go::build::Context* ctx = new go::build::Context;
  if (!buildCtxFixed) *ctx = go::build::DefaultContext();
  return *ctx;
}

std::vector<std::string> splitGopath() { return go::build::SplitGopath(buildCtx()); }

namespace {
// Set by dirsInit.
go::build::CodeRoots* roots = nullptr;
}  // namespace

const go::build::CodeRoots& codeRoots() {
  static const go::build::CodeRoots none;
  return roots != nullptr ? *roots : none;
}

base::Status dirsInit() {
  buildCtx();
  buildCtxFixed = true;
  auto found = go::build::FindCodeRoots(buildCtx());
  if (!found.ok()) return found.status();
  roots = new go::build::CodeRoots(std::move(found).value());
  usingModules = roots->usingModules;
  dirs.Start(roots->roots);
  return {};
}

}  // namespace doc
