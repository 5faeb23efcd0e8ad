#!/bin/sh
# Runs a stampex fuzz target (default fuzz_stampex_readfile; also
# fuzz_stampex_write_macho, the -w mode on Mach-O files) for SECONDS (default
# 60), seeded with real and crafted build outputs.
# Usage: run_fuzz.sh FUZZ_BIN_DIR BIN_DIR [SECONDS [TARGET]]
# (FUZZ_BIN_DIR from `make fuzz-build`, BIN_DIR from `make`).
set -eu
fuzz_bin=$1
bin=$2
secs=${3:-60}
target=${4:-fuzz_stampex_readfile}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus"
TEST_TMP="$work/tmp" "$bin/stampex_fuzz_seeds" "$work/seeds"
"$fuzz_bin/$target" -max_total_time="$secs" -max_len=65536 -timeout=5 \
  -rss_limit_mb=2048 -print_final_stats=1 "$work/corpus" "$work/seeds" 2>&1 |
  grep -E 'INITED|DONE|ERROR|SUMMARY|stat::number_of_executed_units|stat::average_exec_per_sec|crash-|timeout-|oom-'
