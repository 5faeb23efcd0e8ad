#!/bin/sh
# Runs the ReadFile fuzz target for SECONDS (default 60), seeded with real and
# crafted build outputs. Usage: run_fuzz.sh FUZZ_BIN_DIR BIN_DIR [SECONDS]
# (FUZZ_BIN_DIR from `make fuzz-build`, BIN_DIR from `make`).
set -eu
fuzz_bin=$1
bin=$2
secs=${3:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus"
TEST_TMP="$work/tmp" "$bin/stampex_fuzz_seeds" "$work/seeds"
"$fuzz_bin/fuzz_stampex_readfile" -max_total_time="$secs" -max_len=65536 -timeout=5 \
  -rss_limit_mb=2048 -print_final_stats=1 "$work/corpus" "$work/seeds" 2>&1 |
  grep -E 'INITED|DONE|ERROR|SUMMARY|stat::number_of_executed_units|stat::average_exec_per_sec|crash-|timeout-|oom-'
