package p

type List[T any] struct {
	next *List[T]
	val  T
}

func Map[T, U any](s []T, f func(T) U) []U {
	r := make([]U, 0, len(s))
	for _, v := range s {
		r = append(r, f(v))
	}
	return r
}

type Number interface {
	~int | ~int64 | ~float64
}
