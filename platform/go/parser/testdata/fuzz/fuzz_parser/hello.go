package main

import "fmt"

// main says hello.
func main() {
	fmt.Println("hello, world")
}
