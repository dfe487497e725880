#pragma once
// The minimap controller: the level manager hands it the player object when the level starts;
// every late frame step it follows that object's position and facing (heading, degrees about Y
// in 0..360, 0 = looking along +Z, 90 = along +X). Without a player it keeps the last values.

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"

namespace ft {

class Minimap : public Component {
 public:
  Handle<GameObject> player;
  glm::vec3 center{0.0f};
  float heading = 0.0f;  // degrees about Y

  // Heading of a transform's forward, degrees about Y in 0..360.
  static float headingOf(const Transform& t);

 protected:
  void start() override;
  void lateUpdate() override;

 private:
  void follow();
};

}  // namespace ft
