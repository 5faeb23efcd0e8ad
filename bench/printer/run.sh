#!/bin/sh
# The printer benchmark, each figure beside its peer in the same run:
#  1. parse and print every .go file of the installed standard library (outside
#     testdata and src/cmd), one thread: ours (bench_parse -print) against
#     go/format (bench/peers/parse -print); MB/s and peak memory of each;
#  2. the whole tree as a command: `gofront fmt -l` against `gofmt -l` on the
#     same files (hyperfine), with peak memory of each;
#  3. the same on one core: `gofront fmt -l -j 1` against `gofmt -l`, both
#     pinned to one processor (CPU, default the last one) with taskset.
#
# Usage: bench/printer/run.sh [BIN_DIR] (default build/bin)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-build/bin}
rounds=${ROUNDS:-5}
goroot=${GOROOT:-$(go env GOROOT)}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

(cd "$here/../peers/parse" && go build -o "$tmp/parsepeer" .)
find -L "$goroot/src/" -name '*.go' -not -path '*/testdata/*' -not -path "$goroot/src/cmd/*" | sort > "$tmp/files"

peak() {  # command...: prints the peak resident set in KiB
  /usr/bin/time -f '%M' -o "$tmp/rss" "$@" > /dev/null 2>&1 || true
  cat "$tmp/rss"
}

ours=$("$bin/bench_parse" -n "$rounds" -print "$tmp/files")
peer=$("$tmp/parsepeer" -n "$rounds" -print "$tmp/files")
echo "ours:      $ours peak_kb $(peak "$bin/bench_parse" -n 1 -print "$tmp/files")"
echo "go/format: $peer peak_kb $(peak "$tmp/parsepeer" -n 1 -print "$tmp/files")"
o=$(echo "$ours" | sed 's/.*MB\/s \([0-9.]*\).*/\1/')
p=$(echo "$peer" | sed 's/.*MB\/s \([0-9.]*\).*/\1/')
echo "one thread, speed ratio (ours / go/format): $(awk "BEGIN { printf \"%.2f\", $o / $p }")x (target >= 5x)"

# Whole tree, every processor each: xargs keeps the argument lists the same.
hyperfine -i --warmup 1 --runs "${RUNS:-5}" --export-json "$tmp/h.json" \
  -n "gofront fmt -l" "xargs $bin/gofront fmt -l < $tmp/files > /dev/null" \
  -n "gofmt -l" "xargs $goroot/bin/gofmt -l < $tmp/files > /dev/null" > /dev/null
python3 - "$tmp/h.json" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
o, g = r["gofront fmt -l"], r["gofmt -l"]
print("whole tree: gofront fmt -l %.3f s, gofmt -l %.3f s, ratio %.2fx (target >= 5x)" % (o, g, g / o))
PY
echo "whole tree peak_kb: gofront $(peak sh -c "xargs $bin/gofront fmt -l < $tmp/files") gofmt $(peak sh -c "xargs $goroot/bin/gofmt -l < $tmp/files")"

# One thread on one core each: gofmt's own threads share the core too.
cpu=${CPU:-$(($(nproc) - 1))}
echo "one core: cpu $cpu, load average $(cut -d' ' -f1-3 /proc/loadavg)"
hyperfine -i --warmup 1 --runs "${RUNS:-5}" --export-json "$tmp/h1.json" \
  -n "gofront fmt -l -j 1" "taskset -c $cpu sh -c 'xargs $bin/gofront fmt -l -j 1 < $tmp/files > /dev/null'" \
  -n "gofmt -l" "taskset -c $cpu sh -c 'xargs $goroot/bin/gofmt -l < $tmp/files > /dev/null'" > /dev/null
python3 - "$tmp/h1.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
o, g = r["gofront fmt -l -j 1"], r["gofmt -l"]
print("one core: gofront fmt -l -j 1 %.3f s (user %.3f), gofmt -l %.3f s (user %.3f), ratio %.2fx (target >= 7x)"
      % (o["mean"], o["user"], g["mean"], g["user"], g["mean"] / o["mean"]))
PY
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
