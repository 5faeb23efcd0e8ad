package cyca

import _ "cycb"
