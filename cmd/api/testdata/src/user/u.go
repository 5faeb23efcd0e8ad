package user

import "alias"

var V real.R
