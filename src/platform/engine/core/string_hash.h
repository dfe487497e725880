#pragma once
// A hash for maps keyed by std::string that are looked up by std::string_view (with
// std::equal_to<>): the lookup makes no string.

#include <cstddef>
#include <functional>
#include <string_view>

namespace ft {

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace ft
