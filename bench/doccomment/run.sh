#!/bin/sh
# Parses and prints (Text at the doc tool's settings, and Comment) every "//"
# comment block of the installed standard library's sources (outside
# src/cmd), one thread, with our go/doc/comment and with its peer, in the
# same run; checks that both outputs are byte-identical and prints the best
# time of each and the speed ratio. (out_bytes differ: ours counts the "//"
# markers that our Comment writes and the peer's leaves to its caller.)
#
# Usage: bench/doccomment/run.sh [BIN_DIR] (default build/bin)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-build/bin}
rounds=${ROUNDS:-5}
goroot=${GOROOT:-$(go env GOROOT)}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

(cd "$here/../peers/doccomment" && go build -o "$tmp/peer" .)
python3 "$here/extract.py" "$goroot/src" > "$tmp/cases"
set -- -prefix "    " -codeprefix "        " -width 76
"$bin/bench_doccomment" "$@" -links "$tmp/cases" > "$tmp/ours.out"
"$tmp/peer" "$@" -links "$tmp/cases" > "$tmp/peer.out"
if cmp -s "$tmp/ours.out" "$tmp/peer.out"; then
  echo "outputs: identical ($(grep -c '^=== case' "$tmp/ours.out") comments)"
else
  echo "outputs: DIFFER"
  diff "$tmp/ours.out" "$tmp/peer.out" | head -20
fi
ours=$("$bin/bench_doccomment" "$@" -n "$rounds" "$tmp/cases")
peer=$("$tmp/peer" "$@" -n "$rounds" "$tmp/cases")
echo "ours: $ours"
echo "peer: $peer"
o=$(echo "$ours" | sed 's/.*best_ms //')
p=$(echo "$peer" | sed 's/.*best_ms //')
echo "speed ratio (peer time / our time): $(echo "$p $o" | awk '{printf "%.2f", $1 / $2}')"
