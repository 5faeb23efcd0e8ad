package usesnogo

import _ "nogo"
