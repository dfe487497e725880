#pragma once
// Interim math helpers (replaced by the full set).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ft::math {
glm::quat euler(glm::vec3 degrees);
glm::vec3 eulerAngles(glm::quat q);
glm::quat angleAxis(float degrees, glm::vec3 axis);
glm::quat lookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});
glm::vec3 forward(glm::quat q);
glm::vec3 right(glm::quat q);
glm::vec3 up(glm::quat q);
}  // namespace ft::math
