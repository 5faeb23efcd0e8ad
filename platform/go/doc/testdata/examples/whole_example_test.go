package shapes_test

import (
	"fmt"
	"strings"
)

type upper struct{ s string }

func (u upper) String() string { return strings.ToUpper(u.s) }

func Example_whole() {
	fmt.Println(upper{"hi"})
	// Output: HI
}
