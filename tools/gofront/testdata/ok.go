package ok

// F does things.
func F() {}
