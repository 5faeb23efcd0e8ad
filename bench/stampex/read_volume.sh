#!/bin/sh
# How much of a 100 MB executable stampex reads to print its build ID, counted
# with strace over every read of the file's descriptor. Must stay within 64 KiB.
# Usage: read_volume.sh BIN_DIR
set -eu
bin=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'module big\n\ngo 1.19\n' > go.mod
head -c 100000000 /dev/urandom > blob.bin
cat > main.go <<'GO'
package main

import (
	_ "embed"
	"fmt"
)

//go:embed blob.bin
var blob []byte

func main() { fmt.Println(len(blob)) }
GO
CGO_ENABLED=0 GOFLAGS=-buildvcs=false go build -o big .
size=$(stat -c %s big)
strace -f -e trace=openat,read,pread64,close -o trace.log "$bin/stampex" big > id.txt
# The reads of the descriptor from the open of big to its close.
awk '
  /openat\(.*"big", O_RDONLY/ { fd = $NF; on = 1; next }
  on && $0 ~ ("close\\(" fd "\\)") { on = 0 }
  on && $0 ~ ("(read|pread64)\\(" fd ",") { sub(/"[^"]*"(\.\.\.)?/, "..."); print }
' trace.log > reads.log
bytes=$(awk '{s += $NF} END {print s + 0}' reads.log)
calls=$(wc -l < reads.log)
echo "executable: $size bytes; build ID $(cat id.txt)"
echo "stampex read $bytes bytes of it in $calls calls (limit 65536):"
cat reads.log
[ "$bytes" -gt 0 ] && [ "$bytes" -le 65536 ]
