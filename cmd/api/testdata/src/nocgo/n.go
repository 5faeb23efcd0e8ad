//go:build linux || windows

package nocgo

const N = 1
