// Peer of bench_constant: the same workloads on Go's go/constant, timed with
// testing.Benchmark. Prints one "name ns/op" line per workload.
package main

import (
	"fmt"
	"go/constant"
	"go/token"
	"testing"
)

var literals = []struct {
	tok token.Token
	lit string
}{
	{token.INT, "42"}, {token.INT, "0x7fff_ffff"}, {token.INT, "18446744073709551615"},
	{token.FLOAT, "3.14159265358979323846264338327950288419716939937510582097494459"},
	{token.FLOAT, "0x1p-1022"}, {token.FLOAT, "1e6"}, {token.FLOAT, "2.5e-3"},
	{token.CHAR, "'\\u00e9'"}, {token.STRING, "\"Mon, 02 Jan 2006 15:04:05 MST\""},
	{token.IMAG, "1.5i"},
}

var sink string

func lit(tok token.Token, s string) constant.Value { return constant.MakeFromLiteral(s, tok, 0) }

func literalsWork() {
	for _, l := range literals {
		v := lit(l.tok, l.lit)
		sink = v.String()
		sink = v.ExactString()
	}
}

func smallIntWork() {
	sum := constant.MakeInt64(0)
	for i := int64(1); i <= 1000; i++ {
		x := constant.MakeInt64(i)
		sum = constant.BinaryOp(sum, token.ADD, constant.BinaryOp(x, token.MUL, x))
		if !constant.Compare(sum, token.GTR, constant.MakeInt64(0)) {
			panic("sum")
		}
	}
	sink = sum.String()
}

func mathConstantsWork() {
	one := constant.MakeInt64(1)
	ln2 := lit(token.FLOAT, "0.693147180559945309417232121458176568075500134360255254120680009")
	log2e := constant.BinaryOp(one, token.QUO, ln2)
	p1023 := lit(token.FLOAT, "0x1p1023")
	p52 := lit(token.FLOAT, "0x1p-52")
	max := constant.BinaryOp(p1023, token.MUL,
		constant.BinaryOp(one, token.ADD, constant.BinaryOp(one, token.SUB, p52)))
	small := constant.BinaryOp(lit(token.FLOAT, "0x1p-1022"), token.MUL, p52)
	for _, v := range []constant.Value{log2e, max, small} {
		sink = v.String()
		sink = v.ExactString()
	}
}

func hugeFloatWork() {
	a := lit(token.FLOAT, "1e5000")
	b := lit(token.FLOAT, "1e-4999")
	p := constant.BinaryOp(a, token.MUL, b)
	sink = constant.ToInt(p).String()
	sink = a.String()
	sink = a.ExactString()
}

func main() {
	for _, w := range []struct {
		name string
		f    func()
	}{
		{"Literals", literalsWork},
		{"SmallIntArith", smallIntWork},
		{"MathConstants", mathConstantsWork},
		{"HugeFloat", hugeFloatWork},
	} {
		r := testing.Benchmark(func(b *testing.B) {
			for i := 0; i < b.N; i++ {
				w.f()
			}
		})
		fmt.Printf("%s %.1f\n", w.name, float64(r.T.Nanoseconds())/float64(r.N))
	}
}
