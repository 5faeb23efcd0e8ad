package demo_test

import (
	"fmt"

	"example.com/demo"
)

func Example() {
	fmt.Println("hello")
	// Output: hello
}

// The area of a unit square.
func ExampleSquare_Area() {
	fmt.Println(demo.NewSquare(2).Area())
	// Output: 4
}

func ExampleNewSquare_small() {
	_ = demo.NewSquare(0.5)
}
