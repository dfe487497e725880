/*
 * Adds to integers in 64-bit arithmetic and clamps the result to int32. addToStored() puts that
 * between a read and a write of one key.
 */
#include "state/stored_values.h"

#include <algorithm>
#include <limits>

#include "platform/engine/prefs/preferences.h"

namespace game {

int32_t saturatingAdd(int32_t a, int64_t b) {
  // b is clamped first so that even an extreme int64 cannot overflow the sum. The clamp below then
  // limits the result: 2147483647 + 1 stays 2147483647.
  int64_t sum =
      static_cast<int64_t>(a) + std::clamp<int64_t>(b, std::numeric_limits<int32_t>::min() * 2LL,
                                                    std::numeric_limits<int32_t>::max() * 2LL);
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int32_t addToStored(ft::Preferences& prefs, std::string_view key, int64_t delta) {
  int32_t v = saturatingAdd(prefs.getInt(key), delta);
  prefs.setInt(key, v);
  return v;
}

}  // namespace game
