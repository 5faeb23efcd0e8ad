package cycb

import _ "cyca"
