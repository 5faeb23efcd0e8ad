// Package shapes is a fixture for example extraction.
package shapes

// Square is a shape.
type Square struct{ Side int }

// NewSquare makes a square.
func NewSquare(side int) *Square { return &Square{side} }

// Area is the square's area.
func (s *Square) Area() int { return s.Side * s.Side }

// Perimeter_len has an underscore in its name.
func Perimeter_len(s Square) int { return 4 * s.Side }

// Sum adds.
func Sum(a, b int) int { return a + b }
