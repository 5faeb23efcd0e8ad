package p
import "q"
import "unsafe"
type S struct{ q.T; n [unsafe.Sizeof(q.K)]byte }
var v = q.F(1, 2)
const C = q.K >> 3
type L[T any] []T
var g q.G[L[int]]
