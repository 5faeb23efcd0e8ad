// Setting up the state of one run.
#include "cmd/doc/run.h"

#include <utility>

#include "cmd/doc/pkg.h"

namespace doc {

Run::Run() = default;
Run::~Run() = default;

void Run::Start(go::build::Context ctx, go::build::CodeRoots found) {
  build = std::move(ctx);
  roots = std::move(found);
  locator = go::build::LocatorContext(build, roots);
  dirs.Start(roots.roots);
}

}  // namespace doc
