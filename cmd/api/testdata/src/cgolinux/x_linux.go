package cgolinux

import "C"

const Cgo = true
