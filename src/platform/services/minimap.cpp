/*
 * Copies the player's position and horizontal heading into public fields, once at start and again
 * in each late step, both times through follow().
 */
#include "platform/services/minimap.h"

#include <cmath>

#include "platform/engine/math/math3d.h"
#include "platform/engine/reflect/reflect.h"

namespace ft {

// atan2 takes x before z, so 0 degrees lies along +Z. Its result runs from -180 to 180 and is then
// wrapped: a forward of (-1, 0, 0) gives -90, which becomes 270.
float Minimap::headingOf(const Transform& t) {
  const glm::vec3 f = t.forward();
  if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) return 0.0f;  // looking straight up or down
  return math::repeat(glm::degrees(std::atan2(f.x, f.z)), 360.0f);
}

void Minimap::start() { follow(); }

void Minimap::lateUpdate() { follow(); }

void Minimap::follow() {
  const GameObject* p = player.get();
  if (!p) return;
  center = p->transform().position();
  heading = headingOf(p->transform());
}

namespace {
const auto minimapReflection = ft::reflect<Minimap>("Minimap")
                                   .field("player", &Minimap::player)
                                   .field("center", &Minimap::center)
                                   .field("heading", &Minimap::heading);
}  // namespace

}  // namespace ft
