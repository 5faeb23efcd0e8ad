// Page rendering. The layout: a header with the site link and the search
// form, the page's main content, and the optional script at the end.
#include "cmd/docsite/pages.h"

#include <fmt/format.h>

#include <map>
#include <optional>
#include <unordered_set>

#include "cmd/docsite/html.h"
#include "platform/base/path.h"
#include "platform/go/doc/comment/html.h"
#include "platform/go/parser/parser.h"

namespace docsite {

namespace ast = go::ast;

namespace {

std::string esc(std::string_view s) { return Escape(s); }

void beginPage(std::string& out, const LinkForm& f, std::string_view title,
               std::string_view query = "") {
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>" + esc(title) + "</title>\n";
  out += "<link rel=\"stylesheet\" href=\"" + esc(AssetURL(f, "style.css")) + "\">\n";
  out += "</head>\n<body>\n<header class=\"top\"><a class=\"home\" href=\"" + esc(IndexURL(f)) +
         "\">Go documentation</a>\n";
  out += "<form class=\"search\" action=\"" + esc(SearchURL(f)) +
         "\" method=\"get\" role=\"search\"><input type=\"search\" name=\"q\" value=\"" +
         esc(query) +
         "\" placeholder=\"Search identifiers (press /)\" aria-label=\"Search identifiers\">"
         "<button type=\"submit\">Search</button></form>\n</header>\n<main>\n";
}

void endPage(std::string& out, const LinkForm& f) {
  out +=
      "</main>\n<script src=\"" + esc(AssetURL(f, "site.js")) + "\"></script>\n</body>\n</html>\n";
}

bool isMethod(const go::doc::Package& d, std::string_view recv, std::string_view name) {
  for (const go::doc::Type* t : d.types) {
    if (t->name != recv) continue;
    for (const go::doc::Func* m : t->methods)
      if (m->name == name) return true;
  }
  return false;
}

// The one place that turns a doc comment into HTML: the comment syntax with
// doc links resolved to the anchors of this page or to other packages' pages.
void appendComment(std::string& out, std::string_view text, const LoadedPackage* p,
                   const LinkForm& f, go::doc::comment::HeadingIDs& ids, int level) {
  if (text.empty()) return;
  go::doc::comment::Parser parser;
  const go::doc::Package* d = p != nullptr ? p->doc.get() : nullptr;
  if (d != nullptr) {
    parser.lookupPackage = [d](std::string_view name) { return d->LookupPackage(name); };
    parser.lookupSym = [d](std::string_view recv, std::string_view name) {
      return d->LookupSym(recv, name);
    };
  }
  go::doc::comment::Doc doc = parser.Parse(text);
  go::doc::comment::HTMLOptions options;
  options.headingLevel = level;
  options.deprecatedClass = "deprecated-note";
  options.docLinkURL = [&](std::string_view importPath, std::string_view recv,
                           std::string_view name) -> std::optional<std::string> {
    bool here = importPath.empty() || (p != nullptr && importPath == p->importPath);
    std::string anchor(name);
    if (!recv.empty()) {
      // A method has an entry of its own; a field is found under its type.
      bool method = !here || (d != nullptr && d->LookupSym(recv, name) && isMethod(*d, recv, name));
      anchor = method ? std::string(recv) + "." + std::string(name) : std::string(recv);
    }
    std::string url;
    if (!here) {
      if (!HasPackagePage(f, importPath)) return std::nullopt;
      url = PkgURL(f, importPath);
    }
    if (anchor.empty()) return here ? std::string("#pkg-overview") : url;
    return url + "#" + EscapePath(anchor);
  };
  out += "<div class=\"doc\">\n";
  go::doc::comment::HTML(out, doc, options, ids);
  out += "</div>\n";
}

std::string sourceLink(const LoadedPackage& p, const LinkForm& f, go::token::Pos pos) {
  go::token::Position at = p.fs->PositionOf(pos);
  if (!at.IsValid()) return "";
  std::string file = base::path::Base(at.filename);
  return " <a class=\"src\" href=\"" + esc(SrcURL(f, p.importPath, file)) + "#L" +
         std::to_string(at.line) + "\" title=\"" + esc(file) + " line " + std::to_string(at.line) +
         "\">source</a>";
}

go::token::Pos declPos(const ast::Node* n) {
  if (auto* fd = ast::As<ast::FuncDecl>(const_cast<ast::Node*>(n))) {
    return fd->name != nullptr ? fd->name->namePos : ast::NodePos(fd);
  }
  if (auto* gd = ast::As<ast::GenDecl>(const_cast<ast::Node*>(n))) {
    for (ast::Spec* s : gd->specs) {
      if (auto* ts = ast::As<ast::TypeSpec>(s); ts && ts->name) return ts->name->namePos;
      if (auto* vs = ast::As<ast::ValueSpec>(s); vs && !vs->names.empty())
        return vs->names[0]->namePos;
    }
    return gd->tokPos;
  }
  return ast::NodePos(n);
}

std::string deprecatedMark(std::string_view doc) {
  return IsDeprecated(doc) ? " <span class=\"deprecated\">deprecated</span>" : "";
}

std::string funcTitle(const go::doc::Func* fn) {
  if (fn->recv.empty()) return "func " + fn->name;
  return "func (" + fn->recv + ") " + fn->name;
}

bool hasExportedName(const go::doc::Value* v) {
  for (const auto& n : v->names)
    if (IsExported(n)) return true;
  return false;
}

struct PageBuilder {
  LoadedPackage& p;
  const LinkForm& f;
  std::string body;   // the declarations
  std::string index;  // the index list
  go::doc::comment::HeadingIDs ids;
  // Examples by what they illustrate: "" the package, "F", "T", "T.M".
  std::map<std::string, std::vector<const go::doc::Example*>> examples;
  std::string exampleIndex;

  void collectExamples() {
    for (const go::doc::Example& ex : p.examples) {
      go::doc::ExampleTarget t = go::doc::ExampleTargetOf(ex, *p.doc);
      std::string key;
      switch (t.kind) {
        case go::doc::ExampleTargetKind::Package:
          key = "";
          break;
        case go::doc::ExampleTargetKind::Func:
          key = t.name;
          break;
        case go::doc::ExampleTargetKind::Type:
          key = t.type;
          break;
        case go::doc::ExampleTargetKind::Method:
          key = t.type + "." + t.name;
          break;
        case go::doc::ExampleTargetKind::Unattached:
          continue;
      }
      examples[key].push_back(&ex);
    }
  }

  void appendExamples(std::string& out, const std::string& key) {
    auto it = examples.find(key);
    if (it == examples.end()) return;
    for (const go::doc::Example* ex : it->second) {
      std::string id = "example-" + ex->funcName;
      std::string title = "Example";
      if (!key.empty()) title += " " + key;
      if (!ex->suffix.empty()) title += " (" + ex->suffix + ")";
      out += "<details class=\"example\" id=\"" + esc(id) + "\"><summary>" + esc(title) +
             "</summary>\n";
      appendComment(out, ex->doc, &p, f, ids, 5);
      out += "<pre class=\"code\">";
      AppendEscaped(out, ex->wholeFile.empty() ? ex->code : ex->wholeFile);
      out += "</pre>\n";
      if (ex->hasOutput) {
        out += std::string("<p>") + (ex->unordered ? "Unordered output:" : "Output:") +
               "</p>\n<pre class=\"output\">";
        AppendEscaped(out, ex->output);
        out += "</pre>\n";
      }
      out += "</details>\n";
      exampleIndex += "<li><a href=\"#" + esc(EscapePath(id)) + "\">" + esc(title) + "</a></li>\n";
    }
  }

  base::Status value(go::doc::Value* v, std::unordered_set<const ast::GenDecl*>& printed,
                     std::string_view kind, int level) {
    auto text = ValueDeclText(p, v, printed);
    if (!text.ok()) return text.status();
    if (text.value().empty()) return {};
    std::string first;
    std::string anchors;
    for (const auto& n : v->names) {
      if (!IsExported(n)) continue;
      if (first.empty()) {
        first = n;
      } else {
        anchors += "<span id=\"" + esc(n) + "\"></span>";
      }
    }
    std::string h = level == 3 ? "h3" : "h4";
    body += "<section class=\"decl\" id=\"" + esc(first) + "\">" + anchors + "<" + h +
            "><a class=\"anchor\" href=\"#" + esc(EscapePath(first)) + "\">" + esc(kind) + " " +
            esc(first) + (v->names.size() > 1 ? ", …" : "") + "</a>" + deprecatedMark(v->doc) +
            sourceLink(p, f, declPos(v->decl)) + "</" + h + ">\n<pre class=\"code\">";
    AppendEscaped(body, text.value());
    body += "</pre>\n";
    appendComment(body, v->doc, &p, f, ids, 5);
    body += "</section>\n";
    index += "<li><a href=\"#" + esc(EscapePath(first)) + "\">" + esc(kind) + " " + esc(first) +
             (v->names.size() > 1 ? ", …" : "") + "</a></li>\n";
    return {};
  }

  base::Status func(go::doc::Func* fn, std::string_view anchor, int level) {
    auto text = FuncDeclText(p, fn);
    if (!text.ok()) return text.status();
    std::string h = level == 3 ? "h3" : "h4";
    std::string title = funcTitle(fn);
    body += "<section class=\"decl\" id=\"" + esc(anchor) + "\"><" + h +
            "><a class=\"anchor\" href=\"#" + esc(EscapePath(anchor)) + "\">" + esc(title) +
            "</a>" + deprecatedMark(fn->doc) + sourceLink(p, f, declPos(fn->decl)) + "</" + h +
            ">\n<pre class=\"code\">";
    AppendEscaped(body, text.value());
    body += "</pre>\n";
    appendComment(body, fn->doc, &p, f, ids, 5);
    appendExamples(body, std::string(anchor));
    body += "</section>\n";
    index += "<li><a href=\"#" + esc(EscapePath(anchor)) + "\">" + esc(title) + "</a></li>\n";
    return {};
  }

  base::Status type(go::doc::Type* t) {
    auto text = TypeDeclText(p, t);
    if (!text.ok()) return text.status();
    body += "<section class=\"decl type\" id=\"" + esc(t->name) +
            "\"><h3><a class=\"anchor\" href=\"#" + esc(EscapePath(t->name)) + "\">type " +
            esc(t->name) + "</a>" + deprecatedMark(t->doc) + sourceLink(p, f, declPos(t->decl)) +
            "</h3>\n<pre class=\"code\">";
    AppendEscaped(body, text.value());
    body += "</pre>\n";
    appendComment(body, t->doc, &p, f, ids, 5);
    appendExamples(body, t->name);
    index +=
        "<li><a href=\"#" + esc(EscapePath(t->name)) + "\">type " + esc(t->name) + "</a>\n<ul>\n";
    std::unordered_set<const ast::GenDecl*> printed;
    for (go::doc::Value* v : t->consts) {
      if (!hasExportedName(v)) continue;
      if (auto st = value(v, printed, "const", 4); !st.ok()) return st;
    }
    for (go::doc::Value* v : t->vars) {
      if (!hasExportedName(v)) continue;
      if (auto st = value(v, printed, "var", 4); !st.ok()) return st;
    }
    for (go::doc::Func* fn : t->funcs) {
      if (!IsExported(fn->name)) continue;
      if (auto st = func(fn, fn->name, 4); !st.ok()) return st;
    }
    for (go::doc::Func* fn : t->methods) {
      if (!IsExported(fn->name)) continue;
      if (auto st = func(fn, t->name + "." + fn->name, 4); !st.ok()) return st;
    }
    index += "</ul></li>\n";
    body += "</section>\n";
    return {};
  }
};

void contextLine(std::string& out, const ContextChoice& ctx) {
  out += "<p class=\"ctx\">Build context: <strong>" + esc(ctx.current) + "</strong>";
  if (ctx.offer && !ctx.all.empty()) {
    out += " <form method=\"get\" action=\"\"><label>Show for <select name=\"ctx\">";
    for (const std::string& c : ctx.all) {
      out += "<option value=\"" + esc(c) + "\"" + (c == ctx.current ? " selected" : "") + ">" +
             esc(c) + "</option>";
    }
    out += "</select></label> <button type=\"submit\">Show</button></form>";
  }
  out += "</p>\n";
}

}  // namespace

bool IsDeprecated(std::string_view comment) {
  size_t at = 0;
  bool paraStart = true;
  while (at < comment.size()) {
    size_t nl = comment.find('\n', at);
    std::string_view line =
        comment.substr(at, nl == std::string_view::npos ? comment.npos : nl - at);
    if (paraStart && line.substr(0, 11) == "Deprecated:") return true;
    paraStart = line.find_first_not_of(" \t") == std::string_view::npos;
    if (nl == std::string_view::npos) break;
    at = nl + 1;
  }
  return false;
}

base::Result<std::string> PackagePage(LoadedPackage& p, const LinkForm& f,
                                      const ContextChoice& ctx) {
  const go::doc::Package& d = *p.doc;
  bool command = p.build.name == "main";
  std::string out;
  beginPage(out, f, (command ? "command " : "package ") + p.importPath);
  out += "<h1>" + std::string(command ? "Command " : "Package ") +
         esc(base::path::Base(p.importPath)) + "</h1>\n";
  out += "<p class=\"import\"><code>import " + esc("\"" + p.importPath + "\"") + "</code></p>\n";
  contextLine(out, ctx);
  PageBuilder b{p, f, "", "", {}, {}, ""};
  b.collectExamples();
  out +=
      "<section id=\"pkg-overview\"><h2><a class=\"anchor\" "
      "href=\"#pkg-overview\">Overview</a></h2>\n";
  appendComment(out, d.doc, &p, f, b.ids, 3);
  b.appendExamples(out, "");
  out += "</section>\n";

  std::unordered_set<const ast::GenDecl*> printed;
  std::string section;
  auto heading = [&](std::string_view id, std::string_view title) {
    if (section == id) return;
    if (!section.empty()) b.body += "</section>\n";
    section = id;
    b.body += "<section id=\"" + std::string(id) + "\"><h2><a class=\"anchor\" href=\"#" +
              std::string(id) + "\">" + std::string(title) + "</a></h2>\n";
  };
  for (go::doc::Value* v : d.consts) {
    if (!hasExportedName(v) || p.typedValue.count(v)) continue;
    heading("pkg-constants", "Constants");
    if (auto st = b.value(v, printed, "const", 3); !st.ok()) return st;
  }
  for (go::doc::Value* v : d.vars) {
    if (!hasExportedName(v) || p.typedValue.count(v)) continue;
    heading("pkg-variables", "Variables");
    if (auto st = b.value(v, printed, "var", 3); !st.ok()) return st;
  }
  for (go::doc::Func* fn : d.funcs) {
    if (!IsExported(fn->name) || p.constructor.count(fn)) continue;
    heading("pkg-functions", "Functions");
    if (auto st = b.func(fn, fn->name, 3); !st.ok()) return st;
  }
  for (go::doc::Type* t : d.types) {
    if (!IsExported(t->name)) continue;
    heading("pkg-types", "Types");
    if (auto st = b.type(t); !st.ok()) return st;
  }
  if (!section.empty()) b.body += "</section>\n";

  out +=
      "<section id=\"pkg-index\"><h2><a class=\"anchor\" href=\"#pkg-index\">Index</a></h2>\n"
      "<ul class=\"index\">\n" +
      b.index + "</ul>\n";
  if (!b.exampleIndex.empty()) {
    out += "<h3 id=\"pkg-examples\">Examples</h3>\n<ul class=\"index\">\n" + b.exampleIndex +
           "</ul>\n";
  }
  out += "</section>\n";
  out += b.body;

  auto bugs = d.notes.find("BUG");
  if (bugs != d.notes.end() && !bugs->second.empty()) {
    out +=
        "<section id=\"pkg-notes\"><h2><a class=\"anchor\" "
        "href=\"#pkg-notes\">Bugs</a></h2>\n<ul>\n";
    for (const go::doc::Note* n : bugs->second) {
      out += "<li>";
      AppendEscaped(out, n->body);
      out += sourceLink(p, f, n->pos) + "</li>\n";
    }
    out += "</ul>\n</section>\n";
  }

  out +=
      "<section id=\"pkg-files\"><h2><a class=\"anchor\" href=\"#pkg-files\">Package "
      "files</a></h2>\n<p>";
  std::vector<std::string> files = p.build.goFiles;
  files.insert(files.end(), p.build.cgoFiles.begin(), p.build.cgoFiles.end());
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    out += "<a href=\"" + esc(SrcURL(f, p.importPath, file)) + "\">" + esc(file) + "</a> ";
  }
  out += "</p>\n</section>\n";
  endPage(out, f);
  return out;
}

std::string PackageErrorPage(std::string_view importPath, std::string_view message,
                             const LinkForm& f) {
  std::string out;
  beginPage(out, f, "package " + std::string(importPath));
  out += "<h1>Package " + esc(importPath) + "</h1>\n";
  out += "<p class=\"import\"><code>import " + esc("\"" + std::string(importPath) + "\"") +
         "</code></p>\n";
  out += "<p>This package cannot be shown:</p>\n<pre class=\"error\">" + esc(message) + "</pre>\n";
  endPage(out, f);
  return out;
}

std::string PackageNoFilesPage(std::string_view importPath, std::string_view message,
                               const LinkForm& f, const ContextChoice& ctx) {
  std::string out;
  beginPage(out, f, "package " + std::string(importPath));
  out += "<h1>Package " + esc(base::path::Base(importPath)) + "</h1>\n";
  out += "<p class=\"import\"><code>import " + esc("\"" + std::string(importPath) + "\"") +
         "</code></p>\n";
  contextLine(out, ctx);
  out += "<p>No file of this package applies in this build context:</p>\n<pre class=\"error\">" +
         esc(message) + "</pre>\n";
  endPage(out, f);
  return out;
}

namespace {

// Byte offset of each top-level declared name in a file, with the anchor of
// its entry on the package page.
std::map<int, std::pair<int, std::string>> declaredNames(std::string_view fileName,
                                                         std::string_view content) {
  std::map<int, std::pair<int, std::string>> out;
  go::token::FileSet fs;
  ast::Arena arena;
  auto parsed = go::parser::ParseFile(fs, arena, fileName, content, 0);
  if (!parsed.ok()) return out;
  auto add = [&](const ast::Ident* id, std::string anchor) {
    if (id == nullptr || !IsExported(id->name)) return;
    go::token::Position at = fs.PositionOf(id->namePos);
    if (!at.IsValid()) return;
    out[at.offset] = {static_cast<int>(id->name.size()), std::move(anchor)};
  };
  for (ast::Decl* decl : parsed.value()->decls) {
    if (auto* fd = ast::As<ast::FuncDecl>(decl)) {
      if (fd->name == nullptr) continue;
      if (fd->recv == nullptr || fd->recv->list.empty()) {
        add(fd->name, std::string(fd->name->name));
        continue;
      }
      ast::Expr* t = fd->recv->list[0]->type;
      for (int i = 0; i < 4 && t != nullptr; i++) {
        if (auto* s = ast::As<ast::StarExpr>(t))
          t = s->x;
        else if (auto* ix = ast::As<ast::IndexExpr>(t))
          t = ix->x;
        else if (auto* il = ast::As<ast::IndexListExpr>(t))
          t = il->x;
        else if (auto* pe = ast::As<ast::ParenExpr>(t))
          t = pe->x;
      }
      auto* base = ast::As<ast::Ident>(t);
      if (base != nullptr && IsExported(base->name)) {
        add(fd->name, std::string(base->name) + "." + std::string(fd->name->name));
      }
    } else if (auto* gd = ast::As<ast::GenDecl>(decl)) {
      for (ast::Spec* s : gd->specs) {
        if (auto* ts = ast::As<ast::TypeSpec>(s)) {
          if (ts->name) add(ts->name, std::string(ts->name->name));
        } else if (auto* vs = ast::As<ast::ValueSpec>(s)) {
          for (ast::Ident* id : vs->names) add(id, std::string(id->name));
        }
      }
    }
  }
  return out;
}

}  // namespace

std::string SourcePage(std::string_view importPath, std::string_view fileName,
                       std::string_view content, const LinkForm& f) {
  std::string out;
  std::string title = std::string(importPath) + "/" + std::string(fileName);
  beginPage(out, f, title);
  out += "<h1>" + esc(fileName) + "</h1>\n";
  bool linked = HasPackagePage(f, importPath);
  std::string pkgURL = PkgURL(f, importPath);
  out += "<p>Source file of package ";
  if (linked) {
    out += "<a href=\"" + esc(pkgURL) + "\">" + esc(importPath) + "</a>";
  } else {
    out += esc(importPath);
  }
  out += ".</p>\n<pre class=\"src\"><code>";
  auto names = declaredNames(fileName, content);
  auto next = names.begin();
  int line = 1;
  size_t at = 0;
  while (at < content.size() || line == 1) {
    size_t nl = content.find('\n', at);
    size_t end = nl == std::string_view::npos ? content.size() : nl;
    std::string n = std::to_string(line);
    out += "<span class=\"line\" id=\"L" + n + "\"><a class=\"ln\" href=\"#L" + n + "\">" + n +
           "</a><span class=\"t\">";
    size_t pos = at;
    while (next != names.end() && static_cast<size_t>(next->first) < at) ++next;
    while (next != names.end() && static_cast<size_t>(next->first) < end) {
      size_t start = next->first;
      size_t len = next->second.first;
      AppendEscaped(out, content.substr(pos, start - pos));
      if (linked) {
        out += "<a class=\"decl-name\" href=\"" + esc(pkgURL) + "#" +
               esc(EscapePath(next->second.second)) + "\">";
        AppendEscaped(out, content.substr(start, len));
        out += "</a>";
      } else {
        AppendEscaped(out, content.substr(start, len));
      }
      pos = start + len;
      ++next;
    }
    if (pos < end) AppendEscaped(out, content.substr(pos, end - pos));
    // The line break inside the line's block: copied text keeps it, and it
    // draws no empty line.
    out += "</span>\n</span>";
    line++;
    if (nl == std::string_view::npos) break;
    at = nl + 1;
    if (at >= content.size()) break;
  }
  out += "</code></pre>\n";
  endPage(out, f);
  return out;
}

std::string IndexPage(const std::vector<RootListing>& roots, const LinkForm& f) {
  std::string out;
  beginPage(out, f, "Go documentation");
  out += "<h1>Packages</h1>\n";
  for (size_t i = 0; i < roots.size(); i++) {
    const RootListing& r = roots[i];
    std::string id = "root-" + std::to_string(i);
    out += "<section id=\"" + id + "\"><h2><a class=\"anchor\" href=\"#" + id + "\">" +
           esc(r.root->label) + "</a></h2>\n";
    if (r.packages.empty()) {
      out += "<p>No packages.</p>\n</section>\n";
      continue;
    }
    out += "<table class=\"pkgs\">\n";
    // Within a root, packages in path order, grouped by the first element
    // of the path below the root: a group of several gets a heading row and
    // its members are indented.
    auto groupOf = [&](const PackageEntry& e) {
      std::string_view rel = e.importPath;
      const std::string& prefix = r.root->importPath;
      if (!prefix.empty() && rel.substr(0, prefix.size()) == prefix)
        rel.remove_prefix(prefix.size());
      if (!rel.empty() && rel[0] == '/') rel.remove_prefix(1);
      return std::string(rel.substr(0, rel.find('/')));
    };
    std::map<std::string, int> groupSize;
    for (const PackageEntry& e : r.packages) {
      if (HasPackagePage(f, e.importPath)) groupSize[groupOf(e)]++;
    }
    std::string group;
    for (const PackageEntry& e : r.packages) {
      if (!HasPackagePage(f, e.importPath)) continue;
      std::string g = groupOf(e);
      bool member = groupSize[g] > 1;
      if (member && g != group) {
        out += "<tr class=\"group\"><th colspan=\"2\">" + esc(g) + "/</th></tr>\n";
      }
      group = g;
      out += std::string(member ? "<tr class=\"member\">" : "<tr>") +
             "<td class=\"path\"><a href=\"" + esc(PkgURL(f, e.importPath)) + "\">" +
             esc(e.importPath) + "</a>" + (e.command ? "<span class=\"cmd\">command</span>" : "") +
             "</td><td class=\"synopsis\">" + esc(e.error.empty() ? e.synopsis : e.error) +
             "</td></tr>\n";
    }
    out += "</table>\n</section>\n";
  }
  endPage(out, f);
  return out;
}

std::string SearchPage(std::string_view query, const std::vector<SearchHit>& hits,
                       std::string_view note, const LinkForm& f) {
  std::string out;
  beginPage(out, f, "Search: " + std::string(query), query);
  out += "<h1>Search</h1>\n";
  if (!note.empty()) out += "<p>" + esc(note) + "</p>\n";
  if (!query.empty()) {
    out += "<p>" + std::to_string(hits.size()) + (hits.size() == 1 ? " result" : " results") +
           " for <strong>" + esc(query) + "</strong></p>\n<ol class=\"results\">\n";
    for (const SearchHit& h : hits) {
      std::string url = PkgURL(f, h.importPath);
      if (!h.anchor.empty()) url += "#" + EscapePath(h.anchor);
      out += "<li><a href=\"" + esc(url) + "\">" + esc(h.label) + "</a> <code>" + esc(h.decl) +
             "</code></li>\n";
    }
    out += "</ol>\n";
  }
  endPage(out, f);
  return out;
}

std::string StaticSearchPage(const LinkForm& f) {
  std::string out;
  beginPage(out, f, "Search");
  out +=
      "<h1>Search</h1>\n<noscript><p>The search of an exported site runs in the browser; "
      "with scripts off, use the <a href=\"" +
      esc(IndexURL(f)) + "\">package list</a>.</p></noscript>\n";
  out += "<div id=\"static-results\" data-root=\"" + esc(f.toRoot) + "\"></div>\n";
  out += "<script src=\"" + esc(f.toRoot + "search-index.js") + "\"></script>\n";
  endPage(out, f);
  return out;
}

std::string NotFoundPage(std::string_view message, const LinkForm& f) {
  std::string out;
  beginPage(out, f, "Not found");
  out += "<h1>Not found</h1>\n<p>" + esc(message) + "</p>\n";
  endPage(out, f);
  return out;
}

}  // namespace docsite
