// Exact ray and sphere tests against the world's primitive shapes, in the shape's own frame.
// PhysicsWorld runs them on the candidates its broadphase finds, so queries answer without a
// Bullet narrowphase and with the engine's rule that a ray starting inside a shape misses it.
#pragma once

#include <glm/vec3.hpp>
#include <optional>

#include "platform/engine/physics/physics_world.h"

namespace ft::shapes {

// A shape with the body's scale applied, centred on its own origin.
struct ScaledShape {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 halfExtents{0.5f};  // box
  float radius = 0.5f;          // sphere, capsule
  float halfSegment = 0.0f;     // capsule: half the distance between the cap centres
  glm::vec3 offset{0.0f};       // shape centre from the body's position, in its rotated frame
};

// Degenerate sizes (zero or negative scale) are kept just above zero so the shape stays valid.
ScaledShape scaleShape(const ShapeDesc& desc, glm::vec3 scale);

struct LocalHit {
  float distance = 0.0f;
  glm::vec3 normal{0.0f};
};

// `dir` is unit length; a hit needs 0 <= distance <= maxDistance and the origin outside.
std::optional<LocalHit> rayShape(const ScaledShape& shape, glm::vec3 origin, glm::vec3 dir,
                                 float maxDistance);

// True when the sphere and the shape share at least one point.
bool sphereOverlapsShape(const ScaledShape& shape, glm::vec3 center, float radius);

}  // namespace ft::shapes
