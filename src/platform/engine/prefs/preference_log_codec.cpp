/*
 * Turns a frame's changed keys into one compact byte string and reads such a string back. An entry
 * is started with begin, then append runs once per change; nothing is remembered between calls, so
 * the caller carries the buffer and passes the preceding key itself. Each record depends on the
 * one before it, which is why decoding runs front to back and a fault ends it. Decoding rebuilds
 * the full keys in one caller-owned string, and the resulting changes are views into that string.
 */
#include "platform/engine/prefs/preference_log_codec.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <utility>

namespace ft {

namespace {

// Writes seven bits per byte, lowest first, with the high bit set on each byte but the last: 300
// becomes 0xAC 0x02.
void appendVarint(std::string& out, uint32_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

// A key as it may appear in a message: bytes outside printable ASCII escaped, long keys cut.
std::string printable(std::string_view key) {
  // The limit counts key bytes, not output characters; an escaped byte takes four characters.
  constexpr size_t kShown = 40;
  std::string text;
  for (size_t i = 0; i < key.size() && i < kShown; ++i) {
    const auto byte = static_cast<unsigned char>(key[i]);
    if (byte >= 0x20 && byte < 0x7f && byte != '\\' && byte != '\'') {
      text.push_back(static_cast<char>(byte));
    } else {
      text += fmt::format("\\x{:02x}", byte);
    }
  }
  if (key.size() > kShown) text += fmt::format("... ({} bytes)", key.size());
  return text;
}

// Walks an entry's bytes front to back. Only varint checks for the end itself; before take, the
// caller must compare its count with left().
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool atEnd() const { return at_ == bytes_.size(); }
  size_t offset() const { return at_; }
  size_t left() const { return bytes_.size() - at_; }

  // Returns what is wrong with the varint at the current offset, or nullptr.
  const char* varint(uint32_t& value) {
    uint64_t result = 0;
    // Five bytes carry up to 35 bits, so the sum is kept in 64 bits and the excess is caught by
    // the range check instead of being lost.
    for (int shift = 0; shift < 35; shift += 7) {
      if (at_ == bytes_.size()) return "is cut short by the end of the entry";
      const auto byte = static_cast<unsigned char>(bytes_[at_++]);
      result |= static_cast<uint64_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0) {
        if (result > UINT32_MAX) return "does not fit in 32 bits";
        value = static_cast<uint32_t>(result);
        return nullptr;
      }
    }
    return "is longer than five bytes";
  }
  std::string_view take(size_t count) {
    const std::string_view part = bytes_.substr(at_, count);
    at_ += count;
    return part;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

// Expects both outputs empty, since spans are matched to changes by index. On a fault it may leave
// earlier records in `changes` with their keys still unset; decode clears them.
std::string decodeInto(std::string_view entry, std::vector<PreferenceChange>& changes,
                       std::string& keys) {
  if (entry.empty()) return "the entry is empty";
  const auto format = static_cast<uint8_t>(entry[0]);
  if (format != PreferenceLogCodec::kFormat) {
    return fmt::format("unknown format {} (this build reads {})", format,
                       PreferenceLogCodec::kFormat);
  }
  Reader in(entry.substr(1));
  if (in.atEnd()) return "the entry holds no changes";
  // Where each key lies in `keys`; views are made once `keys` has stopped growing.
  std::vector<std::pair<size_t, size_t>> spans;
  size_t previousStart = 0;
  size_t previousLength = 0;
  while (!in.atEnd()) {
    // The reader starts after the format byte, so one is added to report offsets within the whole
    // entry.
    const size_t start = in.offset() + 1;
    uint32_t shared = 0;
    if (const char* fault = in.varint(shared)) {
      return fmt::format("at byte {}: the shared key length {}", start, fault);
    }
    // previousLength is 0 at the first record, so that one can share nothing.
    if (shared > previousLength || shared > PreferenceLogCodec::kMaxShared) {
      return fmt::format(
          "at byte {}: the key shares {} bytes with the previous key, which has {} (at most {})",
          start, shared, previousLength, PreferenceLogCodec::kMaxShared);
    }
    uint32_t lengthAndType = 0;
    if (const char* fault = in.varint(lengthAndType)) {
      return fmt::format("at byte {}: the key length {}", start, fault);
    }
    const uint32_t suffix = lengthAndType >> 1;
    if (suffix > in.left()) {
      return fmt::format("at byte {}: a key of {} more bytes runs past the end of the entry", start,
                         suffix);
    }
    const size_t keyStart = keys.size();
    // The previous key is copied from within `keys` itself, by position, so growth of the string
    // does no harm.
    keys.append(keys, previousStart, shared);
    keys.append(in.take(suffix));
    const std::string_view key(keys.data() + keyStart, keys.size() - keyStart);
    PreferenceChange change{{}, PreferenceEntry::Type::Int, 0, 0.0f};
    if ((lengthAndType & 1) == 0) {
      uint32_t zigzag = 0;
      if (const char* fault = in.varint(zigzag)) {
        return fmt::format("the int value of key '{}' {}", printable(key), fault);
      }
      // Undoes the zigzag mapping: 3 gives 1 ^ 0xffffffff, which is -2.
      change.intValue = static_cast<int32_t>((zigzag >> 1) ^ (0u - (zigzag & 1u)));
    } else {
      change.type = PreferenceEntry::Type::Float;
      if (in.left() < 4) {
        return fmt::format("the float value of key '{}' is cut short ({} of 4 bytes)",
                           printable(key), in.left());
      }
      const std::string_view bytes = in.take(4);
      uint32_t bits = 0;
      // Starts from the last byte because the lowest one is stored first.
      for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
      change.floatValue = std::bit_cast<float>(bits);
    }
    spans.emplace_back(keyStart, keys.size() - keyStart);
    previousStart = keyStart;
    previousLength = keys.size() - keyStart;
    changes.push_back(change);
  }
  for (size_t i = 0; i < changes.size(); ++i) {
    changes[i].key = std::string_view(keys).substr(spans[i].first, spans[i].second);
  }
  return {};
}

}  // namespace

void PreferenceLogCodec::begin(std::string& out) {
  out.clear();
  out.push_back(static_cast<char>(kFormat));
}

void PreferenceLogCodec::append(std::string& out, std::string_view previousKey,
                                std::string_view key, PreferenceEntry::Type type, int32_t intValue,
                                float floatValue) {
  uint32_t shared = 0;
  // Stops at the shorter key's end or kMaxShared. After "score1", "score2" shares 5 bytes and
  // stores only "2".
  const size_t most = std::min<size_t>({previousKey.size(), key.size(), kMaxShared});
  while (shared < most && previousKey[shared] == key[shared]) ++shared;
  appendVarint(out, shared);
  const auto suffix = static_cast<uint32_t>(key.size() - shared);
  const bool isFloat = type == PreferenceEntry::Type::Float;
  appendVarint(out, (suffix << 1) | (isFloat ? 1u : 0u));
  out.append(key.substr(shared));
  if (!isFloat) {
    const auto value = static_cast<uint32_t>(intValue);
    // Zigzag keeps small negative numbers short: -2 becomes 3, one byte, where its plain bits
    // would take five.
    appendVarint(out, (value << 1) ^ (0u - (value >> 31)));
  } else {
    const auto bits = std::bit_cast<uint32_t>(floatValue);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
  }
}

std::string PreferenceLogCodec::decode(std::string_view entry,
                                       std::vector<PreferenceChange>& changes, std::string& keys) {
  changes.clear();
  keys.clear();
  std::string error = decodeInto(entry, changes, keys);
  if (!error.empty()) changes.clear();
  return error;
}

}  // namespace ft
