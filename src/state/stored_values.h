#pragma once
// Read-add-write on stored integers, saturating at the int32 range instead of overflowing
// (a hand-edited or old store may hold anything).

#include <cstdint>
#include <string_view>

namespace ft {
class Preferences;
}

namespace game {

int32_t saturatingAdd(int32_t a, int64_t b);
// key = key + delta, saturated; returns the new value.
int32_t addToStored(ft::Preferences& prefs, std::string_view key, int64_t delta);

}  // namespace game
