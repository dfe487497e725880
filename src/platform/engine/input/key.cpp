/*
 * Translates between keys and their names through one table indexed by the enumerator's value.
 * Reading a name is a direct lookup, finding a key is a linear search, and the same table feeds
 * the enum registration, so all three agree.
 */
#include "platform/engine/input/key.h"

#include <array>
#include <string>
#include <vector>

#include "platform/engine/reflect/field_traits.h"

namespace ft {

namespace {

// Order must match the Key enumerators exactly. Sized by Key::Count: a surplus name does not
// compile, but a missing one leaves an empty entry at the end.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames{
    "None",       "Escape",    "Space",      "Return",      "Tab",
    "Backspace",  "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",    "RightAlt",  "UpArrow",    "DownArrow",   "LeftArrow",
    "RightArrow", "Alpha0",    "Alpha1",     "Alpha2",      "Alpha3",
    "Alpha4",     "Alpha5",    "Alpha6",     "Alpha7",      "Alpha8",
    "Alpha9",     "A",         "B",          "C",           "D",
    "E",          "F",         "G",          "H",           "I",
    "J",          "K",         "L",          "M",           "N",
    "O",          "P",         "Q",          "R",           "S",
    "T",          "U",         "V",          "W",           "X",
    "Y",          "Z",         "Mouse0",     "Mouse1",      "Mouse2"};

// Lets reflected fields of type Key be written by name in data files.
const bool keyNames = [] {
  registerEnum<Key>(std::vector<std::string>(kNames.begin(), kNames.end()));
  return true;
}();

}  // namespace

// Key::Space has value 2 and gives "Space". Key::Count and values outside the enum give an empty
// view.
std::string_view keyName(Key key) {
  auto i = static_cast<size_t>(key);
  return i < kNames.size() ? kNames[i] : std::string_view();
}

// The match is exact, including case: "space" finds nothing. "None" is a valid name and gives
// Key::None, which differs from the empty result for an unknown name.
std::optional<Key> keyFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

}  // namespace ft
