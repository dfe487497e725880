#pragma once
// Keyboard keys and mouse buttons, as the input service reports them. Data files and the
// inspector name them by keyName(); the names are the enumerator names.

#include <optional>
#include <string_view>

namespace ft {

enum class Key {
  None,
  Escape,
  Space,
  Return,
  Tab,
  Backspace,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Mouse0,
  Mouse1,
  Mouse2,
  Count
};

std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);

}  // namespace ft
