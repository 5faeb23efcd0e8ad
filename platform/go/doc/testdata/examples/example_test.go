package shapes_test

import (
	"fmt"
	"sort"
	"testing"

	"example.com/shapes"
)

// This example shows the package.
func Example() {
	fmt.Println("package")
	// Output: package
}

func Example_second() {
	fmt.Println("second")
	// Output:
	// second
	// line two
}

func ExampleSum() {
	// Adding is commutative.
	fmt.Println(shapes.Sum(1, 2))

	s := `raw
	stays`
	fmt.Println(s)
	// Unordered output:
	// 3
	// raw
	// 	stays
}

func ExampleSquare() {
	fmt.Println(shapes.Square{Side: 2})
}

func ExampleSquare_Area() {
	fmt.Println(shapes.NewSquare(3).Area())
	// output: 9
}

func ExampleSquare_Area_big() {
	fmt.Println(shapes.NewSquare(30).Area())
	// Output:
}

func ExampleNewSquare() {
	_ = shapes.NewSquare(1)
}

func ExamplePerimeter_len() {
	sort.Ints(nil)
}

func ExampleSum_block() {
	fmt.Println(1)
	/* Output: 1 */
}

func ExampleSum_after() {
	fmt.Println(1)
} // Output: 1

func ExampleSum_caps() {
	fmt.Println(2)
	fmt.Println(1)
	// UNORDERED OUTPUT:   1
	// 2
}

func ExampleMissing() {}

func ExampleSum_lower() {
	// This comment is not an output block.
}

// Not examples: a lower-case letter after the prefix, arguments, results,
// type parameters, a receiver.
func Examplesum()           {}
func ExampleSum_args(x int) {}
func ExampleSum_res() int   { return 0 }
func ExampleSum_tp[T any]() {}

type helper struct{}

func (helper) ExampleSum_method() {}

func TestSum(t *testing.T) {}
