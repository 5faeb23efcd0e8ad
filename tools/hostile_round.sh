#!/usr/bin/env bash
# The hostile-environment round: every program against broken output (a full
# file system, /dev/full, a closed standard output, a reader gone with SIGPIPE
# ignored), FIFOs whose writer comes late, a go command that hangs or leaves a
# process behind, and stampex -w under a file size limit and run twice at
# once. One line per case: what ran, its exit status, its standard error, and
# for stampex the file's bytes before and after (SHA-256 prefix and the ID
# copies). Nothing here waits without a bound: every run is under timeout.
#
# Usage: tools/hostile_round.sh [BIN_DIR]   (default build/bin)
# The full file system case mounts a 64 KiB tmpfs and needs root; it is
# reported as skipped otherwise.
set -u

bin=$(cd "${1:-build/bin}" && pwd)
goroot=$(go env GOROOT)
work=$(mktemp -d "${TMPDIR:-/tmp}/hostile_round.XXXXXX")
sleepers="$work/sleepers"
: >"$sleepers"
mounted=""

cleanup() {
  # Only the processes this round left behind, by the ids they recorded.
  while read -r pid; do kill "$pid" 2>/dev/null; done <"$sleepers"
  [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# report NAME STATUS ERRFILE [EXTRA]
report() {
  local err
  err=$(tr '\n' '|' <"$3" | sed 's/|$//' | cut -c1-160)
  printf '%-44s exit=%-3s err=%s%s\n' "$1" "$2" "${err:-<none>}" "${4:+  $4}"
}

# run NAME SHELL-LINE: runs the line under bash with a 30 s bound.
run() {
  local name=$1 line=$2 start end
  start=$(date +%s.%N)
  timeout 30 bash -c "$line" 2>"$work/err"
  local status=$?
  end=$(date +%s.%N)
  [ "$status" = 124 ] && status="124(timeout)"
  report "$name" "$status" "$work/err" "$(printf '%.1fs' "$(echo "$end - $start" | bc)")"
}

printf 'package p\n\nfunc  f() {}\n' >"$work/ok.go"
export B="$bin" W="$work" GOROOT="$goroot"

echo "== broken standard output"
run "api >/dev/full" '$B/api -contexts linux-amd64 errors >/dev/full'
run "api >&-" '$B/api -contexts linux-amd64 errors >&-'
if mkdir -p "$work/mnt" && mount -t tmpfs -o size=64k tmpfs "$work/mnt" 2>/dev/null; then
  mounted="$work/mnt"
  run "api > full tmpfs (64 KiB)" '$B/api -contexts linux-amd64 >$W/mnt/out'
  echo "    lines written: $(wc -l <"$work/mnt/out")"
else
  echo "api > full tmpfs: skipped (cannot mount a tmpfs here)"
fi
run "gofront fmt >/dev/full" '$B/gofront fmt $W/ok.go >/dev/full'
run "gofront fmt >&-" '$B/gofront fmt $W/ok.go >&-'
run "verdictor >/dev/full" 'printf "PASS\n" | $B/verdictor >/dev/full'
run "verdictor >&-" 'printf "PASS\n" | $B/verdictor >&-'
run "verdictor PROGRAM >/dev/full" '$B/verdictor sh -c "while :; do echo x; done" >/dev/full'
run "yes | verdictor | head -1 (SIGPIPE ignored)" \
  'trap "" PIPE; set -o pipefail; yes x 2>/dev/null | $B/verdictor | head -1 >/dev/null'
run "stampex FILE >/dev/full" '$B/stampex $B/stampex >/dev/full'
run "doc >/dev/full" '$B/doc errors >/dev/full'

echo "== FIFOs with a late writer"
$bin/api -contexts linux-amd64 errors >"$work/errors.txt" 2>/dev/null
mkfifo "$work/fifo"
# A writer that nobody reads gives up after 5 s (a reader that took the FIFO
# as empty leaves it waiting).
run "api -c FIFO" '(sleep 0.5; timeout 5 sh -c "cat $W/errors.txt >$W/fifo") &
  $B/api -contexts linux-amd64 -c $W/fifo errors'
run "gofront fmt FIFO" '(sleep 0.5; timeout 5 sh -c "cat $W/ok.go >$W/fifo") &
  $B/gofront fmt $W/fifo >/dev/null'

echo "== go commands that hang or leave a process behind"
mkdir -p "$work/root/bin" "$work/path"
for d in src pkg api; do ln -s "$goroot/$d" "$work/root/$d"; done
printf '#!/bin/sh\nsleep 600 &\necho $! >>%s\nwait\n' "$sleepers" >"$work/root/bin/go"
cp "$work/root/bin/go" "$work/path/go"
chmod +x "$work/root/bin/go" "$work/path/go"
run "api, hanging go (GOTOOLS_GO_TIMEOUT=1s)" \
  'GOROOT=$W/root GOTOOLS_GO_TIMEOUT=1s $B/api -contexts linux-amd64 errors >/dev/null'
run "doc, hanging go on PATH (GOTOOLS_GO_TIMEOUT=1s)" \
  'cd $W && PATH=$W/path:$PATH GOTOOLS_GO_TIMEOUT=1s timeout 10 $B/doc errors >/dev/null'
printf '#!/bin/sh\nsleep 600 &\necho $! >>%s\nGOROOT=%s exec %s "$@"\n' \
  "$sleepers" "$goroot" "$goroot/bin/go" >"$work/root/bin/go"
cp "$work/root/bin/go" "$work/path/go"
run "api, go leaves a process (WAIT_DELAY=500ms)" \
  'GOROOT=$W/root GOTOOLS_WAIT_DELAY=500ms $B/api -contexts linux-amd64 errors >/dev/null'
run "doc, go leaves a process (WAIT_DELAY=500ms)" \
  'cd $W && PATH=$W/path:$PATH GOTOOLS_WAIT_DELAY=500ms $B/doc errors >/dev/null'
run "verdictor, test program leaves a process" \
  '$B/verdictor sh -c "echo x; sleep 600 & echo \$! >>$W/sleepers; exit 0" >/dev/null'

echo "== stampex -w"
stale="abc/def/staleStaleStaleStale"
make_target() {
  {
    printf '\377 Go build ID: "%s"\n \377' "$stale"
    head -c 8192 /dev/zero | tr '\0' a
    printf '%s' "$stale"
    head -c 262144 /dev/zero | tr '\0' b
    printf '%s' "$stale"
  } >"$1"
}
# The bytes of f: a SHA-256 prefix and the last ID component of each copy.
bytes_of() {
  printf 'sha=%s ids=%s' "$(sha256sum "$1" | cut -c1-12)" \
    "$(grep -ao 'abc/def/[A-Za-z0-9_-]\{20\}' "$1" | cut -d/ -f3 | tr '\n' ',' | sed 's/,$//')"
}
make_target "$work/limited"
before=$(bytes_of "$work/limited")
run "stampex -w, ulimit -f 64 (third copy past it)" 'ulimit -f 64; $B/stampex -w $W/limited'
echo "    before: $before"
echo "    after:  $(bytes_of "$work/limited")"
make_target "$work/shared"
before=$(bytes_of "$work/shared")
run "stampex -w, two runs at once" \
  '$B/stampex -w $W/shared & $B/stampex -w $W/shared; s=$?; wait $!; t=$?; echo "statuses $s $t" >&2; [ $s = 0 ] && [ $t = 0 ]'
echo "    before: $before"
echo "    after:  $(bytes_of "$work/shared")"
