//go:build linux &&
// +build !!x,

package
