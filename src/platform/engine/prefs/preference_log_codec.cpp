#include "platform/engine/prefs/preference_log_codec.h"

#include <fmt/format.h>

#include <bit>

namespace ft {

namespace {

void appendVarint(std::string& out, uint32_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

// A key as it may appear in a message: bytes outside printable ASCII escaped, long keys cut.
std::string printable(std::string_view key) {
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

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool atEnd() const { return at_ == bytes_.size(); }
  size_t offset() const { return at_; }
  size_t left() const { return bytes_.size() - at_; }

  // Returns what is wrong with the varint at the current offset, or nullptr.
  const char* varint(uint32_t& value) {
    uint64_t result = 0;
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

std::string decodeInto(std::string_view entry, std::vector<PreferenceChange>& changes) {
  if (entry.empty()) return "the entry is empty";
  const auto format = static_cast<uint8_t>(entry[0]);
  if (format != PreferenceLogCodec::kFormat) {
    return fmt::format("unknown format {} (this build reads {})", format,
                       PreferenceLogCodec::kFormat);
  }
  Reader in(entry.substr(1));
  if (in.atEnd()) return "the entry holds no changes";
  while (!in.atEnd()) {
    const size_t start = in.offset() + 1;
    uint32_t length = 0;
    if (const char* fault = in.varint(length)) {
      return fmt::format("at byte {}: the key length {}", start, fault);
    }
    if (length > in.left()) {
      return fmt::format("at byte {}: a key of {} bytes runs past the end of the entry", start,
                         length);
    }
    PreferenceChange change{in.take(length), PreferenceEntry::Type::Int, 0, 0.0f};
    if (in.atEnd()) {
      return fmt::format("key '{}' has no type: the entry ends", printable(change.key));
    }
    const auto type = static_cast<uint8_t>(in.take(1)[0]);
    if (type == PreferenceLogCodec::kIntType) {
      uint32_t zigzag = 0;
      if (const char* fault = in.varint(zigzag)) {
        return fmt::format("the int value of key '{}' {}", printable(change.key), fault);
      }
      change.intValue = static_cast<int32_t>((zigzag >> 1) ^ (0u - (zigzag & 1u)));
    } else if (type == PreferenceLogCodec::kFloatType) {
      change.type = PreferenceEntry::Type::Float;
      if (in.left() < 4) {
        return fmt::format("the float value of key '{}' is cut short ({} of 4 bytes)",
                           printable(change.key), in.left());
      }
      const std::string_view bytes = in.take(4);
      uint32_t bits = 0;
      for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
      change.floatValue = std::bit_cast<float>(bits);
    } else {
      return fmt::format("key '{}' has unknown type {}", printable(change.key), type);
    }
    changes.push_back(change);
  }
  return {};
}

}  // namespace

void PreferenceLogCodec::begin(std::string& out) {
  out.clear();
  out.push_back(static_cast<char>(kFormat));
}

void PreferenceLogCodec::append(std::string& out, std::string_view key, PreferenceEntry::Type type,
                                int32_t intValue, float floatValue) {
  appendVarint(out, static_cast<uint32_t>(key.size()));
  out.append(key);
  if (type == PreferenceEntry::Type::Int) {
    out.push_back(static_cast<char>(kIntType));
    const auto value = static_cast<uint32_t>(intValue);
    appendVarint(out, (value << 1) ^ (0u - (value >> 31)));
  } else {
    out.push_back(static_cast<char>(kFloatType));
    const auto bits = std::bit_cast<uint32_t>(floatValue);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
  }
}

std::string PreferenceLogCodec::decode(std::string_view entry,
                                       std::vector<PreferenceChange>& changes) {
  changes.clear();
  std::string error = decodeInto(entry, changes);
  if (!error.empty()) changes.clear();
  return error;
}

}  // namespace ft
