"""Prints every block of consecutive "//" comment lines of the .go files under
the directory given (src/cmd and testdata skipped) as one JSON string per
line: the text with the markers and one space after each removed, as a
printer hands a comment to the doc comment parser. Compiler directives
(//go:, //line) end a block."""
import json, os, sys

root = sys.argv[1].rstrip("/")
for dp, dns, fns in os.walk(root):
    dns.sort()
    if dp == root + "/cmd" or "/testdata" in dp[len(root):]:
        dns[:] = []
        continue
    for fn in sorted(fns):
        if not fn.endswith(".go"):
            continue
        with open(os.path.join(dp, fn), encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")
        group = []
        for line in lines + [""]:
            s = line.strip()
            if s.startswith("//") and not s.startswith("//go:") and not s.startswith("//line "):
                t = s[2:]
                group.append(t[1:] if t.startswith(" ") else t)
                continue
            if group:
                print(json.dumps("\n".join(group) + "\n"))
            group = []
