package q

// F is exported.
func F() {}
// Package q has a second file.
package q

import "fmt"

// G prints.
func G() { fmt.Println() }

type unexported struct{}

// H returns an unexported type.
func H() unexported { return unexported{} }
