// The named build targets and their default list (contexts.h).
#include "platform/go/build/contexts.h"

#include "platform/base/quote.h"

namespace go::build {
namespace {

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

}  // namespace

const std::vector<Target>& DefaultTargets() {
  static const std::vector<Target> list = [] {
    struct row {
      const char* goos;
      const char* goarch;
      bool both;  // with cgo, then without; else without only
    };
    constexpr row rows[] = {
        {"linux", "386", true},    {"linux", "amd64", true},    {"linux", "arm", true},
        {"darwin", "amd64", true}, {"windows", "amd64", false}, {"windows", "386", false},
        {"freebsd", "386", true},  {"freebsd", "amd64", true},  {"freebsd", "arm", true},
        {"netbsd", "386", true},   {"netbsd", "amd64", true},   {"netbsd", "arm", true},
        {"netbsd", "arm64", true}, {"openbsd", "386", true},    {"openbsd", "amd64", true},
    };
    std::vector<Target> out;
    for (const row& r : rows) {
      if (r.both) out.push_back({r.goos, r.goarch, true});
      out.push_back({r.goos, r.goarch, false});
    }
    return out;
  }();
  return list;
}

std::string TargetName(const Target& t) {
  std::string name = t.goos + "-" + t.goarch;
  if (t.cgo) name += "-cgo";
  return name;
}

base::Result<Target> ParseTarget(std::string_view name) {
  std::vector<std::string_view> parts = split(name, '-');
  // An empty GOOS or GOARCH would let the go command pick the host's value
  // while results were named with the empty one, so it is refused too.
  if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) {
    return base::Status::Error("bad context: " + base::Quote(name));
  }
  Target t;
  t.goos = std::string(parts[0]);
  t.goarch = std::string(parts[1]);
  if (parts.size() == 3) {
    if (parts[2] != "cgo") return base::Status::Error("bad context: " + base::Quote(name));
    t.cgo = true;
  }
  return t;
}

base::Result<std::vector<Target>> ParseTargets(std::string_view list) {
  std::vector<Target> out;
  for (std::string_view element : split(list, ',')) {
    base::Result<Target> t = ParseTarget(element);
    if (!t.ok()) return t.status();
    out.push_back(std::move(t).value());
  }
  return out;
}

void ApplyTarget(const Target& t, Context& ctx) {
  ctx.goos = t.goos;
  ctx.goarch = t.goarch;
  ctx.cgoEnabled = t.cgo;
}

}  // namespace go::build
