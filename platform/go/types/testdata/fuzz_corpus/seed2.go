package p
const (
	A = iota << 1
	B
)
type I interface{ ~int | string; M() }
var x, ok = map[string]int{}["a"]
var f = func(a int) (b string) { return }
