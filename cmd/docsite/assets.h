// The site's own assets: one stylesheet (light and dark by the system
// setting, narrow screens included) and one small optional script ("/"
// focuses the search box; the static export's search page uses it too).
// Static, immutable strings.
#pragma once

#include <string_view>

namespace docsite {

struct Asset {
  std::string_view name;         // as in /_/NAME
  std::string_view contentType;  // with charset
  std::string_view body;
};

// nullptr for a name that is not one of the assets.
const Asset* FindAsset(std::string_view name);
// Every asset, for the static export.
const Asset* Assets(size_t* count);

}  // namespace docsite
