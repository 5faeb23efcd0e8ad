// Building and ranking the identifier index.
#include "cmd/docsite/search.h"

#include <algorithm>
#include <atomic>

#include "cmd/docsite/html.h"
#include "cmd/docsite/links.h"
#include "platform/base/path.h"

namespace docsite {

namespace {

std::string lowerASCII(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string oneLine(std::string_view text) {
  size_t nl = text.find('\n');
  if (nl == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, nl)) + " …";
}

void add(std::vector<SearchEntry>& out, std::string name, std::string label,
         const std::string& importPath, std::string anchor, std::string decl) {
  SearchEntry e;
  e.lower = lowerASCII(name);
  e.hit =
      SearchHit{std::move(name), std::move(label), importPath, std::move(anchor), std::move(decl)};
  out.push_back(std::move(e));
}

void jsonString(std::string& out, std::string_view s) {
  static const char hex[] = "0123456789abcdef";
  out.push_back('"');
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
      out += "\\u00";
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else {
      out.push_back(ch);
    }
  }
  out.push_back('"');
}

}  // namespace

std::vector<SearchEntry> PackageEntries(LoadedPackage& p) {
  std::vector<SearchEntry> out;
  const go::doc::Package& d = *p.doc;
  std::string pkgName = p.build.name;
  add(out, base::path::Base(p.importPath), p.importPath, p.importPath, "",
      (pkgName == "main" ? "command " : "package ") + pkgName);
  std::unordered_set<const go::ast::GenDecl*> printed;
  auto values = [&](const std::vector<go::doc::Value*>& list, std::string_view kind) {
    for (go::doc::Value* v : list) {
      auto text = ValueDeclText(p, v, printed);
      std::string decl = text.ok() ? oneLine(text.value()) : std::string(kind);
      for (const auto& n : v->names) {
        if (!IsExported(n)) continue;
        add(out, n, pkgName + "." + n, p.importPath, n, decl);
      }
    }
  };
  auto funcs = [&](const std::vector<go::doc::Func*>& list, const std::string& type) {
    for (go::doc::Func* f : list) {
      if (!IsExported(f->name)) continue;
      auto text = FuncDeclText(p, f);
      std::string decl = text.ok() ? oneLine(text.value()) : "func " + f->name;
      std::string anchor = type.empty() || f->recv.empty() ? f->name : type + "." + f->name;
      std::string label = pkgName + "." + (f->recv.empty() ? "" : type + ".") + f->name;
      add(out, f->name, label, p.importPath, anchor, decl);
    }
  };
  for (go::doc::Value* v : d.consts) {
    if (p.typedValue.count(v)) continue;
    values({v}, "const");
  }
  for (go::doc::Value* v : d.vars) {
    if (p.typedValue.count(v)) continue;
    values({v}, "var");
  }
  std::vector<go::doc::Func*> plain;
  for (go::doc::Func* f : d.funcs)
    if (!p.constructor.count(f)) plain.push_back(f);
  funcs(plain, "");
  for (go::doc::Type* t : d.types) {
    if (!IsExported(t->name)) continue;
    auto text = TypeDeclText(p, t);
    add(out, t->name, pkgName + "." + t->name, p.importPath, t->name,
        text.ok() ? oneLine(text.value()) : "type " + t->name);
    // Fields of a struct type: found under the type.
    if (t->decl != nullptr) {
      for (go::ast::Spec* s : t->decl->specs) {
        auto* ts = go::ast::As<go::ast::TypeSpec>(s);
        auto* st = ts ? go::ast::As<go::ast::StructType>(ts->type) : nullptr;
        if (st == nullptr || st->fields == nullptr) continue;
        for (go::ast::Field* field : st->fields->list) {
          for (go::ast::Ident* id : field->names) {
            if (!IsExported(id->name)) continue;
            std::string n(id->name);
            add(out, n, pkgName + "." + t->name + "." + n, p.importPath, t->name,
                "field " + n + " of struct " + t->name);
          }
        }
      }
    }
    values(t->consts, "const");
    values(t->vars, "var");
    funcs(t->funcs, "");
    funcs(t->methods, t->name);
  }
  return out;
}

std::vector<SearchHit> Rank(const std::vector<const std::vector<SearchEntry>*>& lists,
                            std::string_view q, size_t limit) {
  std::string lq = lowerASCII(q);
  std::vector<SearchHit> ranked[3];
  if (lq.empty()) return {};
  for (const auto* list : lists) {
    for (const SearchEntry& e : *list) {
      int rank;
      if (e.lower == lq) {
        rank = 0;
      } else if (e.lower.compare(0, lq.size(), lq) == 0) {
        rank = 1;
      } else if (e.lower.find(lq) != std::string::npos) {
        rank = 2;
      } else {
        continue;
      }
      if (ranked[rank].size() < limit) ranked[rank].push_back(e.hit);
    }
  }
  std::vector<SearchHit> out;
  for (auto& r : ranked) {
    for (auto& h : r) {
      if (out.size() >= limit) return out;
      out.push_back(std::move(h));
    }
  }
  return out;
}

SearchIndex::SearchIndex(Catalog& catalog, go::build::Context ctx, int threads,
                         std::chrono::milliseconds refreshAfter)
    : catalog_(catalog),
      ctx_(std::move(ctx)),
      threads_(std::max(1, threads)),
      refreshAfter_(refreshAfter) {
  roots_.resize(catalog_.Roots().roots.size());
}

SearchIndex::~SearchIndex() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& t : builders_) t.join();
}

void SearchIndex::start() {
  // REQUIRES: mu_ held.
  if (started_) return;
  started_ = true;
  for (size_t i = 0; i < roots_.size(); i++) builders_.emplace_back([this, i] { builderLoop(i); });
}

void SearchIndex::builderLoop(size_t root) {
  // The entries of each package directory with the signature they were
  // read at; only this thread touches them.
  std::map<std::string, std::pair<std::string, Entries>> byDir;
  while (true) {
    rebuild(root, byDir);
    std::unique_lock<std::mutex> lock(mu_);
    wake_.wait(lock, [&] { return stop_ || roots_[root].refreshWanted; });
    if (stop_) return;
    roots_[root].refreshWanted = false;
  }
}

void SearchIndex::rebuild(size_t root,
                          std::map<std::string, std::pair<std::string, Entries>>& byDir) {
  std::vector<PackageEntry> pkgs = catalog_.ListRoot(root, threads_);
  std::vector<std::string> sigs(pkgs.size());
  std::vector<Entries> per(pkgs.size());
  std::vector<char> reused(pkgs.size(), 0);
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < pkgs.size(); i = next++) {
      sigs[i] = DirSignature(pkgs[i].dir);
      auto it = byDir.find(pkgs[i].dir);
      if (it != byDir.end() && it->second.first == sigs[i]) {
        reused[i] = 1;  // read-only use of byDir while the workers run
        continue;
      }
      if (!pkgs[i].error.empty()) continue;
      auto loaded = LoadPackage(ctx_, pkgs[i].dir, pkgs[i].importPath);
      if (!loaded.ok()) continue;
      per[i] = PackageEntries(*loaded.value());
    }
  };
  std::vector<std::thread> pool;
  int n = std::max(1, std::min<int>(threads_, static_cast<int>(pkgs.size())));
  for (int t = 1; t < n; t++) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  std::map<std::string, std::pair<std::string, Entries>> fresh;
  auto all = std::make_shared<Entries>();
  for (size_t i = 0; i < pkgs.size(); i++) {
    Entries e = reused[i] ? std::move(byDir[pkgs[i].dir].second) : std::move(per[i]);
    all->insert(all->end(), e.begin(), e.end());
    fresh[pkgs[i].dir] = {sigs[i], std::move(e)};
  }
  byDir = std::move(fresh);
  std::lock_guard<std::mutex> lock(mu_);
  roots_[root].ready = std::move(all);
  roots_[root].builtAt = std::chrono::steady_clock::now();
  done_.notify_all();
}

std::vector<SearchHit> SearchIndex::Query(std::string_view q, size_t limit,
                                          std::chrono::milliseconds wait, bool* complete) {
  std::vector<std::shared_ptr<const Entries>> held;
  {
    std::unique_lock<std::mutex> lock(mu_);
    start();
    auto allReady = [&] {
      for (const auto& r : roots_)
        if (!r.ready) return false;
      return true;
    };
    done_.wait_for(lock, wait, allReady);
    *complete = allReady();
    auto now = std::chrono::steady_clock::now();
    bool refresh = false;
    for (auto& r : roots_) {
      if (!r.ready) continue;
      held.push_back(r.ready);
      if (now - r.builtAt >= refreshAfter_ && !r.refreshWanted) {
        r.refreshWanted = true;
        refresh = true;
      }
    }
    if (refresh) wake_.notify_all();
  }
  // The held lists are never changed: ranking goes on unlocked.
  std::vector<const Entries*> lists;
  for (const auto& h : held) lists.push_back(h.get());
  return Rank(lists, q, limit);
}

std::vector<SearchEntry> SearchIndex::All() {
  std::unique_lock<std::mutex> lock(mu_);
  start();
  done_.wait(lock, [&] {
    for (const auto& r : roots_)
      if (!r.ready) return false;
    return true;
  });
  std::vector<SearchEntry> out;
  for (const auto& r : roots_) out.insert(out.end(), r.ready->begin(), r.ready->end());
  return out;
}

std::string StaticIndexScript(const std::vector<SearchEntry>& entries,
                              const std::function<bool(std::string_view)>& hasPackage) {
  std::string out = "var DOCSITE_INDEX = [\n";
  for (const SearchEntry& e : entries) {
    if (hasPackage && !hasPackage(e.hit.importPath)) continue;
    std::string link = EscapePath(StaticPkgPath(e.hit.importPath));
    if (!e.hit.anchor.empty()) link += "#" + EscapePath(e.hit.anchor);
    out += "[";
    jsonString(out, e.hit.name);
    out += ",";
    jsonString(out, e.hit.label);
    out += ",";
    jsonString(out, link);
    out += ",";
    jsonString(out, e.hit.decl);
    out += "],\n";
  }
  out += "];\n";
  return out;
}

}  // namespace docsite
