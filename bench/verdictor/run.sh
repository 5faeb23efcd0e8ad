#!/bin/sh
# Throughput of verdictor's standard-input mode on a generated verbose Go test
# log (about 200 MB), against `jq -R -c .` (which turns each line into a JSON
# string) and `cat`, all measured in one hyperfine run.
# Usage: bench/verdictor/run.sh BIN_DIR [SIZE_MB]
set -eu
bin=$(cd "${1:?usage: run.sh BIN_DIR [SIZE_MB]}" && pwd)
size=${2:-200}
here=$(cd "$(dirname "$0")" && pwd)
for tool in hyperfine jq python3; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool is not installed" >&2; exit 1; }
done
[ -x "$bin/verdictor" ] || { echo "run.sh: $bin/verdictor is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/test.log"
python3 "$here/gen_log.py" "$size" > "$log"
bytes=$(wc -c < "$log")
echo "input: $log, $bytes bytes, $(wc -l < "$log") lines"

hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json "$work/result.json" \
    -n verdictor "'$bin/verdictor' < '$log' > /dev/null" \
    -n jq "jq -R -c . < '$log' > /dev/null" \
    -n cat "cat '$log' > /dev/null"

python3 - "$work/result.json" "$bytes" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
mb = int(sys.argv[2]) / 1e6
rate = {name: mb / r["mean"] for name, r in results.items()}
for name in ("verdictor", "jq", "cat"):
    print("%-10s %8.3f s  %9.1f MB/s" % (name, results[name]["mean"], rate[name]))
print("verdictor / jq throughput: %.2fx (target 3x)" % (rate["verdictor"] / rate["jq"]))
print("verdictor / cat throughput: %.3fx" % (rate["verdictor"] / rate["cat"]))
PY
