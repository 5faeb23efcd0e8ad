// The API checker's build contexts: the default list, -contexts parsing and
// context names (context.h).
#include "cmd/api/context.h"

#include "platform/go/build/contexts.h"

namespace api {
namespace {

BuildContext fromTarget(const go::build::Target& t) {
  BuildContext ctx;
  ctx.goos = t.goos;
  ctx.goarch = t.goarch;
  ctx.cgoEnabled = t.cgo;
  return ctx;
}

}  // namespace

std::vector<BuildContext> defaultContexts() {
  std::vector<BuildContext> list;
  list.reserve(go::build::DefaultTargets().size());
  for (const go::build::Target& t : go::build::DefaultTargets()) list.push_back(fromTarget(t));
  return list;
}

std::string contextName(const BuildContext& ctx) {
  return go::build::TargetName({ctx.goos, ctx.goarch, ctx.cgoEnabled});
}

base::Result<BuildContext> parseContext(std::string_view c) {
  base::Result<go::build::Target> t = go::build::ParseTarget(c);
  if (!t.ok()) return t.status();
  return fromTarget(*t);
}

base::Status setContexts(std::string_view forceCtx, std::vector<BuildContext>& contexts) {
  base::Result<std::vector<go::build::Target>> targets = go::build::ParseTargets(forceCtx);
  if (!targets.ok()) return targets.status();
  contexts.clear();
  for (const go::build::Target& t : *targets) contexts.push_back(fromTarget(t));
  return base::Status::OK();
}

}  // namespace api
