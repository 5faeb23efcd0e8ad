// Package loading, the output buffer and the shared printing primitives.
#include "cmd/doc/pkg.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <set>

#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/base/quote.h"
#include "platform/go/doc/comment/comment.h"
#include "platform/go/doc/present.h"
#include "platform/go/parser/parser.h"
#include "platform/go/printer/printer.h"

namespace doc {

bool isExported(const Options& opts, std::string_view name) {
  return opts.unexported || ast::IsExported(name);
}

std::pair<std::string, bool> trim(std::string_view path, std::string_view prefix) {
  if (path.substr(0, prefix.size()) != prefix) return {std::string(path), false};
  if (path.size() == prefix.size()) return {std::string(path), true};
  if (path[prefix.size()] == '/') return {std::string(path.substr(prefix.size() + 1)), true};
  return {std::string(path), false};
}

void pkgBuffer::Write(std::string_view bytes) {
  if (!printed) {
    printed = true;
    if (pkg->name != "main" || pkg->opts().showCmd) pkg->packageClause();
  }
  buf.append(bytes);
}

base::Status Package::flush() {
  if (buf.buf.empty()) return {};
  base::Status st = writer(buf.buf);
  if (!st.ok()) return fatal(st);
  buf.buf.clear();
  return {};
}

void Package::newlines(int n) {
  std::string_view want = newlineBytes.substr(0, n);
  // At most n appends: each one moves the buffer's tail closer to n newlines.
  for (int i = 0; i < n; i++) {
    std::string_view b = buf.buf;
    if (b.size() >= want.size() && b.substr(b.size() - want.size()) == want) return;
    buf.buf.push_back('\n');
  }
}

void Package::toTextInto(std::string& out, std::string_view text, std::string_view ind,
                         std::string_view pre, int width) const {
  go::doc::comment::Parser parser;
  const go::doc::Package* d = doc.get();
  parser.lookupPackage = [d](std::string_view name) { return d->LookupPackage(name); };
  parser.lookupSym = [d](std::string_view recv, std::string_view name) {
    return d->LookupSym(recv, name);
  };
  go::doc::comment::ToText(out, text, ind, pre, width, parser);
}

void Package::toText(std::string_view text, std::string_view ind, std::string_view pre, int width) {
  std::string out;
  toTextInto(out, text, ind, pre, width);
  buf.Write(out);
}

base::Status Package::emit(std::string_view comment, const ast::Node* node) {
  if (node == nullptr) return {};
  std::string out;
  base::Status st;
  const bool showSrc = opts().showSrc;
  if (showSrc) {
    st = go::printer::Fprint(out, *fs, go::printer::CommentedNode{node, file->comments});
  } else {
    st = go::printer::Fprint(out, *fs, node);
  }
  if (!st.ok()) return fatal(st);
  buf.Write(out);
  if (!comment.empty() && !showSrc) {
    newlines(1);
    toText(comment, indent, preIndent, indentedWidth);
    newlines(2);
  } else {
    newlines(1);
  }
  return {};
}

void Package::packageClause() {
  if (opts().short_) return;
  std::string importPath = build.importComment.empty() ? build.importPath : build.importComment;
  const bool usingModules = run->roots.usingModules;
  if (usingModules) {
    for (const Dir& root : run->roots.roots) {
      if (build.dir == root.dir) {
        importPath = root.importPath;
        break;
      }
      std::string_view d = build.dir;
      if (d.size() > root.dir.size() && d.substr(0, root.dir.size()) == root.dir &&
          d[root.dir.size()] == '/') {
        std::string suffix(d.substr(root.dir.size() + 1));
        importPath = root.importPath.empty() ? suffix : root.importPath + "/" + suffix;
        break;
      }
    }
  }
  Printf("package {} // import {}\n\n", name, base::Quote(importPath));
  if (!usingModules && importPath != build.importPath) {
    Printf("WARNING: package source is installed in {}\n", base::Quote(build.importPath));
  }
}

std::string Package::prettyPath() const {
  std::string path = build.importComment.empty() ? build.importPath : build.importComment;
  if (!path.empty() && path != ".") return path;
  path = base::path::Clean(build.dir);
  auto [inRoot, ok] = trim(path, base::path::Join(run->build.goroot, "src"));
  if (ok) return inRoot;
  for (const std::string& entry : run->splitGopath()) {
    auto [inPath, found] = trim(path, entry);
    if (found) return inPath;
  }
  return path;
}

base::Result<std::unique_ptr<Package>> newPackage(Writer writer, const go::build::Package& located,
                                                  const Run& run,
                                                  std::unique_ptr<token::FileSet> fs,
                                                  std::unique_ptr<ast::Arena> arena,
                                                  std::map<std::string, ast::Package> parsed) {
  if (parsed.empty())
    return base::Status::Error("no source-code package in directory " + located.dir);
  if (parsed.size() > 1)
    return base::Status::Error("multiple packages in directory " + located.dir);
  auto p = std::make_unique<Package>();
  p->run = &run;
  p->arena = std::move(arena);
  p->parsed = std::move(parsed);
  auto it = p->parsed.find(located.name);
  if (it == p->parsed.end())
    return base::Status::Error("no source-code package in directory " + located.dir);
  ast::Package& astPkg = it->second;

  go::doc::Mode mode = go::doc::AllDecls;
  if (run.opts.showSrc) mode = mode | go::doc::PreserveAST;
  auto extracted = go::doc::New(*p->arena, astPkg, located.importPath, mode);
  if (!extracted.ok()) return extracted.status();
  p->doc = std::move(extracted).value();

  // Types' constants, variables and constructors become findable by name at
  // package level; the sets keep the summaries from listing them twice.
  go::doc::TypeMembers underType = go::doc::LiftTypeMembers(*p->doc, run.opts.unexported);
  p->typedValue = std::move(underType.values);
  p->constructor = std::move(underType.constructors);

  // One tree standing for the whole package; only its comments are used.
  size_t ncomments = 0;
  for (auto& [name, f] : astPkg.files) ncomments += f->comments.size();
  ast::File* merged = p->arena->Make<ast::File>();
  merged->kind = ast::File::kKind;
  auto comments = p->arena->MakeArray<ast::CommentGroup*>(ncomments);
  size_t i = 0;
  for (auto& [name, f] : astPkg.files) {
    for (ast::CommentGroup* g : f->comments) comments[i++] = g;
  }
  merged->comments = comments;
  merged->name = astPkg.files.empty() ? nullptr : astPkg.files.begin()->second->name;

  p->writer = std::move(writer);
  p->name = located.name;
  p->pkg = &astPkg;
  p->file = merged;
  p->build = located;
  p->fs = std::move(fs);
  p->buf.pkg = p.get();
  return p;
}

namespace {

// The located package's files parsed with comments, in name order, grouped by
// package name and keyed by their paths, as go::parser::ParseDir would give
// them; the locator has listed the directory already, so it is not listed
// again. The arena is reserved from the files' sizes as ParseDir reserves it.
base::Result<std::map<std::string, ast::Package>> parseFiles(token::FileSet& fs, ast::Arena& arena,
                                                             const go::build::Package& located) {
  std::vector<std::string> names = located.goFiles;
  names.insert(names.end(), located.cgoFiles.begin(), located.cgoFiles.end());
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  const std::string& dir = located.dir;
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const std::string& name : names) {
    paths.push_back(dir.empty() ? name : dir.back() == '/' ? dir + name : dir + "/" + name);
  }
  // Sizes through the directory, which spares the system the long path of
  // each file; one that cannot be sized is left to the read to report. Each
  // counts up to the parser's own bound on a file.
  size_t sourceBytes = 0;
  {
    base::Fd d(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (size_t i = 0; i < names.size(); i++) {
      struct stat st;
      int rc =
          d.valid() ? ::fstatat(d.get(), names[i].c_str(), &st, 0) : ::stat(paths[i].c_str(), &st);
      if (rc == 0 && st.st_size > 0)
        sourceBytes += std::min(static_cast<size_t>(st.st_size), go::parser::kMaxSourceFile);
    }
  }
  return go::parser::ParseFiles(fs, arena, paths, sourceBytes, go::parser::ParseComments);
}

}  // namespace

base::Result<std::unique_ptr<Package>> parsePackage(Writer writer,
                                                    const go::build::Package& located,
                                                    const Run& run) {
  auto fs = std::make_unique<token::FileSet>();
  auto arena = std::make_unique<ast::Arena>();
  auto parsed = parseFiles(*fs, *arena, located);
  if (!parsed.ok()) return fatal(parsed.status());
  auto p = newPackage(std::move(writer), located, run, std::move(fs), std::move(arena),
                      std::move(parsed).value());
  if (!p.ok()) return fatal(p.status());
  return p;
}

}  // namespace doc
