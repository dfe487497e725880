/*
 * Turns a name's hash into one of 360 hues and mutes it; an empty name gets a fixed grey-blue.
 */
#include "app/window/sprite_color.h"

#include <cmath>
#include <functional>
#include <glm/vec3.hpp>

namespace ft::window {

glm::vec4 spriteColor(const std::string& name) {
  if (name.empty()) return {0.25f, 0.28f, 0.33f, 0.85f};
  float hue = static_cast<float>(std::hash<std::string>{}(name) % 360u) / 60.0f;
  float x = 1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f);
  glm::vec3 c = hue < 1   ? glm::vec3(1, x, 0)
                : hue < 2 ? glm::vec3(x, 1, 0)
                : hue < 3 ? glm::vec3(0, 1, x)
                : hue < 4 ? glm::vec3(0, x, 1)
                : hue < 5 ? glm::vec3(x, 0, 1)
                          : glm::vec3(1, 0, x);
  // Remainder 90 gives hue 1.5 and x 0.5, so c is (0.5, 1, 0) and the colour (0.41, 0.60, 0.22).
  return glm::vec4(glm::vec3(0.22f) + c * 0.38f, 0.92f);
}

}  // namespace ft::window
