#include "cmd/api/context.h"

#include "platform/base/quote.h"

namespace api {
namespace {

struct contextRow {
  const char* goos;
  const char* goarch;
  bool cgo;
};

constexpr contextRow builtinContexts[] = {
    {"linux", "386", true},     {"linux", "386", false},    {"linux", "amd64", true},
    {"linux", "amd64", false},  {"linux", "arm", true},     {"linux", "arm", false},
    {"darwin", "amd64", true},  {"darwin", "amd64", false}, {"windows", "amd64", false},
    {"windows", "386", false},  {"freebsd", "386", true},   {"freebsd", "386", false},
    {"freebsd", "amd64", true}, {"freebsd", "amd64", false}, {"freebsd", "arm", true},
    {"freebsd", "arm", false},  {"netbsd", "386", true},    {"netbsd", "386", false},
    {"netbsd", "amd64", true},  {"netbsd", "amd64", false}, {"netbsd", "arm", true},
    {"netbsd", "arm", false},   {"netbsd", "arm64", true},  {"netbsd", "arm64", false},
    {"openbsd", "386", true},   {"openbsd", "386", false},  {"openbsd", "amd64", true},
    {"openbsd", "amd64", false},
};

// Splits s at every sep; an empty s gives one empty element.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t i = s.find(sep, start);
    if (i == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, i - start));
    start = i + 1;
  }
}

base::Status badContext(std::string_view c) {
  return base::Status::Error("bad context: " + base::Quote(c));
}

}  // namespace

std::vector<BuildContext> defaultContexts() {
  std::vector<BuildContext> list;
  list.reserve(std::size(builtinContexts));
  for (const contextRow& row : builtinContexts) {
    BuildContext ctx;
    ctx.goos = row.goos;
    ctx.goarch = row.goarch;
    ctx.cgoEnabled = row.cgo;
    list.push_back(std::move(ctx));
  }
  return list;
}

std::string contextName(const BuildContext& ctx) {
  std::string name = ctx.goos + "-" + ctx.goarch;
  if (ctx.cgoEnabled) name += "-cgo";
  return name;
}

base::Result<BuildContext> parseContext(std::string_view c) {
  std::vector<std::string_view> parts = split(c, '-');
  // An empty GOOS or GOARCH would let the go command pick the host's value
  // while features were tagged with the empty one, so it is refused too.
  if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) return badContext(c);
  BuildContext ctx;
  ctx.goos = std::string(parts[0]);
  ctx.goarch = std::string(parts[1]);
  if (parts.size() == 3) {
    if (parts[2] != "cgo") return badContext(c);
    ctx.cgoEnabled = true;
  }
  return ctx;
}

base::Status setContexts(std::string_view forceCtx, std::vector<BuildContext>& contexts) {
  contexts.clear();
  for (std::string_view element : split(forceCtx, ',')) {
    base::Result<BuildContext> ctx = parseContext(element);
    if (!ctx.ok()) return ctx.status();
    contexts.push_back(std::move(ctx).value());
  }
  return base::Status::OK();
}

}  // namespace api
