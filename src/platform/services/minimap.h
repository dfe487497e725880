#pragma once
// The minimap: given the player object, it follows its position and facing.

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"

namespace ft {

class Minimap : public Component {
 public:
  Handle<GameObject> player;
  glm::vec3 center{0.0f};
  float heading = 0.0f;  // degrees about Y

 protected:
  void lateUpdate() override;
};

}  // namespace ft
