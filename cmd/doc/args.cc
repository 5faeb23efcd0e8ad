// The driver and the resolution of doc's loose arguments.
#include "cmd/doc/args.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "cmd/doc/dirs.h"
#include "platform/base/file.h"
#include "platform/base/log.h"
#include "platform/base/path.h"
#include "platform/base/unicode.h"
#include "platform/base/utf8.h"

namespace doc {

bool unexported = false;
bool matchCase = false;
bool showAll = false;
bool showCmd = false;
bool showSrc = false;
bool short_ = false;

namespace {

// The flag set of the current run, for the listing in the usage text.
base::FlagSet* currentFlags = nullptr;

bool startsWithUpper(std::string_view s) {
  base::utf8::Decoded d = base::utf8::DecodeRune(s);
  return d.size > 0 && base::unicode::IsUpper(d.rune);
}

std::string workingDir() {
  std::string buf(4096, '\0');
  // Bounded: a working directory longer than PATH_MAX cannot be named anyway.
  for (int i = 0; i < 4; i++) {
    if (getcwd(buf.data(), buf.size()) != nullptr) {
      buf.resize(std::char_traits<char>::length(buf.data()));
      return buf;
    }
    if (errno != ERANGE) break;
    buf.resize(buf.size() * 2);
  }
  base::StdLog().Fatal("getwd: " + base::ErrnoText(errno));
}

constexpr unsigned locatorMode = go::build::ImportComment;

// Looks path up from srcDir; the found package, or the locator's error.
base::Status importPath(std::string_view path, const std::string& srcDir, go::build::Package* pkg) {
  return go::build::Import(locatorCtx(), path, srcDir, locatorMode, pkg);
}

base::Status importFromDir(std::string_view dir, go::build::Package* pkg) {
  return go::build::ImportDir(locatorCtx(), dir, locatorMode, pkg);
}

}  // namespace

const go::build::Context& locatorCtx() {
  static const go::build::Context ctx = go::build::LocatorContext(buildCtx(), codeRoots());
  return ctx;
}

void usage() {
  std::string text =
      "Usage of [go] doc:\n"
      "\tgo doc\n"
      "\tgo doc <pkg>\n"
      "\tgo doc <sym>[.<methodOrField>]\n"
      "\tgo doc [<pkg>.]<sym>[.<methodOrField>]\n"
      "\tgo doc [<pkg>.][<sym>.]<methodOrField>\n"
      "\tgo doc <pkg> <sym>[.<methodOrField>]\n"
      "For more information run\n"
      "\tgo help doc\n\n"
      "Flags:\n";
  if (currentFlags != nullptr) text += currentFlags->DefaultsText();
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  std::exit(2);
}

std::pair<std::string, std::string> parseSymbol(std::string_view str) {
  if (str.empty()) return {"", ""};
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
      return {std::string(elem[0]), ""};
    case 2:
      return {std::string(elem[0]), std::string(elem[1])};
    default:
      base::StdLog().Print("too many periods in symbol specification");
      usage();
  }
}

bool isDotSlash(std::string_view arg) {
  if (arg == "." || arg == "..") return true;
  for (std::string_view p : {"./", "../", ".\\", "..\\"}) {
    if (arg.substr(0, p.size()) == p) return true;
  }
  return false;
}

go::build::Package importDir(const std::string& dir) {
  go::build::Package pkg;
  base::Status st = importFromDir(dir, &pkg);
  if (!st.ok()) base::StdLog().Fatal(st.message());
  return pkg;
}

std::optional<std::string> findNextPackage(std::string_view pkg) {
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

ParsedArgs parseArgs(const std::vector<std::string>& args) {
  std::string wd = workingDir();
  if (args.empty()) return {importDir(wd), "", "", false};
  std::string arg = args[0];
  if (isDotSlash(arg)) arg = base::path::Join(wd, arg);
  go::build::Package pkg;
  if (args.size() == 2) {
    if (importPath(args[0], wd, &pkg).ok()) return {pkg, args[0], args[1], false};
    while (std::optional<std::string> dir = findNextPackage(arg)) {
      if (importFromDir(*dir, &pkg).ok()) return {pkg, arg, args[1], true};
    }
    return {std::nullopt, args[0], args[1], false};
  }
  if (args.size() > 2) usage();

  base::Status importErr =
      base::path::IsAbs(arg) ? importFromDir(arg, &pkg) : importPath(arg, wd, &pkg);
  if (importErr.ok()) return {pkg, arg, "", false};

  if (arg.find_first_of("/\\") == std::string::npos && startsWithUpper(arg)) {
    // Only a symbol of the current directory's package can look like this.
    if (importFromDir(wd, &pkg).ok()) return {pkg, "", arg, false};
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
    if (importPath(prefix, wd, &pkg).ok()) return {pkg, prefix, symbol, false};
    while (std::optional<std::string> dir = findNextPackage(prefix)) {
      if (importFromDir(*dir, &pkg).ok()) return {pkg, prefix, symbol, true};
    }
    dirs.Reset();
    start = period + 1;
  }

  if (slash != std::string::npos) {
    std::string prefix = arg.substr(0, period);
    const std::string& msg = importErr.message();
    if (msg.find(prefix) != std::string::npos) base::StdLog().Fatal(msg);
    base::StdLog().Fatal("no such package " + prefix + ": " + msg);
  }
  return {importDir(wd), "", arg, false};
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
base::Status attempts(const Writer& writer, const std::vector<std::string>& args,
                      std::vector<std::unique_ptr<Package>>& packages) {
  std::vector<std::string> paths;
  std::string symbol, method;
  // Every retry consumes at least one directory of the finite walk (more is
  // only set by the partial-path search), so the loop ends.
  for (int i = 0;; i++) {
    ParsedArgs r = parseArgs(args);
    if (i > 0 && !r.more) return failMessage(paths, symbol, method);
    if (!r.pkg) return base::Status::Error("no such package: " + r.path);
    std::tie(symbol, method) = parseSymbol(r.symbol);
    packages.push_back(parsePackage(writer, *r.pkg));
    Package& p = *packages.back();
    paths.push_back(p.prettyPath());
    if (r.pkg->importPath == "builtin") unexported = true;
    if (showAll && symbol.empty()) {
      p.allDoc();
      return {};
    }
    if (symbol.empty()) {
      p.packageDoc();
      return {};
    }
    if (method.empty()) {
      if (p.symbolDoc(symbol)) return {};
    } else if (p.methodDoc(symbol, method) || p.fieldDoc(symbol, method)) {
      return {};
    }
  }
}

void flushAll(std::vector<std::unique_ptr<Package>>& packages) {
  for (auto it = packages.rbegin(); it != packages.rend(); ++it) (*it)->flush();
}

}  // namespace

base::Status do_(const Writer& writer, base::FlagSet& flagSet,
                 const std::vector<std::string>& args) {
  currentFlags = &flagSet;
  flagSet.SetUsage(usage);
  unexported = false;
  matchCase = false;
  flagSet.BoolVar(&unexported, "u", false, "show unexported symbols as well as exported");
  flagSet.BoolVar(&matchCase, "c", false, "symbol matching honors case (paths not affected)");
  flagSet.BoolVar(&showAll, "all", false, "show all documentation for package");
  flagSet.BoolVar(&showCmd, "cmd", false,
                  "show symbols with package docs even if package is a command");
  flagSet.BoolVar(&showSrc, "src", false, "show source code for symbol");
  flagSet.BoolVar(&short_, "short", false, "one-line representation for each symbol");
  if (!flagSet.Parse(args).ok()) usage();
  dirs.Reset();

  std::vector<std::unique_ptr<Package>> packages;
  try {
    base::Status st = attempts(writer, flagSet.Args(), packages);
    flushAll(packages);
    return st;
  } catch (PackageError& e) {
    flushAll(packages);
    return base::Status::Error(e.text);
  }
}

}  // namespace doc
