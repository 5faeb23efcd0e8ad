// The driver and the resolution of doc's loose arguments.
#include "cmd/doc/args.h"

#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/base/unicode.h"
#include "platform/base/utf8.h"

namespace doc {

namespace {

base::Status usageError(std::string line = "") {
  return base::Status::Error(std::move(line), kUsage);
}

bool startsWithUpper(std::string_view s) {
  base::utf8::Decoded d = base::utf8::DecodeRune(s);
  return d.size > 0 && base::unicode::IsUpper(d.rune);
}

// The working directory, found once per run.
base::Result<std::string> workingDir(Run& run) {
  if (!run.wd.empty()) return run.wd;
  std::string buf(4096, '\0');
  // Bounded: a working directory longer than PATH_MAX cannot be named anyway.
  for (int i = 0; i < 4; i++) {
    if (getcwd(buf.data(), buf.size()) != nullptr) {
      buf.resize(std::char_traits<char>::length(buf.data()));
      run.wd = buf;
      return buf;
    }
    if (errno != ERANGE) break;
    buf.resize(buf.size() * 2);
  }
  return base::Status::Error("getwd: " + base::ErrnoText(errno), kFatal);
}

constexpr unsigned locatorMode = go::build::ImportComment;

// Looks path up from srcDir; the found package, or the locator's error. A
// local path names a directory, and is looked up as one.
base::Status importPath(const Run& run, std::string_view path, const std::string& srcDir,
                        go::build::Package* pkg) {
  const go::build::Context& ctx = go::build::IsLocalImport(path) ? run.build : run.locator;
  return go::build::Import(ctx, path, srcDir, locatorMode, pkg);
}

// The package in dir. The plain build context, also in module mode: a
// directory has an import path only inside GOROOT or GOPATH, and "." anywhere
// else, so that messages name such a package by its directory (prettyPath),
// not by a path derived from a module (which for a vendored package is no
// import path at all). The package clause takes its import path from the
// code roots.
base::Status importFromDir(const Run& run, std::string_view dir, go::build::Package* pkg) {
  return go::build::ImportDir(run.build, dir, locatorMode, pkg);
}

// Whether the partial-path search may offer dir: not when a package there was
// tried already in this run, or a retry could find it again forever.
bool untried(const Run& run, const std::string& dir) {
  return run.tried.count(base::path::Clean(dir)) == 0;
}

}  // namespace

void registerFlags(base::FlagSet& flagSet, Options& opts) {
  flagSet.BoolVar(&opts.unexported, "u", false, "show unexported symbols as well as exported");
  flagSet.BoolVar(&opts.matchCase, "c", false, "symbol matching honors case (paths not affected)");
  flagSet.BoolVar(&opts.showAll, "all", false, "show all documentation for package");
  flagSet.BoolVar(&opts.showCmd, "cmd", false,
                  "show symbols with package docs even if package is a command");
  flagSet.BoolVar(&opts.showSrc, "src", false, "show source code for symbol");
  flagSet.BoolVar(&opts.short_, "short", false, "one-line representation for each symbol");
}

std::string usageText() {
  base::FlagSet flags("doc");
  Options unused;
  registerFlags(flags, unused);
  return "Usage of [go] doc:\n"
         "\tgo doc\n"
         "\tgo doc <pkg>\n"
         "\tgo doc <sym>[.<methodOrField>]\n"
         "\tgo doc [<pkg>.]<sym>[.<methodOrField>]\n"
         "\tgo doc [<pkg>.][<sym>.]<methodOrField>\n"
         "\tgo doc <pkg> <sym>[.<methodOrField>]\n"
         "For more information run\n"
         "\tgo help doc\n\n"
         "Flags:\n" +
         flags.DefaultsText();
}

base::Result<std::pair<std::string, std::string>> parseSymbol(std::string_view str) {
  if (str.empty()) return std::pair<std::string, std::string>{};
  std::vector<std::string_view> elem;
  size_t start = 0;
  for (;;) {
    size_t dot = str.find('.', start);
    elem.push_back(
        str.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  switch (elem.size()) {
    case 1:
      return std::pair{std::string(elem[0]), std::string()};
    case 2:
      return std::pair{std::string(elem[0]), std::string(elem[1])};
    default:
      return usageError("too many periods in symbol");
  }
}

bool isDotSlash(std::string_view arg) {
  if (arg == "." || arg == "..") return true;
  for (std::string_view p : {"./", "../", ".\\", "..\\"}) {
    if (arg.substr(0, p.size()) == p) return true;
  }
  return false;
}

base::Result<go::build::Package> importDir(const Run& run, const std::string& dir) {
  go::build::Package pkg;
  base::Status st = importFromDir(run, dir, &pkg);
  if (!st.ok()) return fatal(st);
  return pkg;
}

std::optional<std::string> findNextPackage(Run& run, std::string_view pkg) {
  Dirs& dirs = run.dirs;
  if (base::path::IsAbs(pkg)) {
    if (dirs.offset == 0) {
      dirs.offset = -1;
      return std::string(pkg);
    }
    return std::nullopt;
  }
  if (pkg.empty() || startsWithUpper(pkg) || dirs.offset < 0) return std::nullopt;
  std::string clean = base::path::Clean(pkg);
  std::string suffix = "/" + clean;
  // Whatever matches ends in the last element of pkg.
  std::string_view last = clean;
  if (size_t slash = last.rfind('/'); slash != std::string_view::npos)
    last.remove_prefix(slash + 1);
  std::optional<Dir> d = dirs.NextMatch(
      [&](const std::string& ip) {
        return ip == clean || (ip.size() > suffix.size() &&
                               ip.compare(ip.size() - suffix.size(), suffix.size(), suffix) == 0);
      },
      last);
  if (!d) return std::nullopt;
  return d->dir;
}

base::Result<ParsedArgs> parseArgs(Run& run, const std::vector<std::string>& args, bool retrying) {
  auto wdOr = workingDir(run);
  if (!wdOr.ok()) return wdOr.status();
  const std::string wd = *wdOr;
  if (args.empty()) {
    auto pkg = importDir(run, wd);
    if (!pkg.ok()) return pkg.status();
    return ParsedArgs{std::move(pkg).value(), "", "", false};
  }
  std::string arg = args[0];
  if (isDotSlash(arg)) arg = base::path::Join(wd, arg);
  go::build::Package pkg;
  if (args.size() == 2) {
    if (importPath(run, args[0], wd, &pkg).ok()) return ParsedArgs{pkg, args[0], args[1], false};
    while (std::optional<std::string> dir = findNextPackage(run, arg)) {
      if (untried(run, *dir) && importFromDir(run, *dir, &pkg).ok())
        return ParsedArgs{pkg, arg, args[1], true};
    }
    return ParsedArgs{std::nullopt, args[0], args[1], false};
  }
  if (args.size() > 2) return usageError();

  base::Status importErr =
      base::path::IsAbs(arg) ? importFromDir(run, arg, &pkg) : importPath(run, arg, wd, &pkg);
  if (importErr.ok()) return ParsedArgs{pkg, arg, "", false};

  if (arg.find_first_of("/\\") == std::string::npos && startsWithUpper(arg)) {
    // Only a symbol of the current directory's package can look like this.
    if (importFromDir(run, wd, &pkg).ok()) return ParsedArgs{pkg, "", arg, false};
  }

  size_t slash = arg.rfind('/');
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t period = 0;
  // Each round moves start past one more period, so the rounds are bounded by
  // the argument's length.
  while (start < arg.size()) {
    std::string symbol;
    size_t dot = arg.find('.', start);
    if (dot == std::string::npos) {
      period = arg.size();
    } else {
      period = dot;
      symbol = arg.substr(dot + 1);
    }
    std::string prefix = arg.substr(0, period);
    if (importPath(run, prefix, wd, &pkg).ok()) return ParsedArgs{pkg, prefix, symbol, false};
    while (std::optional<std::string> dir = findNextPackage(run, prefix)) {
      if (untried(run, *dir) && importFromDir(run, *dir, &pkg).ok())
        return ParsedArgs{pkg, prefix, symbol, true};
    }
    run.dirs.Reset();
    start = period + 1;
  }

  if (slash != std::string::npos) {
    std::string prefix = arg.substr(0, period);
    const std::string& msg = importErr.message();
    if (msg.find(prefix) != std::string::npos) return base::Status::Error(msg, kFatal);
    return base::Status::Error("no such package " + prefix + ": " + msg, kFatal);
  }
  // A retry goes on only with a package from the partial-path search: the
  // current directory's package is of no use then, and a directory without
  // one must not end the run with an error about it.
  if (retrying) return ParsedArgs{std::nullopt, "", arg, false};
  auto here = importDir(run, wd);
  if (!here.ok()) return here.status();
  return ParsedArgs{std::move(here).value(), "", arg, false};
}

base::Status failMessage(const std::vector<std::string>& paths, std::string_view symbol,
                         std::string_view method) {
  std::string list = paths.size() > 1 ? "s" : "";
  list += " ";
  for (size_t i = 0; i < paths.size(); i++) {
    if (i > 0) list += ", ";
    list += paths[i];
  }
  if (method.empty())
    return base::Status::Error("no symbol " + std::string(symbol) + " in package" + list);
  return base::Status::Error("no method or field " + std::string(symbol) + "." +
                             std::string(method) + " in package" + list);
}

namespace {

// One attempt after another until something is printed or no candidate is
// left. Packages are kept in packages so that the caller flushes them.
base::Status attempts(const Writer& writer, Run& run, const std::vector<std::string>& args,
                      std::vector<std::unique_ptr<Package>>& packages) {
  std::vector<std::string> paths;
  std::string symbol, method;
  // A retry needs more, which only the partial-path search sets, and the
  // search offers each package directory once per run: the retries are
  // bounded by the directories of the finite walk.
  for (int i = 0;; i++) {
    auto r = parseArgs(run, args, i > 0);
    if (!r.ok()) return r.status();
    if (i > 0 && !r->more) return failMessage(paths, symbol, method);
    if (!r->pkg) return base::Status::Error("no such package: " + r->path);
    auto split = parseSymbol(r->symbol);
    if (!split.ok()) return split.status();
    std::tie(symbol, method) = *split;
    run.tried.insert(base::path::Clean(r->pkg->dir));
    auto loaded = parsePackage(writer, *r->pkg, run);
    if (!loaded.ok()) return loaded.status();
    packages.push_back(std::move(loaded).value());
    Package& p = *packages.back();
    paths.push_back(p.prettyPath());
    // builtin's lower-case names are its documentation; this lasts for the
    // rest of the run.
    if (r->pkg->importPath == "builtin") run.opts.unexported = true;
    if (run.opts.showAll && symbol.empty()) return p.allDoc();
    if (symbol.empty()) {
      p.packageDoc();
      return {};
    }
    base::Result<bool> found = false;
    if (method.empty()) {
      found = p.symbolDoc(symbol);
    } else {
      found = p.methodDoc(symbol, method);
      if (found.ok() && !*found) found = p.fieldDoc(symbol, method);
    }
    if (!found.ok()) return found.status();
    if (*found) return {};
  }
}

}  // namespace

base::Status do_(const Writer& writer, Run& run, const std::vector<std::string>& args) {
  base::FlagSet flagSet("doc");
  // The flag parser has said what is wrong; main prints the usage text.
  flagSet.SetUsage([] {});
  registerFlags(flagSet, run.opts);
  if (!flagSet.Parse(args).ok()) return usageError();
  run.dirs.Reset();

  std::vector<std::unique_ptr<Package>> packages;
  base::Status st = attempts(writer, run, flagSet.Args(), packages);
  // A fatal error or a usage error ends the run before anything is written.
  if (st.code() == kFatal || st.code() == kUsage) return st;
  for (auto it = packages.rbegin(); it != packages.rend(); ++it) {
    BASE_RETURN_IF_ERROR((*it)->flush());
  }
  for (auto& p : packages) run.done.push_back(std::move(p));
  return st;
}

}  // namespace doc
