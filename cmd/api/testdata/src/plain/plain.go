package plain

type T int
