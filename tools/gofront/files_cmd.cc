// gofront files: prints the locator's decisions for directories
// (files_cmd.h).
#include "tools/gofront/files_cmd.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/flag.h"
#include "platform/go/build/context.h"
#include "platform/go/build/contexts.h"
#include "platform/go/build/locator.h"

namespace {

constexpr const char* usageLine =
    "usage: gofront files -ctx GOOS-GOARCH[-cgo] [-tags LIST] [-release-tags LIST] DIR...\n";

// A JSON string literal of s. Bytes that are not valid UTF-8 pass through
// unchanged; control characters are escaped.
std::string jsonString(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string jsonList(const std::vector<std::string>& v) {
  if (v.empty()) return "[]";
  std::string out = "[";
  for (size_t i = 0; i < v.size(); i++)
    out += std::string(i ? "," : "") + "\n\t\t" + jsonString(v[i]);
  return out + "\n\t]";
}

std::vector<std::string> splitTags(std::string_view list) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : list) {
    if (c == ',' || c == ' ') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::string joinComma(const std::vector<std::string>& v) {
  std::string s;
  for (auto& e : v) s += (s.empty() ? "" : ",") + e;
  return s;
}

}  // namespace

int gofrontFiles(const std::vector<std::string>& args) {
  base::FlagSet flags("gofront files");
  flags.SetUsage([&] {
    std::fputs(usageLine, stderr);
    flags.PrintDefaults();
  });
  std::string* ctxName = flags.String("ctx", "", "build context GOOS-GOARCH[-cgo]");
  std::string* tags = flags.String("tags", "", "comma-separated build tags");
  std::string* releaseTags = flags.String("release-tags", joinComma(go::build::ReleaseTags119()),
                                          "comma-separated release tags");
  if (!flags.Parse(args).ok()) return 2;

  go::build::Context ctx = go::build::DefaultContext();
  base::Result<go::build::Target> target = go::build::ParseTarget(*ctxName);
  if (target.ok()) go::build::ApplyTarget(*target, ctx);
  if (!target.ok()) {
    std::fprintf(stderr, "gofront files: bad -ctx %s\n%s",
                 ctxName->empty() ? "(missing)" : ctxName->c_str(), usageLine);
    return 2;
  }
  if (flags.NArg() == 0) {
    std::fputs(usageLine, stderr);
    return 2;
  }
  ctx.buildTags = splitTags(*tags);
  ctx.toolTags.clear();
  ctx.releaseTags = splitTags(*releaseTags);

  int status = 0;
  for (const std::string& dir : flags.Args()) {
    go::build::Package p;
    base::Status st = go::build::ImportDir(ctx, dir, go::build::ImportComment, &p);
    std::string out = "{\n";
    out += "\t\"Dir\": " + jsonString(p.dir.empty() ? dir : p.dir) + ",\n";
    out += "\t\"ImportPath\": " + jsonString(p.importPath) + ",\n";
    out += "\t\"Name\": " + jsonString(p.name) + ",\n";
    out += "\t\"ImportComment\": " + jsonString(p.importComment) + ",\n";
    out += "\t\"GoFiles\": " + jsonList(p.goFiles) + ",\n";
    out += "\t\"CgoFiles\": " + jsonList(p.cgoFiles) + ",\n";
    out += "\t\"IgnoredGoFiles\": " + jsonList(p.ignoredGoFiles) + ",\n";
    out += "\t\"InvalidGoFiles\": " + jsonList(p.invalidGoFiles) + ",\n";
    out += "\t\"TestGoFiles\": " + jsonList(p.testGoFiles) + ",\n";
    out += "\t\"XTestGoFiles\": " + jsonList(p.xTestGoFiles) + ",\n";
    out += "\t\"AllTags\": " + jsonList(p.allTags);
    if (!st.ok()) {
      status = 1;
      out += ",\n\t\"Error\": " + jsonString(st.message());
      out += ",\n\t\"NoGo\": " + std::string(go::build::IsNoGoError(st) ? "true" : "false");
    }
    out += "\n}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  std::fflush(stdout);
  return status;
}
