package p

var s = "ab\

var t = f(a b)

x := 1
