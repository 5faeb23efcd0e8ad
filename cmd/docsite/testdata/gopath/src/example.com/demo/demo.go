// Package demo is a small package for the docsite tests.
//
// # Shapes
//
// A [Shape] has an [Shape.Area]; [NewSquare] makes one. See [strings.Cut]
// and [the Go site].
//
//   - one item
//   - another item
//
// [the Go site]: https://go.dev/
package demo

// Unit is the side of the unit square.
const Unit = 1

// Colors.
const (
	Red Color = iota
	Green
	Blue
)

// Color is a color.
type Color int

// Shape is anything with an area.
type Shape interface {
	// Area returns the area.
	Area() float64
	hidden()
}

// Square is a square.
type Square struct {
	Side float64
	name string
}

// NewSquare returns a square of the given side.
func NewSquare(side float64) *Square { return &Square{Side: side} }

// Area returns the area of the square.
func (s *Square) Area() float64 { return s.Side * s.Side }

func (s *Square) hidden() {}

// Old does nothing.
//
// Deprecated: Use [NewSquare] instead.
func Old() {}

// BUG(someone): Squares cannot be negative.
