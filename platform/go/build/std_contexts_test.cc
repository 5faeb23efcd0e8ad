// The locator against `go list` on the standard library: for each build
// context, the Go files, cgo files and ignored files of every directory that
// `go list -e -deps -json std` reports must be the same, and so must the test
// files, the invalid files, the imports and the resolution of vendored imports.
// The contexts checked are linux-amd64-cgo, windows-386 and darwin-arm64, or
// the comma-separated list in GO_BUILD_STD_CONTEXTS ("all" for the 28 API
// contexts).
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/go/build/context.h"
#include "platform/go/build/contexts.h"
#include "platform/go/build/golist.h"
#include "platform/go/build/locator.h"

namespace go::build {
namespace {

std::vector<std::string> contextsToCheck() {
  const char* env = std::getenv("GO_BUILD_STD_CONTEXTS");
  std::string list = env && *env ? env : "linux-amd64-cgo,windows-386,darwin-arm64";
  std::vector<std::string> out;
  if (list == "all") {
    for (const Target& t : DefaultTargets()) out.push_back(TargetName(t));
    return out;
  }
  std::stringstream ss(list);
  for (std::string c; std::getline(ss, c, ',');) {
    if (!c.empty()) out.push_back(c);
  }
  return out;
}

// "[a b c]" as printed by a template for a list of strings.
std::vector<std::string> parseTemplateList(std::string_view s) {
  std::vector<std::string> out;
  if (s.size() < 2 || s.front() != '[' || s.back() != ']') return out;
  std::stringstream ss(std::string(s.substr(1, s.size() - 2)));
  for (std::string w; ss >> w;) out.push_back(w);
  return out;
}

struct goListRun {
  Context ctx;
  std::vector<nlohmann::json> packages;
};

goListRun runGoList(const std::string& name) {
  goListRun run;
  Context& ctx = run.ctx;
  ctx = DefaultContext();
  base::Result<Target> target = ParseTarget(name);
  EXPECT_TRUE(target.ok()) << target.status().message();
  if (!target.ok()) return run;
  ApplyTarget(*target, ctx);
  GoListRequest req;
  req.target = *target;
  req.args = {"-f", "{{context.ToolTags}}\n{{context.ReleaseTags}}", "unsafe"};
  GoListOutput out = RunGoList(req);
  EXPECT_TRUE(out.run.ok()) << out.run.message() << out.errors;
  if (!out.run.ok()) return run;
  std::string text = out.output;
  auto nl = text.find('\n');
  ctx.buildTags.clear();
  ctx.toolTags = parseTemplateList(text.substr(0, nl));
  auto rest = text.substr(nl + 1);
  while (!rest.empty() && rest.back() == '\n') rest.pop_back();
  ctx.releaseTags = parseTemplateList(rest);

  // Every field, decoded apart from the code under test.
  req.args = {"-e", "-deps", "-json", "std"};
  out = RunGoList(req);
  EXPECT_TRUE(out.run.ok()) << out.run.message() << out.errors;
  if (!out.run.ok()) return run;
  std::istringstream in(out.output);
  while (in >> std::ws && in.peek() != EOF) {
    nlohmann::json j;
    in >> j;
    run.packages.push_back(std::move(j));
  }
  return run;
}

std::vector<std::string> strings(const nlohmann::json& j, const char* key) {
  std::vector<std::string> out;
  if (j.contains(key) && j[key].is_array()) {
    for (auto& v : j[key]) out.push_back(v.get<std::string>());
  }
  return out;
}

std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (auto& e : v) s += (s.empty() ? "" : " ") + e;
  return "[" + s + "]";
}

TEST(StdContexts, AgreeWithGoList) {
  for (const std::string& name : contextsToCheck()) {
    goListRun run = runGoList(name);
    ASSERT_GT(run.packages.size(), 100u) << name;
    int mismatches = 0;
    for (auto& j : run.packages) {
      std::string dir = j.value("Dir", "");
      if (dir.empty()) continue;
      Package p;
      base::Status st = ImportDir(run.ctx, dir, 0, &p);
      // Imports as written (in that order), through the listing's map of
      // vendored paths.
      std::vector<std::string> imports;
      for (auto& i : p.imports) {
        auto m = j.find("ImportMap");
        imports.push_back(m != j.end() && m->contains(i) ? (*m)[i].get<std::string>() : i);
      }
      struct {
        const char* key;
        const std::vector<std::string>& ours;
      } lists[] = {{"GoFiles", p.goFiles},
                   {"CgoFiles", p.cgoFiles},
                   {"IgnoredGoFiles", p.ignoredGoFiles},
                   {"InvalidGoFiles", p.invalidGoFiles},
                   {"TestGoFiles", p.testGoFiles},
                   {"XTestGoFiles", p.xTestGoFiles},
                   {"Imports", imports}};
      for (auto& l : lists) {
        auto want = strings(j, l.key);
        if (want != l.ours) {
          mismatches++;
          ADD_FAILURE() << name << " " << dir << " " << l.key << ": got " << join(l.ours)
                        << ", go list has " << join(want) << " (" << st.message() << ")";
        }
      }
      // Vendored imports resolve as the go command resolved them.
      if (auto m = j.find("ImportMap"); m != j.end() && m->is_object()) {
        for (auto& [raw, resolved] : m->items()) {
          Package v;
          base::Status vs = Import(run.ctx, raw, dir, FindOnly, &v);
          EXPECT_TRUE(vs.ok()) << vs.message();
          if (v.importPath != resolved.get<std::string>()) {
            mismatches++;
            ADD_FAILURE() << name << " " << dir << ": import " << raw << " gives " << v.importPath
                          << ", go list has " << resolved;
          }
        }
      }
      if (!p.goFiles.empty() || !p.cgoFiles.empty()) {
        EXPECT_EQ(p.name, j.value("Name", "")) << name << " " << dir;
      }
    }
    std::printf("%s: %zu directories, %d mismatches\n", name.c_str(), run.packages.size(),
                mismatches);
  }
}

}  // namespace
}  // namespace go::build
