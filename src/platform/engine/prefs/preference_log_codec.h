#pragma once
// The byte format of one frame's changes in the store's change log: every key the frame wrote,
// with its type and value. Encoding appends to a kept buffer (no allocation once it has grown);
// decoding checks every byte, so a damaged or hand-made entry is refused whole with the reason.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/prefs/preferences.h"

namespace ft {

// One key a frame wrote. `key` points into the encoded entry it was decoded from.
struct PreferenceChange {
  std::string_view key;
  PreferenceEntry::Type type;
  int32_t intValue;
  float floatValue;
};

class PreferenceLogCodec {
 public:
  // Layout: a format byte, then one record per key until the end:
  //   varint key length, the key's bytes, a type byte (0 int, 1 float), then the value: an int
  //   as a zigzag varint, a float as its four bytes, little-endian (so a NaN keeps its bits).
  // Varints are LEB128, at most five bytes and at most 32 bits. Keys are stored whole, so what
  // an entry decodes to is never larger than the entry.
  static constexpr uint8_t kFormat = 1;
  static constexpr uint8_t kIntType = 0;
  static constexpr uint8_t kFloatType = 1;

  // Starts an entry in `out` (cleared first, its capacity kept).
  static void begin(std::string& out);
  // Appends one change.
  static void append(std::string& out, std::string_view key, PreferenceEntry::Type type,
                     int32_t intValue, float floatValue);

  // Decodes a whole entry into `changes` (cleared first; their keys point into `entry`).
  // Returns what is wrong, naming the byte offset, or an empty string; on a fault `changes` is
  // left empty, so an entry is taken whole or not at all.
  static std::string decode(std::string_view entry, std::vector<PreferenceChange>& changes);
};

}  // namespace ft
