#pragma once
// Named assets that data files refer to: sprites, audio clips and object templates.
// Sprites and clips are names checked against the content's asset lists.

#include <string>

namespace ft {

struct Template;

struct Sprite {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

struct AudioClip {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
  friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

struct TemplateRef {
  const Template* tmpl = nullptr;
  explicit operator bool() const { return tmpl != nullptr; }
  const std::string& name() const;
};

}  // namespace ft
