#pragma once
// A half-line in world space: where it starts and the unit direction it points along.
// Cameras make them from viewport points; raycasts and aim aids take them.

#include <glm/vec3.hpp>

namespace ft {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};

  glm::vec3 point(float distance) const { return origin + direction * distance; }
};

}  // namespace ft
