package main

/*
#include <stdio.h>
*/
import "C"

import _ "embed"

//go:embed a.txt
var s string
