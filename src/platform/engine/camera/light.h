#pragma once
// A light source on a scene object: its kind, intensity and colour. Weapon shading looks for
// the scene's sun (the first directional light on an active object); weapon lamps switch
// their lights through the component's enabled flag. Headless, nothing is lit.

#include <glm/vec4.hpp>

#include "platform/engine/core/component.h"

namespace ft {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
 public:
  LightType type = LightType::Point;
  float intensity = 1.0f;
  glm::vec4 color{1.0f};

  // The first light of type Directional (in load order) whose object is active in the
  // hierarchy, enabled or not; null when there is none.
  static Light* firstDirectional(World& world);
};

}  // namespace ft
