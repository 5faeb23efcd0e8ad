package p

const (
	a = 0x1p-2
	b = 1_000_000
	c = '\u00e9'
	d = `raw
string`
	e = 0o777 + 0b1010 + 1e10i
)
