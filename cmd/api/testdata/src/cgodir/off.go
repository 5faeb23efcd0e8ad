//go:build !cgo

package cgodir

const Cgo = false
