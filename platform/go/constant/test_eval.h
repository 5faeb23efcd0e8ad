// Test helper: evaluates an untyped Go constant expression, such as the
// right-hand sides of std's constant declarations ("0x1p-1022 * 0x1p-52",
// "1<<63 - 1", "1 / Ln2"), with Go's precedence and untyped rules (/ between
// two integer constants is integer division). Names are looked up in env.
// Only for tests of this unit.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/base/status.h"
#include "platform/go/constant/value.h"

namespace go::constant {

base::Result<Value> EvalForTest(std::string_view expr,
                                const std::map<std::string, Value, std::less<>>& env = {});

}  // namespace go::constant
