// Fuzz target: one entry of the preferences store's change log, decoded. A refusal is correct;
// a crash, a read outside the entry or a decoded key outside what was decoded is a finding. An
// accepted entry encodes back to bytes that decode to the same changes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/prefs/preference_log_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view entry(reinterpret_cast<const char*>(data), size);
  std::vector<ft::PreferenceChange> changes;
  std::string keys;
  if (!ft::PreferenceLogCodec::decode(entry, changes, keys).empty()) {
    if (!changes.empty()) std::abort();
    return 0;
  }
  if (keys.size() > size * (ft::PreferenceLogCodec::kMaxShared / 3 + 2)) std::abort();
  std::string again;
  ft::PreferenceLogCodec::begin(again);
  std::string_view previous;
  for (const ft::PreferenceChange& change : changes) {
    if (change.key.data() < keys.data() ||
        change.key.data() + change.key.size() > keys.data() + keys.size()) {
      std::abort();
    }
    ft::PreferenceLogCodec::append(again, previous, change.key, change.type, change.intValue,
                                   change.floatValue);
    previous = change.key;
  }
  std::vector<ft::PreferenceChange> back;
  std::string backKeys;
  if (!ft::PreferenceLogCodec::decode(again, back, backKeys).empty() ||
      back.size() != changes.size()) {
    std::abort();
  }
  for (size_t i = 0; i < back.size(); ++i) {
    const auto& a = changes[i];
    const auto& b = back[i];
    const bool same = a.key == b.key && a.type == b.type &&
                      (a.type == ft::PreferenceEntry::Type::Int
                           ? a.intValue == b.intValue
                           : std::memcmp(&a.floatValue, &b.floatValue, sizeof a.floatValue) == 0);
    if (!same) std::abort();
  }
  return 0;
}
