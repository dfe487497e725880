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
  //   varint shared: how many leading bytes the key has in common with the previous record's
  //     key (0 for the first record; at most kMaxShared);
  //   varint (suffix length << 1 | type), type 0 int, 1 float;
  //   the key's remaining bytes;
  //   the value: an int as a zigzag varint, a float as its four bytes, little-endian (so a NaN
  //   keeps its bits).
  // Varints are LEB128, at most five bytes and at most 32 bits. A record takes at least three
  // bytes and shares at most kMaxShared, so the keys an entry decodes to take less than
  // twelve times the entry's own size.
  static constexpr uint8_t kFormat = 2;
  static constexpr uint32_t kMaxShared = 32;

  // Starts an entry in `out` (cleared first, its capacity kept).
  static void begin(std::string& out);
  // Appends one change. `previousKey` is the key of the change appended before it in this
  // entry (empty for the first).
  static void append(std::string& out, std::string_view previousKey, std::string_view key,
                     PreferenceEntry::Type type, int32_t intValue, float floatValue);

  // Decodes a whole entry into `changes` (cleared first). Their keys point into `keys`
  // (cleared first), which must outlive their use. Returns what is wrong, naming the byte
  // offset or the key, or an empty string; on a fault `changes` is left empty, so an entry is
  // taken whole or not at all.
  static std::string decode(std::string_view entry, std::vector<PreferenceChange>& changes,
                            std::string& keys);
};

}  // namespace ft
