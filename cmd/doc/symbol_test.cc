// Symbol, method and field documentation on packages parsed from text.
#include <gtest/gtest.h>

#include <cstdio>

#include "cmd/doc/test_util.h"
#include "platform/base/log.h"

namespace doc {
namespace {

go::build::Package located(const std::string& name = "p") {
  go::build::Package b;
  b.dir = "/src/" + name;
  b.name = name;
  b.importPath = name;
  return b;
}

// A package loaded in a run of its own, whose options a test may change.
struct Loaded {
  std::string out;
  std::unique_ptr<Run> run = std::make_unique<Run>();
  std::unique_ptr<Package> pkg;
};

std::unique_ptr<Loaded> load(const std::string& src) {
  auto l = std::make_unique<Loaded>();
  l->pkg = testing::Load(l->out, *l->run, located(), {{"p.go", src}});
  return l;
}

std::string printed(Loaded& l) {
  EXPECT_TRUE(l.pkg->flush().ok());
  return l.out;
}

// The outcome of a lookup that must not fail.
bool found(const base::Result<bool>& r) {
  EXPECT_TRUE(r.ok()) << r.status().message();
  return r.ok() && *r;
}

std::vector<std::string> specNames(const ast::GenDecl* d) {
  std::vector<std::string> names;
  for (const ast::Spec* s : d->specs) {
    if (auto* v = ast::As<ast::ValueSpec>(s)) names.emplace_back(v->names[0]->name);
  }
  return names;
}

TEST(ValueDoc, InjectsTheIotaTypeOnce) {
  auto l = load("package p\n\ntype T int\n\nconst (\n\ta T = iota\n\tB\n\tC\n)\n");
  ASSERT_TRUE(l->pkg);
  go::doc::Value* group = nullptr;
  for (go::doc::Value* v : l->pkg->doc->consts) group = v;
  ASSERT_NE(group, nullptr);
  std::unordered_set<const ast::GenDecl*> seen;
  ASSERT_TRUE(l->pkg->valueDoc(group, seen).ok());
  EXPECT_EQ(specNames(group->decl), (std::vector<std::string>{"B", "C"}));
  auto* b = ast::Cast<ast::ValueSpec>(group->decl->specs[0]);
  auto* c = ast::Cast<ast::ValueSpec>(group->decl->specs[1]);
  auto* typ = ast::As<ast::Ident>(b->type);
  ASSERT_NE(typ, nullptr);
  EXPECT_EQ(typ->name, "T");
  EXPECT_EQ(typ->namePos, ast::NodeEnd(b) - 1);
  EXPECT_EQ(c->type, nullptr);
  EXPECT_TRUE(seen.count(group->decl));
  EXPECT_EQ(printed(*l), "package p // import \"p\"\n\nconst (\n\tB T\n\tC\n)\n");
  // Printed once per set.
  ASSERT_TRUE(l->pkg->valueDoc(group, seen).ok());
  EXPECT_EQ(printed(*l), "package p // import \"p\"\n\nconst (\n\tB T\n\tC\n)\n");
}

TEST(ValueDoc, NothingExportedPrintsNothing) {
  auto l = load("package p\n\nvar (\n\ta = 1\n\tb = 2\n)\n");
  ASSERT_TRUE(l->pkg);
  std::unordered_set<const ast::GenDecl*> seen;
  ASSERT_TRUE(l->pkg->valueDoc(l->pkg->doc->vars[0], seen).ok());
  EXPECT_EQ(printed(*l), "");
  EXPECT_TRUE(seen.empty());
}

// The names (or type text) of the fields of a trimmed list, the marker as "#".
std::string fieldsOf(Package& p, const ast::FieldList* list) {
  std::string s;
  for (const ast::Field* f : list->list) {
    if (!s.empty()) s += " ";
    auto* id = ast::As<ast::Ident>(f->type);
    if (f->names.empty() && id != nullptr && id->name.empty()) {
      s += "#" + std::string(f->comment->list[0]->text);
      continue;
    }
    if (!f->names.empty()) {
      s += std::string(f->names[0]->name);
    } else {
      s += p.oneLineNode(f->type);
    }
  }
  return s;
}

TEST(TrimUnexportedFields, StructsAndInterfaces) {
  auto l = load(
      "package p\n\nimport \"io\"\n\n"
      "type S struct {\n\tA int\n\tb int\n\t*C\n\t*d\n\tio.Reader\n\tio.lower\n\tE\n\tf, G "
      "int\n}\n\n"
      "type I interface {\n\tM()\n\tm()\n\terror\n\tReader\n\treader\n\tio.Writer\n}\n\n"
      "type K struct {\n\tA int\n}\n\n"
      "type C int\ntype d int\ntype E int\ntype Reader interface{}\ntype reader interface{}\n");
  ASSERT_TRUE(l->pkg);
  Package& p = *l->pkg;
  auto spec = [&](std::string_view name) {
    for (go::doc::Type* t : p.doc->types) {
      if (t->name == name) return p.findTypeSpec(t->decl, name);
    }
    return static_cast<ast::TypeSpec*>(nullptr);
  };
  auto* s = ast::Cast<ast::StructType>(spec("S")->type);
  ast::FieldList* before = s->fields;
  p.trimUnexportedElems(spec("S"));
  EXPECT_EQ(fieldsOf(p, s->fields), "A *C io.Reader E #// Has unexported fields.\n");
  EXPECT_NE(s->fields, before);
  EXPECT_EQ(s->fields->opening, before->opening);
  EXPECT_EQ(s->fields->closing, before->closing);
  const ast::Field* marker = s->fields->list.back();
  EXPECT_EQ(ast::Cast<ast::Ident>(marker->type)->namePos, before->closing - 1);

  auto* i = ast::Cast<ast::InterfaceType>(spec("I")->type);
  p.trimUnexportedElems(spec("I"));
  EXPECT_EQ(fieldsOf(p, i->methods), "M error Reader io.Writer #// Has unexported methods.\n");

  // Nothing to hide: the very same list.
  auto* k = ast::Cast<ast::StructType>(spec("K")->type);
  ast::FieldList* kBefore = k->fields;
  p.trimUnexportedElems(spec("K"));
  EXPECT_EQ(k->fields, kBefore);
}

TEST(TrimUnexportedFields, NotUnderUOrSrc) {
  for (int flag = 0; flag < 2; flag++) {
    auto l = load("package p\n\ntype S struct {\n\tA int\n\tb int\n}\n");
    ASSERT_TRUE(l->pkg);
    (flag == 0 ? l->run->opts.unexported : l->run->opts.showSrc) = true;
    auto* sp = l->pkg->findTypeSpec(l->pkg->doc->types[0]->decl, "S");
    ast::FieldList* before = ast::Cast<ast::StructType>(sp->type)->fields;
    l->pkg->trimUnexportedElems(sp);
    EXPECT_EQ(ast::Cast<ast::StructType>(sp->type)->fields, before);
  }
}

TEST(TrimUnexportedFields, PackageDeclaresError) {
  // Here error names the package's own unexported type, so it is hidden.
  auto l = load("package p\n\ntype error interface{}\n\ntype I interface {\n\terror\n\tM()\n}\n");
  ASSERT_TRUE(l->pkg);
  ast::TypeSpec* sp = nullptr;
  for (go::doc::Type* t : l->pkg->doc->types) {
    if (t->name == "I") sp = l->pkg->findTypeSpec(t->decl, "I");
  }
  ASSERT_NE(sp, nullptr);
  l->pkg->trimUnexportedElems(sp);
  EXPECT_EQ(fieldsOf(*l->pkg, ast::Cast<ast::InterfaceType>(sp->type)->methods),
            "M #// Has unexported methods.\n");
}

TEST(TrimUnexportedFields, UnexpectedEmbeddedFormIsLoggedAndKept) {
  auto l = load("package p\n\ntype C interface {\n\t~int | ~string\n\tm()\n}\n");
  ASSERT_TRUE(l->pkg);
  ast::TypeSpec* sp = l->pkg->findTypeSpec(l->pkg->doc->types[0]->decl, "C");
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  std::string prefix = base::StdLog().Prefix();
  int flags = base::StdLog().Flags();
  base::StdLog().SetOutput(log);
  base::StdLog().SetPrefix("doc: ");
  base::StdLog().SetFlags(0);
  l->pkg->trimUnexportedElems(sp);
  base::StdLog().SetOutput(stderr);
  base::StdLog().SetPrefix(prefix);
  base::StdLog().SetFlags(flags);
  std::rewind(log);
  char line[200] = {};
  ASSERT_NE(std::fgets(line, sizeof line, log), nullptr);
  std::fclose(log);
  EXPECT_STREQ(line, "doc: invalid program: unexpected type for embedded field\n");
  EXPECT_EQ(fieldsOf(*l->pkg, ast::Cast<ast::InterfaceType>(sp->type)->methods),
            "~int | ~string #// Has unexported methods.\n");
}

TEST(PrintMethodDoc, InterfaceMethodWithComments) {
  auto l = load(
      "package p\n\n// I is an interface.\ntype I interface {\n\t// M does things.\n\t// "
      "More.\n\tM(x int) error // the line\n"
      "\tN()\n}\n");
  ASSERT_TRUE(l->pkg);
  EXPECT_TRUE(found(l->pkg->methodDoc("I", "m")));
  EXPECT_EQ(printed(*l),
            "package p // import \"p\"\n\n// M does things.\n// More.\nfunc M(x int) error  // the "
            "line\n");
}

TEST(PrintMethodDoc, NotATypeIsAPackageError) {
  auto l = load("package p\n\nfunc F() {}\n");
  ASSERT_TRUE(l->pkg);
  for (const base::Result<bool>& r : {l->pkg->methodDoc("F", "x"), l->pkg->fieldDoc("F", "x")}) {
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.status().message(), "symbol F is not a type in package p installed in \"p\"");
    EXPECT_NE(r.status().code(), kFatal);
  }
  EXPECT_FALSE(found(l->pkg->methodDoc("", "x")));
  EXPECT_EQ(printed(*l), "");
}

TEST(PrintFieldDoc, OutlineWithElision) {
  auto l = load(
      "package p\n\ntype S struct {\n\t// A is documented.\n\tA, B int // line\n\tC "
      "map[string]int\n}\n\n"
      "type U struct {\n\tC int\n}\n");
  ASSERT_TRUE(l->pkg);
  EXPECT_TRUE(found(l->pkg->fieldDoc("S", "a")));
  EXPECT_EQ(printed(*l),
            "package p // import \"p\"\n\ntype S struct {\n    // A is documented.\n    A int  // "
            "line\n\n"
            "    // ... other fields elided ...\n}\n");
  auto m =
      load("package p\n\ntype S struct {\n\tC map[string]int\n}\n\ntype U struct {\n\tC int\n}\n");
  ASSERT_TRUE(m->pkg);
  // Every name matches: no elision line.
  EXPECT_TRUE(found(m->pkg->fieldDoc("S", "C")));
  EXPECT_EQ(printed(*m), "package p // import \"p\"\n\ntype S struct {\n    C map[string]int\n}\n");
  EXPECT_FALSE(found(m->pkg->fieldDoc("S", "Nope")));
  EXPECT_FALSE(found(m->pkg->fieldDoc("", "C")));
}

TEST(SymbolDoc, MatchingAndOncePerGroup) {
  auto l = load("package p\n\n// Reader reads.\ntype Reader int\n\nfunc reader() {}\n");
  ASSERT_TRUE(l->pkg);
  EXPECT_EQ(l->pkg->findTypes("reader").size(), 1u);
  EXPECT_TRUE(l->pkg->findFuncs("reader").empty());
  l->run->opts.unexported = true;
  EXPECT_EQ(l->pkg->findFuncs("reader").size(), 1u);
  EXPECT_TRUE(l->pkg->findFuncs("Reader").empty());

  auto c = load("package p\n\nconst (\n\tc = 1\n\tC = 2\n)\n");
  ASSERT_TRUE(c->pkg);
  c->run->opts.unexported = true;
  EXPECT_EQ(c->pkg->findValues("c", c->pkg->doc->consts).size(), 2u);
  EXPECT_TRUE(found(c->pkg->symbolDoc("c")));
  EXPECT_EQ(printed(*c), "package p // import \"p\"\n\nconst (\n\tc = 1\n\tC = 2\n)\n");
}

TEST(SymbolDoc, FallsBackToMethodsOfAllTypes) {
  auto l = load(
      "package p\n\ntype A int\ntype B int\n\n// Close closes A.\nfunc (A) Close() error { return "
      "nil }\n\n"
      "func (*B) Close() error { return nil }\n\ntype I interface{ Close() error }\n");
  ASSERT_TRUE(l->pkg);
  EXPECT_TRUE(found(l->pkg->symbolDoc("Close")));
  EXPECT_EQ(printed(*l),
            "package p // import \"p\"\n\nfunc (A) Close() error\n    Close closes A.\n\nfunc (*B) "
            "Close() error\n");
  EXPECT_FALSE(found(l->pkg->symbolDoc("Nothing")));
}

}  // namespace
}  // namespace doc
