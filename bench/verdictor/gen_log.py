#!/usr/bin/env python3
"""Writes a synthetic verbose Go test log (go test -v output) of about the
given size in megabytes to standard output: parallel tests with pause and
cont, nested subtests with log lines, failures with multi-line output,
benchmark result lines, some non-ASCII text and a few very long lines. The
output is the same for the same size."""
import random
import sys


def block(rng, i):
    out = []
    name = "TestHandler%d" % i
    out.append("=== RUN   %s\n" % name)
    parallel = i % 3 == 0
    if parallel:
        out.append("=== PAUSE %s\n=== CONT  %s\n" % (name, name))
    out.append("    handler_test.go:%d: request %d served in %.1fms with status 200 OK\n"
               % (rng.randint(10, 900), i, rng.random() * 9))
    subs = []
    for j in range(rng.randint(0, 4)):
        sub = "%s/case_%d_%s" % (name, j, rng.choice(["empty", "utf8", "large", "nil_map"]))
        subs.append(sub)
        out.append("=== RUN   %s\n" % sub)
        for _ in range(rng.randint(0, 3)):
            out.append("    handler_test.go:%d: checking path \"/api/v1/items/%d\" → %s\n"
                       % (rng.randint(10, 900), j, rng.choice(["ok", "ünïcödé ✓", "<nil>", "a & b"])))
    failed = i % 41 == 7
    verdict = "FAIL" if failed else "PASS"
    out.append("--- %s: %s (%.2fs)\n" % (verdict, name, rng.random()))
    for sub in subs:
        out.append("    --- %s: %s (0.00s)\n" % (verdict, sub))
        if failed:
            out.append("        handler_test.go:77: got %d, want %d\n" % (rng.randint(0, 99), rng.randint(0, 99)))
            out.append("            diff:\n            -\tfield: 1\n            +\tfield: 2\n")
    if i % 97 == 0:
        out.append("    handler_test.go:12: payload %s\n" % ("{\"k\":\"%s\"}" % ("x" * rng.randint(500, 6000))))
    if i % 53 == 0:
        out.append("BenchmarkEncode%d-8   \t%8d\t%10d ns/op\t%8d B/op\t%8d allocs/op\n"
                   % (i, rng.randint(1000, 9999999), rng.randint(10, 99999), rng.randint(0, 4096), rng.randint(0, 40)))
        out.append("--- BENCH: BenchmarkEncode%d-8\n    bench_test.go:20: b.N=%d\n" % (i, rng.randint(1, 1000000)))
    return "".join(out)


def main():
    size = int(float(sys.argv[1] if len(sys.argv) > 1 else "200") * 1000 * 1000)
    rng = random.Random(1)
    w = sys.stdout.buffer
    written = 0
    i = 0
    chunk = []
    while written < size:
        b = block(rng, i).encode()
        chunk.append(b)
        written += len(b)
        i += 1
        if len(chunk) >= 1000:
            w.write(b"".join(chunk))
            chunk = []
    w.write(b"".join(chunk))
    w.write(b"FAIL\nexit status 1\nFAIL\texample.com/handler\t12.345s\n")


if __name__ == "__main__":
    main()
