// Type-checks the standard library as the go command lists it for a build
// context, package by package in dependency order.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/go/build/contexts.h"
#include "platform/go/types/checker.h"
#include "platform/go/types/dump.h"
#include "platform/go/types/listed.h"
#include "platform/go/types/method_set.h"
#include "platform/go/types/predicates.h"
#include "platform/go/types/universe.h"

namespace go::types {
namespace {

// The installation root, as the go command reports it.
std::string goroot() {
  static const std::string root = [] {
    std::string out;
    if (FILE* p = popen("go env GOROOT 2>/dev/null", "r")) {
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }();
  return root;
}

struct Outcome {
  int packages = 0;
  int files = 0;
  size_t bytes = 0;
  double listSecs = 0, parseSecs = 0, checkSecs = 0;
  size_t astBytes = 0, typeBytes = 0;
  std::vector<std::string> errors;
  std::map<std::string, std::string> dumps;  // of the packages asked for
  std::map<std::string, Package*> checked;
};

// The checker of a run keeps its syntax trees and types alive for callers.
using Session = std::unique_ptr<ListedChecker>;

// Checks std for one context, with the files go list names or those the
// package locator selects the way the api tool asks it to.
Outcome checkStd(const std::string& goos, const std::string& goarch, bool cgo,
                 const std::vector<std::string>& dump = {}, Session* session = nullptr,
                 FileChoice choice = FileChoice::GoList) {
  Outcome o;
  ListContext ctx{goos, goarch, cgo};
  auto t0 = std::chrono::steady_clock::now();
  auto pkgs = GoList(ctx, {"std"});
  o.listSecs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (!pkgs.ok()) {
    o.errors.push_back(pkgs.status().message());
    return o;
  }
  auto checker = std::make_unique<ListedChecker>(ctx, choice);
  for (const ListedPackage& l : *pkgs) {
    CheckResult r = checker->Check(l);
    if (r.skipped) continue;
    ++o.packages;
    o.files += r.files;
    o.bytes += r.bytes;
    if (r.pkg == nullptr) {
      o.errors.push_back(l.importPath + ": " + r.error);
    } else if (std::find(dump.begin(), dump.end(), l.importPath) != dump.end()) {
      o.dumps[l.importPath] = DumpPackage(r.pkg);
    }
  }
  o.parseSecs = checker->Times().parse;
  o.checkSecs = checker->Times().check;
  o.astBytes = checker->SyntaxBytes();
  o.typeBytes = checker->TypeBytes();
  o.checked.insert(checker->Checked().begin(), checker->Checked().end());
  if (session != nullptr) *session = std::move(checker);
  return o;
}

TEST(Std, ChecksWithoutErrors) {
  struct Ctx {
    const char* goos;
    const char* goarch;
    bool cgo;
  };
  for (const Ctx& c : {Ctx{"linux", "amd64", true}, Ctx{"windows", "386", false}}) {
    auto start = std::chrono::steady_clock::now();
    Outcome o = checkStd(c.goos, c.goarch, c.cgo);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string ctx = std::string(c.goos) + "-" + c.goarch + (c.cgo ? "-cgo" : "");
    std::printf(
        "%s: %d packages, %d files, %zu bytes, %zu errors; go list %.3fs, parse %.3fs, check "
        "%.3fs, all %.3fs; "
        "arenas: syntax %zu MiB, types %zu MiB\n",
        ctx.c_str(), o.packages, o.files, o.bytes, o.errors.size(), o.listSecs, o.parseSecs,
        o.checkSecs, secs, o.astBytes >> 20, o.typeBytes >> 20);
    EXPECT_GT(o.packages, 150) << ctx;
    std::string all;
    for (const std::string& e : o.errors) {
      if (e.find("(not checked: ") == std::string::npos) all += e + "\n";  // the root causes only
    }
    EXPECT_TRUE(o.errors.empty()) << ctx << ":\n" << all;
  }
}

// Every context the api tool checks by default, with the files the package
// locator selects for it.
TEST(Std, AllApiContexts) {
  int contexts = 0, packages = 0;
  size_t errors = 0;
  std::string all;
  for (const build::Target& t : build::DefaultTargets()) {
    Outcome o = checkStd(t.goos, t.goarch, t.cgo, {}, nullptr, FileChoice::Locator);
    ++contexts;
    packages += o.packages;
    errors += o.errors.size();
    for (const std::string& e : o.errors) {
      if (e.find("(not checked: ") == std::string::npos)
        all += build::TargetName(t) + ": " + e + "\n";
    }
  }
  std::printf("%d contexts, %d packages, %zu errors\n", contexts, packages, errors);
  EXPECT_EQ(contexts, 28);
  EXPECT_EQ(all, "");
}

// Values that the recorded API of the installation states.
TEST(Std, ConstantsAgreeWithTheRecordedAPI) {
  Outcome o = checkStd("linux", "amd64", true, {"math", "syscall", "unicode/utf8", "time"});
  ASSERT_TRUE(o.errors.empty());
  struct Want {
    const char* pkg;
    const char* line;
  };
  const Want wants[] = {
      {"math",
       "const MaxFloat64 untyped float = 1.79769e+308  // "
       "1797693134862315708145274237317043567980705675258449965989174768031572607800285387605895586"
       "3276687817154045895351438246423432132688946418276846754670353751698604991057655128207624549"
       "0090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738"
       "177180919299881250404026184124858368\n"},
      {"math", "const MaxUint64 untyped int = 18446744073709551615\n"},
      {"math",
       "const Pi untyped float = 3.14159  // "
       "314159265358979323846264338327950288419716939937510582097494459/"
       "100000000000000000000000000000000000000000000000000000000000000\n"},
      {"math",
       "const SmallestNonzeroFloat64 untyped float = 4.94066e-324  // "
       "1/"
       "2024022533073106183524953467189173070495566497641421183569013580274303395679953468919603837"
       "0143712449518707786431681191138980873738579347686701339994073850992151742427656636136446690"
       "7742093216341239767678472745068562007483424692698618103355649159556340810056512358769552333"
       "414615230502532186327508646006263307707741093494784\n"},
      {"unicode/utf8", "const MaxRune untyped rune = 1114111\n"},
      {"unicode/utf8", "const RuneError untyped rune = 65533\n"},
      {"syscall", "const SizeofSockaddrInet4 untyped int = 16\n"},
      {"syscall", "const AF_INET untyped int = 2\n"},
      {"time", "const Nanosecond Duration = 1\n"},
      {"time", "const Hour Duration = 3600000000000\n"},
  };
  for (const Want& w : wants) {
    EXPECT_NE(o.dumps[w.pkg].find(w.line), std::string::npos) << w.pkg << ": " << w.line;
  }
}

// Every exported constant whose value the recorded API files state for this
// context (or for all contexts) has exactly that value.
void compareWithApiFiles(const Outcome& o, const std::string& ctx) {
  std::map<std::string, std::vector<std::string>> recorded;  // "pkg P, const N" -> values
  for (const auto& entry : std::filesystem::directory_iterator(goroot() + "/api")) {
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      // pkg P[ (ctx)], const N = V
      if (line.rfind("pkg ", 0) != 0) continue;
      size_t comma = line.find(", const ");
      size_t eq = line.find(" = ");
      if (comma == std::string::npos || eq == std::string::npos || eq < comma) continue;
      std::string pkg = line.substr(4, comma - 4);
      if (size_t paren = pkg.find(" ("); paren != std::string::npos) {
        if (pkg.substr(paren) != " (" + ctx + ")") continue;
        pkg = pkg.substr(0, paren);
      }
      std::string name = line.substr(comma + 8, eq - comma - 8);
      std::string value = line.substr(eq + 3);
      // Newer files end a line with the proposal's issue number: " #46229".
      if (size_t hash = value.rfind(" #");
          hash != std::string::npos &&
          value.find_first_not_of("0123456789", hash + 2) == std::string::npos) {
        value.resize(hash);
      }
      recorded[pkg + " " + name].push_back(value);
    }
  }
  int compared = 0;
  std::string mismatches;
  for (const auto& [path, pkg] : o.checked) {
    for (Object* obj : pkg->scope->Objects()) {
      auto* c = As<Const>(obj);
      if (c == nullptr || !c->Exported()) continue;
      auto it = recorded.find(path + " " + std::string(c->name));
      if (it == recorded.end()) continue;
      std::string s = c->val.String(), x = c->val.ExactString();
      std::string mine = s == x ? s : s + "  // " + x;
      ++compared;
      if (std::find(it->second.begin(), it->second.end(), mine) == it->second.end()) {
        mismatches += path + "." + std::string(c->name) + ": ours " + mine + ", recorded " +
                      it->second.back() + "\n";
      }
    }
  }
  std::printf("%s: %d constant values compared\n", ctx.c_str(), compared);
  EXPECT_GT(compared, 1000) << ctx;
  EXPECT_EQ(mismatches, "") << ctx;
}

void compareMethodSets(const Outcome& o, const std::string& ctx);
void compareDeclarations(const Outcome& o, const std::string& ctx);

// Checks a context and compares the result with the recorded API.
void compareContext(const char* goos, const char* goarch, bool cgo, bool values, bool methods,
                    bool decls) {
  const std::string ctx = std::string(goos) + "-" + goarch + (cgo ? "-cgo" : "");
  Session session;
  Outcome o = checkStd(goos, goarch, cgo, {}, &session);
  ASSERT_TRUE(o.errors.empty()) << ctx;
  if (values) compareWithApiFiles(o, ctx);
  if (methods) compareMethodSets(o, ctx);
  if (decls) compareDeclarations(o, ctx);
}

TEST(Std, ConstantValuesMatchTheApiFiles) {
  compareContext("linux", "amd64", true, true, false, false);
  compareContext("linux", "386", true, true, false, false);
  compareContext("windows", "386", false, true, false, false);
}

// The method lines of the recorded API name, for each exported type, the
// methods of its method set (receiver T) and those only in the set of *T
// (receiver *T), promoted ones included. Ours must name exactly the same.
void compareMethodSets(const Outcome& o, const std::string& ctx) {
  // "P R M" -> the lines stating it; except.txt lists lines since removed.
  std::map<std::string, std::set<std::string>> lines;
  std::vector<std::pair<std::string, std::string>> removed;
  std::set<std::string> apiPkgs;
  for (const auto& entry : std::filesystem::directory_iterator(goroot() + "/api")) {
    bool except = entry.path().filename() == "except.txt";
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("pkg ", 0) == 0 && !except) {
        std::string p = line.substr(4, line.find_first_of(" ,", 4) - 4);
        apiPkgs.insert(p);
      }
      size_t comma = line.find(", method (");
      if (line.rfind("pkg ", 0) != 0 || comma == std::string::npos) continue;
      std::string pkg = line.substr(4, comma - 4);
      if (size_t paren = pkg.find(" ("); paren != std::string::npos) {
        if (pkg.substr(paren) != " (" + ctx + ")") continue;
        pkg = pkg.substr(0, paren);
      }
      size_t r0 = comma + 10, r1 = line.find(") ", r0);
      if (r1 == std::string::npos) continue;
      std::string recv = line.substr(r0, r1 - r0);
      if (size_t b = recv.find('['); b != std::string::npos) recv.resize(b);
      size_t m0 = r1 + 2, m1 = line.find('(', m0);
      if (m1 == std::string::npos) continue;
      std::string key = pkg + " " + recv + " " + line.substr(m0, m1 - m0);
      std::string text = line.substr(
          0, line.rfind(" #") != std::string::npos &&
                     line.find_first_not_of("0123456789", line.rfind(" #") + 2) == std::string::npos
                 ? line.rfind(" #")
                 : line.size());
      if (except) {
        removed.push_back({key, text});
      } else {
        lines[key].insert(text);
      }
    }
  }
  std::set<std::string> ours;
  std::set<std::string> pkgs;
  for (const auto& [key, text] : removed) {
    if (auto it = lines.find(key); it != lines.end()) it->second.erase(text);
  }
  std::set<std::string> recorded;
  for (const auto& [key, texts] : lines) {
    if (!texts.empty()) recorded.insert(key);
  }
  for (const auto& [path, pkg] : o.checked) {
    if (apiPkgs.count(path) == 0) continue;  // internal and vendored packages have no API
    pkgs.insert(path);
    for (Object* obj : pkg->scope->Objects()) {
      auto* tn = As<TypeName>(obj);
      // Aliases are recorded under the name of the type they stand for.
      if (tn == nullptr || tn->isAlias || !tn->Exported() || IsInterfaceType(tn->type)) continue;
      auto* named = As<Named>(tn->type);
      if (named == nullptr || !named->obj->Exported()) continue;
      std::set<std::string_view> noted;
      for (const Selection& sel : NewMethodSet(tn->type).methods) {
        if (!sel.obj->Exported()) continue;
        noted.insert(sel.obj->name);
        ours.insert(path + " " + std::string(tn->name) + " " + std::string(sel.obj->name));
      }
      Pointer ptr(tn->type);
      for (const Selection& sel : NewMethodSet(&ptr).methods) {
        if (!sel.obj->Exported() || noted.count(sel.obj->name) != 0) continue;
        ours.insert(path + " *" + std::string(tn->name) + " " + std::string(sel.obj->name));
      }
    }
  }
  std::string missing, extra;
  int compared = 0;
  for (const std::string& r : recorded) {
    if (pkgs.count(r.substr(0, r.find(' '))) == 0) continue;
    ++compared;
    if (ours.count(r) == 0) missing += r + "\n";
  }
  for (const std::string& m : ours) {
    if (recorded.count(m) == 0) extra += m + "\n";
  }
  std::printf("%s: %d recorded method lines compared, %zu of ours\n", ctx.c_str(), compared,
              ours.size());
  EXPECT_EQ(missing, "") << ctx;
  EXPECT_EQ(extra, "") << ctx;
}

TEST(Std, MethodSetsMatchTheApiFiles) {
  compareContext("linux", "amd64", true, false, true, false);
  compareContext("windows", "386", false, false, true, false);
}

// The complete method lists of exported interfaces (own and embedded
// methods) name what the recorded API lists as "type N interface { ... }".
TEST(Std, InterfaceMethodListsMatchTheApiFiles) {
  const std::string ctx = "linux-amd64-cgo";
  Session session;
  Outcome o = checkStd("linux", "amd64", true, {}, &session);
  ASSERT_TRUE(o.errors.empty());
  std::map<std::string, std::set<std::string>> recorded;  // "P N" -> method lists as written
  std::set<std::string> removed;
  for (const auto& entry : std::filesystem::directory_iterator(goroot() + "/api")) {
    bool except = entry.path().filename() == "except.txt";
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      size_t t = line.find(", type ");
      size_t i = line.find(" interface {");
      if (line.rfind("pkg ", 0) != 0 || t == std::string::npos || i == std::string::npos || i < t)
        continue;
      std::string pkg = line.substr(4, t - 4);
      if (size_t paren = pkg.find(" ("); paren != std::string::npos) {
        if (pkg.substr(paren) != " (" + ctx + ")") continue;
        pkg = pkg.substr(0, paren);
      }
      std::string name = line.substr(t + 7, i - t - 7);
      if (name.find(' ') != std::string::npos || name.find('[') != std::string::npos) continue;
      std::string list = line.substr(i + 1);
      if (size_t hash = list.rfind(" #"); hash != std::string::npos) list.resize(hash);
      if (except) {
        removed.insert(pkg + " " + name + " " + list);
      } else {
        recorded[pkg + " " + name].insert(list);
      }
    }
  }
  int compared = 0;
  std::string mismatches;
  for (const auto& [path, pkg] : o.checked) {
    for (Object* obj : pkg->scope->Objects()) {
      auto* tn = As<TypeName>(obj);
      if (tn == nullptr || tn->isAlias || !tn->Exported()) continue;
      auto* iface = As<Interface>(Underlying(tn->type));
      if (iface == nullptr) continue;
      auto it = recorded.find(path + " " + std::string(tn->name));
      if (it == recorded.end()) continue;
      ASSERT_TRUE(iface->IsComplete()) << path << "." << tn->name;
      std::vector<std::string> names;
      bool unexported = false;
      for (Func* m : iface->AllMethods()) {
        unexported = unexported || !m->Exported();
        names.push_back(std::string(m->name));
      }
      if (unexported) continue;  // recorded as "unexported methods" instead
      std::sort(names.begin(), names.end());
      std::string list = "interface {";
      for (size_t k = 0; k < names.size(); ++k) list += (k == 0 ? " " : ", ") + names[k];
      list += names.empty() ? "}" : " }";
      ++compared;
      bool found = it->second.count(list) != 0 && removed.count(it->first + " " + list) == 0;
      if (!found) mismatches += path + "." + std::string(tn->name) + ": ours " + list + "\n";
    }
  }
  std::printf("%s: %d interface method lists compared\n", ctx.c_str(), compared);
  EXPECT_GT(compared, 100);
  EXPECT_EQ(mismatches, "");
}

// The api tool's spelling of types, enough to compare declarations.
class ApiSpelling {
 public:
  explicit ApiSpelling(const Package* current) : current_(current) {}

  void type(std::string& b, Type* t) {
    switch (t->kind) {
      case TypeKind::Slice:
        b += "[]";
        return type(b, Cast<Slice>(t)->elem);
      case TypeKind::Array:
        b += "[" + std::to_string(Cast<Array>(t)->len) + "]";
        return type(b, Cast<Array>(t)->elem);
      case TypeKind::Pointer:
        b += "*";
        return type(b, Cast<Pointer>(t)->elem);
      case TypeKind::Map:
        b += "map[";
        type(b, Cast<Map>(t)->key);
        b += "]";
        return type(b, Cast<Map>(t)->elem);
      case TypeKind::Chan: {
        auto* c = Cast<Chan>(t);
        b += c->dir == ChanDir::SendRecv   ? "chan "
             : c->dir == ChanDir::SendOnly ? "chan<- "
                                           : "<-chan ";
        return type(b, c->elem);
      }
      case TypeKind::Struct:
        b += "struct";
        return;
      case TypeKind::Signature:
        b += "func";
        return signature(b, Cast<Signature>(t));
      case TypeKind::Interface: {
        b += "interface{";
        std::vector<std::string> names;
        for (Func* m : Cast<Interface>(t)->AllMethods()) names.push_back(std::string(m->name));
        std::sort(names.begin(), names.end());
        for (size_t i = 0; i < names.size(); ++i) b += (i == 0 ? " " : ", ") + names[i];
        b += names.empty() ? "}" : " }";
        return;
      }
      case TypeKind::Basic: {
        auto* bt = Cast<Basic>(t);
        switch (bt->basicKind) {
          case BasicKind::UnsafePointer:
            b += "unsafe.Pointer";
            return;
          case BasicKind::UntypedBool:
            b += "ideal-bool";
            return;
          case BasicKind::UntypedInt:
            b += "ideal-int";
            return;
          case BasicKind::UntypedRune:
            b += "ideal-char";
            return;
          case BasicKind::UntypedFloat:
            b += "ideal-float";
            return;
          case BasicKind::UntypedComplex:
            b += "ideal-complex";
            return;
          case BasicKind::UntypedString:
            b += "ideal-string";
            return;
          default:
            b += Typ(bt->basicKind)->name;
            return;  // byte and rune as uint8 and int32
        }
      }
      case TypeKind::Named: {
        auto* n = Cast<Named>(t);
        if (n->obj->pkg != nullptr && n->obj->pkg != current_)
          b += std::string(n->obj->pkg->name) + ".";
        b += n->obj->name;
        return;
      }
      default:
        b += "?";
    }
  }

  void signature(std::string& b, const Signature* sig) {
    params(b, sig->params, sig->variadic);
    size_t n = Len(sig->results);
    if (n == 0) return;
    b += " ";
    if (n == 1) return type(b, sig->results->vars[0]->type);
    params(b, sig->results, false);
  }

 private:
  void params(std::string& b, const Tuple* t, bool variadic) {
    b += "(";
    for (size_t i = 0; i < Len(t); ++i) {
      if (i > 0) b += ", ";
      Type* pt = t->vars[i]->type;
      if (variadic && i + 1 == Len(t)) {
        b += "...";
        pt = Cast<Slice>(pt)->elem;
      }
      type(b, pt);
    }
    b += ")";
  }

  const Package* current_;
};

// Declarations (constants' types, variables, functions, types, exported
// struct fields) have the types the recorded API states.
void compareDeclarations(const Outcome& o, const std::string& ctx) {
  std::set<std::string> recorded, removed, apiPkgs;
  for (const auto& entry : std::filesystem::directory_iterator(goroot() + "/api")) {
    bool except = entry.path().filename() == "except.txt";
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("pkg ", 0) != 0) continue;
      size_t comma = line.find(", ");
      if (comma == std::string::npos) continue;
      std::string pkg = line.substr(4, comma - 4);
      if (size_t paren = pkg.find(" ("); paren != std::string::npos) {
        if (pkg.substr(paren) != " (" + ctx + ")") continue;
        pkg = pkg.substr(0, paren);
      }
      std::string feature = line.substr(comma + 2);
      if (size_t hash = feature.rfind(" #");
          hash != std::string::npos &&
          feature.find_first_not_of("0123456789", hash + 2) == std::string::npos) {
        feature.resize(hash);
      }
      if (feature.find(" = ") != std::string::npos || feature.rfind("method ", 0) == 0) continue;
      if (feature.find('$') != std::string::npos) continue;  // generic declarations
      (except ? removed : recorded).insert(pkg + ", " + feature);
      if (!except) apiPkgs.insert(pkg);
    }
  }
  // The files keep the spelling of declarations from before io/fs existed,
  // when os.FileInfo and os.FileMode were types of their own; they are
  // aliases of fs types now.
  auto norm = [](std::string line) {
    for (const char* name : {"FileInfo", "FileMode"}) {
      std::string from = std::string("fs.") + name, to = std::string("os.") + name;
      for (size_t at = line.find(from); at != std::string::npos;
           at = line.find(from, at + to.size())) {
        line.replace(at, from.size(), to);
      }
    }
    return line;
  };
  std::set<std::string> stated;  // every line ever recorded, removed ones too
  for (const std::string& r : recorded) stated.insert(norm(r));
  for (const std::string& r : removed) stated.insert(norm(r));
  for (const std::string& r : removed) recorded.erase(r);
  std::set<std::string> ours;
  for (const auto& [path, pkg] : o.checked) {
    if (apiPkgs.count(path) == 0) continue;
    ApiSpelling sp(pkg);
    std::string prefix = path + ", ";
    for (Object* obj : pkg->scope->Objects()) {
      if (!obj->Exported()) continue;
      std::string f;
      switch (obj->kind) {
        case ObjectKind::Const:
          f = "const " + std::string(obj->name) + " ";
          sp.type(f, obj->type);
          break;
        case ObjectKind::Var:
          f = "var " + std::string(obj->name) + " ";
          sp.type(f, obj->type);
          break;
        case ObjectKind::Func: {
          auto* sig = Cast<Func>(obj)->Sig();
          if (!sig->typeParams.empty()) continue;
          f = "func " + std::string(obj->name);
          sp.signature(f, sig);
          break;
        }
        case ObjectKind::TypeName: {
          auto* n = As<Named>(obj->type);
          if (n != nullptr && !n->typeParams.empty()) continue;
          if (Cast<TypeName>(obj)->isAlias) continue;  // recorded in a form of their own
          Type* u = Underlying(obj->type);
          std::string name(obj->name);
          if (auto* st = As<Struct>(u)) {
            ours.insert(norm(prefix + "type " + name + " struct"));
            for (Var* fld : st->fields) {
              if (!fld->Exported()) continue;
              std::string line = prefix + "type " + name + " struct, ";
              line += fld->embedded ? "embedded " : std::string(fld->name) + " ";
              sp.type(line, fld->type);
              ours.insert(norm(line));
            }
            continue;
          }
          if (u->kind == TypeKind::Interface) continue;  // compared by the interface test
          f = "type " + name + " ";
          sp.type(f, u);
          break;
        }
        default:
          continue;
      }
      ours.insert(norm(prefix + f));
    }
  }
  std::string missing, extra;
  int compared = 0;
  for (const std::string& m : ours) {
    ++compared;
    if (stated.count(m) == 0) extra += m + "\n";
  }
  for (const std::string& r : recorded) {
    std::string pkg = r.substr(0, r.find(','));
    if (o.checked.count(pkg) == 0) continue;
    bool comparable =
        r.find(", const ") != std::string::npos || r.find(", var ") != std::string::npos ||
        r.find(", func ") != std::string::npos ||
        (r.find(", type ") != std::string::npos && r.find(" interface") == std::string::npos);
    if (comparable && ours.count(norm(r)) == 0) missing += r + "\n";
  }
  std::printf("%s: %d declaration features compared\n", ctx.c_str(), compared);
  EXPECT_GT(compared, 8000) << ctx;
  EXPECT_EQ(extra, "") << ctx;
  EXPECT_EQ(missing, "") << ctx;
}

TEST(Std, DeclarationsMatchTheApiFiles) {
  compareContext("linux", "amd64", true, false, false, true);
  compareContext("windows", "amd64", false, false, false, true);
}

// Every default context of the api tool: values, method sets and
// declarations as recorded.
TEST(Std, AllApiContextsMatchTheApiFiles) {
  for (const build::Target& t : build::DefaultTargets()) {
    compareContext(t.goos.c_str(), t.goarch.c_str(), t.cgo, true, true, true);
  }
}

}  // namespace
}  // namespace go::types
