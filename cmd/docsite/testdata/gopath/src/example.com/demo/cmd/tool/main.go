// Tool is a command of the demo tree.
package main

func main() {}
