#!/bin/sh
# Throughput of verdictor's standard-input mode on a generated verbose Go test
# log (about 200 MB), in one hyperfine run against:
#  - its floor: verdictor_floor replays the read(2) and write(2) calls that
#    verdictor makes on this input (same read size, one write per event, same
#    byte counts), recorded from verdictor's own output, and converts nothing:
#    the limit of a design that writes each event as it happens;
#  - jq -R -c . (which turns each line into a JSON string);
#  - cat;
#  - with BEFORE=DIR, DIR/verdictor as well (an earlier build), so that a
#    change is measured before and after in the same run.
# Usage: [BEFORE=DIR] bench/verdictor/run.sh BIN_DIR [SIZE_MB]
set -eu
bin=$(cd "${1:?usage: run.sh BIN_DIR [SIZE_MB]}" && pwd)
size=${2:-200}
here=$(cd "$(dirname "$0")" && pwd)
for tool in hyperfine jq python3; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool is not installed" >&2; exit 1; }
done
for prog in verdictor verdictor_floor; do
    [ -x "$bin/$prog" ] || { echo "run.sh: $bin/$prog is not built" >&2; exit 1; }
done
before=""
if [ -n "${BEFORE:-}" ]; then
    before=$(cd "$BEFORE" && pwd)
    [ -x "$before/verdictor" ] || { echo "run.sh: $before/verdictor is not built" >&2; exit 1; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/test.log"
python3 "$here/gen_log.py" "$size" > "$log"
bytes=$(wc -c < "$log")
echo "input: $log, $bytes bytes, $(wc -l < "$log") lines"
"$bin/verdictor" < "$log" > "$work/events.json"
echo "floor script: $("$bin/verdictor_floor" -record "$work/events.json" "$work/script")"
if [ -n "$before" ]; then
    "$before/verdictor" < "$log" | cmp -s - "$work/events.json" ||
        { echo "run.sh: $before/verdictor writes other events" >&2; exit 1; }
    echo "before and after write the same events"
fi
rm -f "$work/events.json"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

set --
[ -n "$before" ] && set -- -n before "'$before/verdictor' < '$log' > /dev/null"
hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json "$work/result.json" \
    -n verdictor "'$bin/verdictor' < '$log' > /dev/null" "$@" \
    -n floor "'$bin/verdictor_floor' '$work/script' < '$log' > /dev/null" \
    -n jq "jq -R -c . < '$log' > /dev/null" \
    -n cat "cat '$log' > /dev/null"

python3 - "$work/result.json" "$bytes" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
mb = int(sys.argv[2]) / 1e6
rate = {name: mb / r["mean"] for name, r in results.items()}
for name in ("verdictor", "before", "floor", "jq", "cat"):
    if name not in results:
        continue
    r = results[name]
    print("%-10s %8.3f s  (user %.3f s, system %.3f s)  %9.1f MB/s"
          % (name, r["mean"], r["user"], r["system"], rate[name]))
print("verdictor / jq throughput: %.2fx (target >= 5x)" % (rate["verdictor"] / rate["jq"]))
print("verdictor / floor time: %.2fx (target <= 1.3x)" % (results["verdictor"]["mean"] / results["floor"]["mean"]))
print("floor / jq throughput: %.2fx" % (rate["floor"] / rate["jq"]))
if "before" in results:
    print("before / floor time: %.2fx, before / jq throughput: %.2fx"
          % (results["before"]["mean"] / results["floor"]["mean"], rate["before"] / rate["jq"]))
PY
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
