#!/usr/bin/python3
"""Crawls a running docsite from its index over the whole standard library
and the fixtures: every internal link (href and src) must answer 200 and
every fragment must name an element of its page. The broken fixture's page
answers 500 by design (its error is shown) and is the one exception.

Usage: crawl_test.py DOCSITE FIXTURE_GOPATH
"""
import concurrent.futures
import html
import re
import sys
import threading
import urllib.error
import urllib.parse
import urllib.request

from docsite_server import start_docsite

EXPECTED_ERRORS = {"/pkg/example.com/broken/": 500}
LINK = re.compile(r'(?:href|src)="([^"]*)"')
ID = re.compile(r'\sid="([^"]*)"')
LINE = re.compile(r"^L(\d+)$")


def fetch(url):
    try:
        with urllib.request.urlopen(url, timeout=60) as r:
            return r.status, r.read().decode("utf-8", "replace"), r.headers.get("Content-Type", "")
    except urllib.error.HTTPError as e:
        return e.code, e.read().decode("utf-8", "replace"), e.headers.get("Content-Type", "")


def main():
    docsite, gopath = sys.argv[1], sys.argv[2]
    proc, base = start_docsite(docsite, gopath)
    origin = base.rstrip("/")
    seen = {"/"}
    lock = threading.Lock()
    ids = {}      # path -> set of ids (line anchors kept as a count)
    lines = {}    # path -> number of line anchors
    fragments = []  # (from, path, fragment)
    broken = []

    def visit(path):
        status, body, ctype = fetch(origin + path)
        want = EXPECTED_ERRORS.get(path, 200)
        found = []
        if status != want:
            with lock:
                broken.append("%s: status %d" % (path, status))
        if not ctype.startswith("text/html"):
            return found
        page_ids, nlines = set(), 0
        for m in ID.finditer(body):
            i = html.unescape(m.group(1))
            if LINE.match(i):
                nlines += 1
            else:
                page_ids.add(i)
        with lock:
            ids[path] = page_ids
            lines[path] = nlines
        for m in LINK.finditer(body):
            link = html.unescape(m.group(1))
            u = urllib.parse.urljoin(origin + path, link)
            if not u.startswith(origin + "/"):
                continue  # an external link from a comment
            parts = urllib.parse.urlsplit(u)
            target = parts.path + ("?" + parts.query if parts.query else "")
            if parts.fragment:
                with lock:
                    fragments.append((path, target, urllib.parse.unquote(parts.fragment)))
            found.append(target)
        return found

    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=12) as pool:
            pending = {pool.submit(visit, "/")}
            while pending:
                done, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
                for f in done:
                    for target in f.result():
                        with lock:
                            if target in seen:
                                continue
                            seen.add(target)
                        pending.add(pool.submit(visit, target))
    finally:
        proc.terminate()
        proc.wait(timeout=10)

    for src, target, frag in fragments:
        if target not in ids:
            continue  # already reported as broken, or not a page
        m = LINE.match(frag)
        ok = int(m.group(1)) <= lines[target] if m else frag in ids[target]
        if not ok:
            broken.append("%s -> %s#%s: no such anchor" % (src, target, frag))
    pkgs = sum(1 for p in seen if p.startswith("/pkg/"))
    srcs = sum(1 for p in seen if p.startswith("/src/"))
    print("crawled %d pages (%d package pages, %d source pages), %d fragments, %d broken" %
          (len(seen), pkgs, srcs, len(fragments), len(broken)))
    for b in sorted(broken)[:50]:
        print("BROKEN:", b)
    ok = not broken and pkgs > 250 and srcs > 1000
    print("%d passed, %d failed" % (1 if ok else 0, 0 if ok else 1))
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
