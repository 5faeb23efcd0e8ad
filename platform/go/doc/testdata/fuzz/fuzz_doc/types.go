// Package p shows grouping.
//
// BUG(x): a note.
package p

// T is a type.
type T struct {
	X int // field
	y string
}

// NewT makes a T.
func NewT() *T { return nil }

// M is a method.
func (t *T) M() {}

// E embeds T.
type E struct{ *T }

const (
	A T0 = iota
	B
)

type T0 int

var V, W = 1, "w"
