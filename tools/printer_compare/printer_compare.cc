// printer_compare: formats Go files with the printer and compares the result
// with an expected file (development aid, not a test).
//
//   printer_compare [-o] LIST
//   printer_compare -bench N LIST   (best time of N rounds of parse+format)
//   printer_compare -nodes FILE     (each declaration printed bare and with the
//                                    file's comments, as printerpeer nodes does)
//   printer_compare -edits FILE     (the trimmed trees of printerpeer edits)
// LIST holds lines "SOURCE EXPECTED" (EXPECTED may equal SOURCE for round
// trips). Prints the files that differ and a count; -o writes our output for
// each differing file to /tmp/printer_compare/<n>.go.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/file.h"
#include "platform/go/ast/walk.h"
#include "platform/go/parser/parser.h"
#include "platform/go/printer/printer.h"

static int bench(int rounds, const char* listFile) {
  std::ifstream list(listFile);
  std::vector<std::string> names, srcs;
  std::string line;
  size_t total = 0;
  while (std::getline(list, line)) {
    std::istringstream ls(line);
    std::string src;
    ls >> src;
    if (src.empty()) continue;
    std::ifstream in(src, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    names.push_back(src);
    srcs.push_back(ss.str());
    total += srcs.back().size();
  }
  double best = 1e9;
  std::string out;
  for (int r = 0; r < rounds; ++r) {
    auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < srcs.size(); ++i) {
      go::token::FileSet fset;
      go::ast::Arena arena;
      auto f = go::parser::ParseFile(fset, arena, names[i], srcs[i], go::parser::ParseComments);
      if (!f.ok()) continue;
      out.clear();
      (void)go::printer::FormatFile(out, fset, *f, arena);
    }
    double d = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (d < best) best = d;
  }
  std::printf("files %zu bytes %zu best %.3fs\n", srcs.size(), total, best);
  return 0;
}

// Prints "=== what", then node as Fprint prints it (and its error).
template <typename N>
static void showNode(const go::token::FileSet& fset, const std::string& what, const N& node) {
  std::string out;
  base::Status st = go::printer::Fprint(out, fset, node);
  std::printf("=== %s\n%s\n", what.c_str(), out.c_str());
  if (!st.ok()) std::printf("error: %s\n", st.message().c_str());
}

static int nodes(const char* name) {
  go::token::FileSet fset;
  go::ast::Arena arena;
  auto f = go::parser::ParseFileFromDisk(fset, arena, name, go::parser::ParseComments);
  if (!f.ok()) {
    std::fprintf(stderr, "%s\n", f.status().message().c_str());
    return 1;
  }
  auto show = [&](const std::string& what, auto&& n) { showNode(fset, what, n); };
  go::ast::File* file = *f;
  for (size_t i = 0; i < file->decls.size(); ++i) {
    go::ast::Decl* d = file->decls[i];
    std::string di = "decl " + std::to_string(i);
    show(di + " bare", static_cast<const go::ast::Node*>(d));
    show(di + " commented", go::printer::CommentedNode{d, file->comments});
    if (auto* g = go::ast::As<go::ast::GenDecl>(d)) {
      for (size_t j = 0; j < g->specs.size(); ++j) {
        std::string sj = di + " spec " + std::to_string(j);
        show(sj + " bare", static_cast<const go::ast::Node*>(g->specs[j]));
      }
    }
  }
  return 0;
}

static int edits(const char* name) {
  namespace ast = go::ast;
  go::token::FileSet fset;
  ast::Arena arena;
  auto f = go::parser::ParseFileFromDisk(fset, arena, name, go::parser::ParseComments);
  if (!f.ok()) {
    std::fprintf(stderr, "%s\n", f.status().message().c_str());
    return 1;
  }
  auto show = [&](const std::string& what, auto&& n) { showNode(fset, what, n); };
  ast::File* file = *f;
  for (size_t i = 0; i < file->decls.size(); ++i) {
    ast::Decl* d = file->decls[i];
    if (auto* fd = ast::As<ast::FuncDecl>(d)) fd->body = nullptr;
    if (auto* g = ast::As<ast::GenDecl>(d)) {
      if (g->tok == go::token::Token::Const || g->tok == go::token::Token::Var) {
        std::vector<ast::Spec*> kept;
        for (ast::Spec* s : g->specs) {
          auto* v = ast::Cast<ast::ValueSpec>(s);
          if (ast::IsExported(v->names[0]->name)) kept.push_back(v);
          if (v->type == nullptr && !v->values.empty()) {
            auto* id = arena.Make<ast::Ident>();
            id->kind = ast::Kind::Ident;
            id->name = "Weekday";
            id->namePos = ast::NodeEnd(v) - 1;
            v->type = id;
          }
        }
        if (!kept.empty()) g->specs = arena.CopyArray<ast::Spec*>(kept);
      }
      if (g->tok == go::token::Token::Type) {
        for (ast::Spec* s : g->specs) {
          auto* ts = ast::Cast<ast::TypeSpec>(s);
          ast::FieldList** fields = nullptr;
          std::string what = "fields";
          if (auto* st = ast::As<ast::StructType>(ts->type)) {
            fields = &st->fields;
          } else if (auto* it = ast::As<ast::InterfaceType>(ts->type)) {
            fields = &it->methods;
            what = "methods";
          } else {
            continue;
          }
          std::vector<ast::Field*> list;
          bool trimmed = false;
          for (ast::Field* fl : (*fields)->list) {
            if (!fl->names.empty() && !ast::IsExported(fl->names[0]->name)) {
              trimmed = true;
              continue;
            }
            list.push_back(fl);
          }
          if (!trimmed) continue;
          auto* id = arena.Make<ast::Ident>();
          id->kind = ast::Kind::Ident;
          id->namePos = (*fields)->closing - 1;
          auto* c = arena.Make<ast::Comment>();
          c->kind = ast::Kind::Comment;
          c->slash = i % 2 == 1 ? (*fields)->closing - 1 : go::token::NoPos;
          c->text = arena.CopyString("// Has unexported " + what + ".\n");
          auto* g2 = arena.Make<ast::CommentGroup>();
          g2->kind = ast::Kind::CommentGroup;
          ast::Comment* cl[] = {c};
          g2->list = arena.CopyArray<ast::Comment*>(cl);
          auto* marker = arena.Make<ast::Field>();
          marker->kind = ast::Kind::Field;
          marker->type = id;
          marker->comment = g2;
          list.push_back(marker);
          auto* fl = arena.Make<ast::FieldList>();
          fl->kind = ast::Kind::FieldList;
          fl->opening = (*fields)->opening;
          fl->closing = (*fields)->closing;
          fl->list = arena.CopyArray<ast::Field*>(list);
          *fields = fl;
        }
      }
    }
    std::string di = "decl " + std::to_string(i);
    show(di + " bare", static_cast<const ast::Node*>(d));
    show(di + " commented", go::printer::CommentedNode{d, file->comments});
  }
  return 0;
}

// Prints every node of the file bare; reports failures (robustness check).
static int everyNode(const char* name) {
  go::token::FileSet fset;
  go::ast::Arena arena;
  auto f = go::parser::ParseFileFromDisk(fset, arena, name, go::parser::ParseComments);
  if (!f.ok()) return 1;
  int n = 0, bad = 0;
  go::ast::Inspect(*f, [&](go::ast::Node* node) {
    if (node == nullptr) return true;
    std::string out;
    base::Status st = go::printer::Fprint(out, fset, node);
    if (!st.ok()) {
      ++bad;
      std::printf("%s: %s\n", std::string(go::ast::KindName(node->kind)).c_str(),
                  st.message().c_str());
    }
    ++n;
    return true;
  });
  std::printf("%d nodes, %d failed\n", n, bad);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "-every") return everyNode(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "-edits") return edits(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "-nodes") return nodes(argv[2]);
  bool dump = false;
  int a = 1;
  if (argc == 4 && std::string(argv[1]) == "-bench") return bench(std::atoi(argv[2]), argv[3]);
  if (a < argc && std::string(argv[a]) == "-o") {
    dump = true;
    ++a;
  }
  if (a >= argc) {
    std::fprintf(stderr, "usage: printer_compare [-o] LIST\n");
    return 2;
  }
  std::ifstream list(argv[a]);
  std::string line;
  int total = 0, diff = 0, failed = 0;
  while (std::getline(list, line)) {
    std::istringstream ls(line);
    std::string src, want;
    ls >> src >> want;
    if (src.empty()) continue;
    if (want.empty()) want = src;
    ++total;
    go::token::FileSet fset;
    go::ast::Arena arena;
    auto f = go::parser::ParseFileFromDisk(fset, arena, src, go::parser::ParseComments);
    if (!f.ok()) {
      std::printf("PARSE %s: %s\n", src.c_str(), f.status().message().c_str());
      ++failed;
      continue;
    }
    std::string out;
    base::Status st = go::printer::FormatFile(out, fset, *f, arena);
    std::ifstream w(want, std::ios::binary);
    std::stringstream ws;
    ws << w.rdbuf();
    if (!st.ok()) std::printf("ERROR %s: %s\n", src.c_str(), st.message().c_str());
    if (out != ws.str()) {
      ++diff;
      std::printf("DIFF %s\n", src.c_str());
      if (dump) {
        std::string name = "/tmp/printer_compare/" + std::to_string(diff) + ".go";
        std::ofstream o(name, std::ios::binary);
        o << out;
        std::printf("  -> %s\n", name.c_str());
      }
    }
  }
  std::printf("%d files, %d differ, %d unparsed\n", total, diff, failed);
  return 0;
}
