// The stylesheet and the script, written here so the program is one file.
#include "cmd/docsite/assets.h"

namespace docsite {

namespace {

constexpr std::string_view styleCSS = R"CSS(:root {
  color-scheme: light dark;
  --bg: #fdfdfc; --fg: #1d1f21; --muted: #5b6168; --rule: #dcdfe3;
  --link: #0b5cad; --code-bg: #f2f4f6; --accent: #00758f; --warn: #9a3b00; --warn-bg: #fff1e0;
}
@media (prefers-color-scheme: dark) {
  :root {
    --bg: #15181b; --fg: #e2e4e7; --muted: #9aa1a9; --rule: #30363d;
    --link: #7cb7ff; --code-bg: #1f2428; --accent: #5fc4d8; --warn: #ffb070; --warn-bg: #3a2614;
  }
}
* { box-sizing: border-box; }
[id] { scroll-margin-top: 4.5rem; }
pre { tab-size: 4; }
html { -webkit-text-size-adjust: 100%; }
body { margin: 0; background: var(--bg); color: var(--fg);
  font: 16px/1.55 system-ui, -apple-system, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif; }
a { color: var(--link); text-decoration: none; }
a:hover, a:focus { text-decoration: underline; }
header.top { display: flex; flex-wrap: wrap; gap: .5rem 1rem; align-items: center;
  padding: .6rem 1rem; border-bottom: 1px solid var(--rule); position: sticky; top: 0; background: var(--bg); z-index: 1; }
header.top .home { font-weight: 700; color: var(--accent); }
form.search { display: flex; flex: 1 1 16rem; gap: .4rem; max-width: 32rem; margin-left: auto; }
form.search input { flex: 1; min-width: 0; font: inherit; padding: .3rem .5rem; border: 1px solid var(--rule);
  border-radius: 4px; background: var(--code-bg); color: var(--fg); }
button, select { font: inherit; padding: .25rem .6rem; border: 1px solid var(--rule); border-radius: 4px;
  background: var(--code-bg); color: var(--fg); }
main { max-width: 60rem; margin: 0 auto; padding: 1rem; }
h1 { font-size: 1.7rem; margin: .5rem 0; }
h2 { font-size: 1.35rem; margin-top: 2.2rem; border-bottom: 1px solid var(--rule); padding-bottom: .2rem; }
h3 { font-size: 1.12rem; margin-top: 1.8rem; }
h4 { font-size: 1rem; margin-top: 1.4rem; }
h2 a.anchor, h3 a.anchor, h4 a.anchor { color: inherit; }
a.src { font-size: .8rem; font-weight: 400; margin-left: .5rem; }
code, pre { font-family: ui-monospace, "SFMono-Regular", Menlo, Consolas, "DejaVu Sans Mono", monospace; font-size: .9rem; }
pre { background: var(--code-bg); padding: .7rem .9rem; border-radius: 4px; overflow-x: auto; line-height: 1.4; }
p.import code { background: var(--code-bg); padding: .2rem .4rem; border-radius: 4px; }
.synopsis { color: var(--muted); }
.ctx { color: var(--muted); font-size: .9rem; }
.ctx form { display: inline; }
.deprecated { color: var(--warn); background: var(--warn-bg); font-size: .75rem; font-weight: 600;
  border-radius: 3px; padding: 0 .35rem; margin-left: .4rem; vertical-align: middle; }
p.deprecated-note { border-left: 3px solid var(--warn); padding-left: .6rem; }
.error { color: var(--warn); background: var(--warn-bg); padding: .6rem .8rem; border-radius: 4px; white-space: pre-wrap; }
table.pkgs { border-collapse: collapse; width: 100%; }
table.pkgs td { padding: .25rem .6rem .25rem 0; vertical-align: top; border-bottom: 1px solid var(--rule); }
table.pkgs td.path { white-space: nowrap; }
table.pkgs tr.group th { text-align: left; padding: .5rem 0 .2rem; font-weight: 600; color: var(--muted);
  border-bottom: 1px solid var(--rule); }
table.pkgs tr.member td.path { padding-left: 1.2rem; }
.cmd { font-size: .72rem; color: var(--accent); border: 1px solid var(--accent); border-radius: 3px; padding: 0 .3rem; margin-left: .3rem; }
ul.index { list-style: none; padding-left: 0; }
ul.index ul { list-style: none; padding-left: 1.4rem; }
ul.index li { margin: .1rem 0; }
details.example { margin: .8rem 0; border: 1px solid var(--rule); border-radius: 4px; padding: .3rem .7rem; }
details.example summary { cursor: pointer; font-weight: 600; }
pre.output { border-left: 3px solid var(--accent); }
pre.src { padding: .5rem 0; }
pre.src .line { display: block; padding-right: .9rem; }
pre.src .t { display: inline-block; }
pre.src .line:target { background: rgba(255, 200, 0, .25); }
pre.src a.ln { display: inline-block; width: 4.5em; padding-right: 1em; text-align: right; color: var(--muted); user-select: none; }
ol.results { padding-left: 1.2rem; }
ol.results li { margin: .5rem 0; }
ol.results code { display: block; color: var(--muted); white-space: pre-wrap; overflow-wrap: anywhere; }
@media (max-width: 40rem) {
  body { font-size: 15px; }
  main { padding: .6rem; }
  table.pkgs td.path { white-space: normal; overflow-wrap: anywhere; }
  pre.src a.ln { width: 3em; padding-right: .5em; }
}
)CSS";

// Progressive: every page works without it. "/" focuses the search box; on
// the static search page it runs the search over the exported index.
constexpr std::string_view siteJS = R"JS((function () {
  "use strict";
  document.addEventListener("keydown", function (e) {
    if (e.key !== "/" || e.ctrlKey || e.metaKey || e.altKey) return;
    var t = e.target && e.target.tagName;
    if (t === "INPUT" || t === "TEXTAREA" || t === "SELECT") return;
    var box = document.querySelector("form.search input[name=q]");
    if (box) { e.preventDefault(); box.focus(); box.select(); }
  });
  var out = document.getElementById("static-results");
  if (!out || typeof DOCSITE_INDEX === "undefined") return;
  var q = (new URLSearchParams(location.search).get("q") || "").trim();
  var box = document.querySelector("form.search input[name=q]");
  if (box) box.value = q;
  if (!q) return;
  var lq = q.toLowerCase(), ranked = [[], [], []];
  DOCSITE_INDEX.forEach(function (e) {
    var n = e[0].toLowerCase();
    if (n === lq) ranked[0].push(e);
    else if (n.indexOf(lq) === 0) ranked[1].push(e);
    else if (n.indexOf(lq) >= 0) ranked[2].push(e);
  });
  var all = ranked[0].concat(ranked[1], ranked[2]).slice(0, 200);
  var root = out.getAttribute("data-root") || "";
  var h = document.createElement("p");
  h.textContent = all.length ? all.length + " results for " + q : "No results for " + q;
  out.appendChild(h);
  var ol = document.createElement("ol");
  ol.className = "results";
  all.forEach(function (e) {
    var li = document.createElement("li"), a = document.createElement("a");
    a.href = root + e[2];
    a.textContent = e[1];
    var c = document.createElement("code");
    c.textContent = e[3];
    li.appendChild(a);
    li.appendChild(c);
    ol.appendChild(li);
  });
  out.appendChild(ol);
})();
)JS";

constexpr Asset assets[] = {
    {"style.css", "text/css; charset=utf-8", styleCSS},
    {"site.js", "text/javascript; charset=utf-8", siteJS},
};

}  // namespace

const Asset* FindAsset(std::string_view name) {
  for (const Asset& a : assets) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

const Asset* Assets(size_t* count) {
  *count = sizeof(assets) / sizeof(assets[0]);
  return assets;
}

}  // namespace docsite
