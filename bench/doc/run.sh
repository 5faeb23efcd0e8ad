#!/bin/sh
# doc's whole-process time beside the time of the `go` invocations it must
# make, in the same run (hyperfine), in workspace mode (only `go env GOMOD`)
# and in module mode (all four: env GOMOD, env GOFLAGS, list -m -f TEMPLATE,
# list -m -f ... all). What doc adds beyond the go command is the difference.
# Targets: under 5 ms for `doc json.Decoder`, under 25 ms for
# `doc -all net/http`. Also prints peak memory of each doc run.
#
# Usage: bench/doc/run.sh [BIN_DIR] (default build/bin)
set -eu
bin=$(cd "${1:-build/bin}" && pwd)
runs=${RUNS:-20}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A module with no dependencies, so that module mode asks the go command
# everything it would ask in a real one.
mkdir -p "$tmp/mod"
printf 'module example.com/benchmod\n\ngo 1.19\n' > "$tmp/mod/go.mod"
printf 'package benchmod\n' > "$tmp/mod/m.go"

template='{{.Path}}
{{.Dir}}
{{.GoVersion}}
{{range context.ReleaseTags}}{{if eq . "go1.14"}}{{.}}{{end}}{{end}}
'
tab=$(printf '\t')

# mean COMMAND: hyperfine's mean in seconds of one command line, run without
# a shell (hyperfine splits it into words, honouring single quotes).
mean() {
  hyperfine -N --warmup 3 --runs "$runs" --export-json "$tmp/h.json" "$1" > /dev/null 2>&1
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["mean"])' "$tmp/h.json"
}

peak() {  # command...: peak resident set in KiB
  /usr/bin/time -f '%M' -o "$tmp/rss" "$@" > /dev/null 2>&1 || true
  cat "$tmp/rss"
}

report() {  # mode label doc-seconds go-seconds target-ms
  awk -v m="$1" -v l="$2" -v d="$3" -v g="$4" -v t="$5" 'BEGIN {
    printf "%-9s %-22s doc %7.2f ms  go invocations %7.2f ms  doc adds %6.2f ms (target < %d ms)\n",
      m, l, d * 1000, g * 1000, (d - g) * 1000, t }'
}

cd "$tmp"
export GO111MODULE=off
ws_go=$(mean "go env GOMOD")
for q in "json.Decoder:5" "-all net/http:25"; do
  args=${q%:*}
  target=${q##*:}
  d=$(mean "$bin/doc $args")
  report workspace "doc $args" "$d" "$ws_go" "$target"
  # shellcheck disable=SC2086
  echo "          peak memory of doc $args: $(peak "$bin/doc" $args) KiB"
done

cd "$tmp/mod"
unset GO111MODULE
export GOFLAGS=-mod=mod GOPROXY=off GOWORK=off
m1=$(mean "go env GOMOD")
m2=$(mean "go env GOFLAGS")
m3=$(mean "go list -m -f '$template'")
m4=$(mean "go list -m '-f={{.Path}}$tab{{.Dir}}' all")
mod_go=$(awk -v a="$m1" -v b="$m2" -v c="$m3" -v d="$m4" 'BEGIN { print a + b + c + d }')
for q in "json.Decoder:5" "-all net/http:25"; do
  args=${q%:*}
  target=${q##*:}
  d=$(mean "$bin/doc $args")
  report module "doc $args" "$d" "$mod_go" "$target"
  # shellcheck disable=SC2086
  echo "          peak memory of doc $args: $(peak "$bin/doc" $args) KiB"
done
