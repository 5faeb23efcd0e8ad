#!/bin/sh
# Hashing speed on the 100 MB darwin/arm64-like file: another revision's
# FindAndHash (default main) and this tree's, alternating, in one run.
# Usage: against_rev.sh BIN_DIR [REV [ROUNDS]]   (BIN_DIR holds stampex_bench)
set -eu
bin=$(cd "$1" && pwd)
rev=${2:-main}
rounds=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
root=$(git -C "$here" rev-parse --show-toplevel)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git -C "$root" archive "$rev" | tar -x -C "$work"
cmake -S "$work" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBENCH=OFF >/dev/null
cmake --build "$work/build" -j 6 --target stampex_lib >/dev/null
b="$work/build"
c++ -std=c++20 -O3 -DNDEBUG -I"$work" "$here/plain_findandhash.cc" \
  "$b/cmd/internal/stampex/libstampex_lib.a" "$b/platform/object/libobject.a" \
  "$b/platform/base/libbase.a" -lbenchmark -lelf -lcrypto -lfmt -lpthread -o "$work/rev_bench"
"$bin/stampex_bench" --benchmark_filter=Macho >/dev/null  # makes the file
for i in $(seq "$rounds"); do
  "$work/rev_bench" --benchmark_color=false 2>&1 | grep '^BM_' | sed "s/^/$rev: /"
  "$bin/stampex_bench" --benchmark_filter=MachoFindAndHash 2>&1 | tr -d '\033' |
    sed 's/\[[0-9;]*m//g' | grep '^BM_' | sed 's/^/this tree: /'
done
