package cgolinux

const Z = 1
