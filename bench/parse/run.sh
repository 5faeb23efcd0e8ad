#!/bin/sh
# Parses every .go file of the installed standard library (outside testdata
# and src/cmd) with comments, one thread, with our parser and with the
# go/parser peer, in the same run; prints MB/s and peak memory of both and the
# speed ratio.
#
# Usage: bench/parse/run.sh [BIN_DIR] (default build/bin)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-build/bin}
rounds=${ROUNDS:-5}
goroot=${GOROOT:-$(go env GOROOT)}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

(cd "$here/../peers/parse" && go build -o "$tmp/parsepeer" .)
find -L "$goroot/src/" -name '*.go' -not -path '*/testdata/*' -not -path "$goroot/src/cmd/*" | sort > "$tmp/files"

measure() {  # name command...: prints "name: <program output> peak_kb N"
  name=$1
  shift
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f '%M' -o "$tmp/rss" "$@" > "$tmp/out"
  else
    "$@" > "$tmp/out"
    echo "n/a (install the time package)" > "$tmp/rss"
  fi
  echo "$name: $(cat "$tmp/out") peak_kb $(cat "$tmp/rss")"
}

ours=$(measure ours "$bin/bench_parse" -n "$rounds" "$tmp/files")
peer=$(measure go/parser "$tmp/parsepeer" -n "$rounds" "$tmp/files")
echo "$ours"
echo "$peer"
o=$(echo "$ours" | sed 's/.*MB\/s \([0-9.]*\).*/\1/')
p=$(echo "$peer" | sed 's/.*MB\/s \([0-9.]*\).*/\1/')
echo "speed ratio (ours / go/parser): $(awk "BEGIN { printf \"%.2f\", $o / $p }")x (target >= 6x)"
