#include "platform/engine/math/math3d.h"

#include <cmath>

namespace ft::math {
glm::quat angleAxis(float degrees, glm::vec3 axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}
glm::quat euler(glm::vec3 d) {
  return angleAxis(d.y, {0, 1, 0}) * angleAxis(d.x, {1, 0, 0}) * angleAxis(d.z, {0, 0, 1});
}
static float wrap(float a) {
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360.0f : a;
}
glm::vec3 eulerAngles(glm::quat q) {
  glm::mat3 m = glm::mat3_cast(q);
  float sx = -m[2][1];
  sx = glm::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}
glm::quat lookRotation(glm::vec3 f, glm::vec3 u) {
  if (glm::length(f) < 1e-6f) return glm::quat(1, 0, 0, 0);
  f = glm::normalize(f);
  glm::vec3 r = glm::cross(u, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f);
  r = glm::normalize(r);
  glm::vec3 up2 = glm::cross(f, r);
  return glm::quat_cast(glm::mat3(r, up2, f));
}
glm::vec3 forward(glm::quat q) { return q * glm::vec3(0, 0, 1); }
glm::vec3 right(glm::quat q) { return q * glm::vec3(1, 0, 0); }
glm::vec3 up(glm::quat q) { return q * glm::vec3(0, 1, 0); }
}  // namespace ft::math
