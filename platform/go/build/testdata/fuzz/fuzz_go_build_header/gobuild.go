// Copyright 2022.

//go:build (linux || darwin) && !cgo && go1.18
// +build linux darwin
// +build !cgo

package p // import "example.com/p"

import (
	"fmt"
	x "os"
)

import "C"
