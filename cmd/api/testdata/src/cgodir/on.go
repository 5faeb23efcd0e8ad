//go:build cgo

package cgodir

const Cgo = true
