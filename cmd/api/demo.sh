#!/bin/sh
# Demo of the api checker on the installed Go toolchain: the features of one
# package in one context, then the whole check of all 28 default contexts
# against the installation's recorded API files (silent on agreement).
# Usage: cmd/api/demo.sh BIN_DIR
set -eu
bin=$(cd "${1:-build/bin}" && pwd)
GOROOT=${GOROOT:-$(go env GOROOT)}
export GOROOT
api="$GOROOT/api"

echo "\$ api -contexts linux-amd64 fmt | head -8"
"$bin/api" -contexts linux-amd64 fmt | head -8
echo "\$ api -contexts linux-amd64,windows-386 os | grep -F '(windows-386)' | head -4"
"$bin/api" -contexts linux-amd64,windows-386 os | grep -F '(windows-386)' | head -4

files=$(ls "$api"/go1*.txt | paste -sd, -)
echo "\$ api -c \$GOROOT/api/go1*.txt -except \$GOROOT/api/except.txt   (28 contexts, all of std)"
start=$(date +%s.%N)
status=0
"$bin/api" -c "$files" -except "$api/except.txt" || status=$?
end=$(date +%s.%N)
echo "(exit status $status, $(awk "BEGIN { printf \"%.1f\", $end - $start }") s; no output means every recorded feature is emitted and nothing else)"
exit "$status"
