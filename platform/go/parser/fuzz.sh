#!/bin/sh
# Runs the parser's libFuzzer target, seeded with the standard library's Go
# files of at most 16 KiB (outside testdata and src/cmd).
#
# Usage: platform/go/parser/fuzz.sh [SECONDS] [FUZZ_BUILD_DIR]
#   (defaults 60 and build-fuzz; build it first with `make fuzz-build`)
set -eu
seconds=${1:-60}
build=${2:-build-fuzz}
goroot=${GOROOT:-$(go env GOROOT)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/seed" "$work/corpus"
i=0
find -L "$goroot/src/" -name '*.go' -size -17k -not -path '*/testdata/*' -not -path "$goroot/src/cmd/*" |
  while read -r f; do
    i=$((i + 1))
    cp "$f" "$work/seed/$i.go"
  done
"$build/bin/fuzz_parser" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -print_final_stats=1 "$work/corpus" "$work/seed"
