// The collision and rigid-body world of the running game: bodies addressed by id, a layer
// collision matrix, triggers, raycasts and sphere overlaps. Collider and rigid-body components
// drive it; the loop calls step() in the fixed-step phase and hands newContacts() to the
// trigger and collision callbacks of that phase. Bullet does the work behind a private impl.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ft {

using BodyId = uint32_t;  // 0 = none; ids are never reused within one world
inline constexpr BodyId kNoBody = 0;

// Collision layers, 0..31. The named ones are fixed; 3 and 6..31 are free for content
// (soldier hit boxes, the player, pickups, ...), which gives them meaning through the layer
// matrix (setCollides) and the masks of its queries.
namespace layers {
inline constexpr int kDefault = 0;
inline constexpr int kTransparentFX = 1;
inline constexpr int kIgnoreRaycast = 2;  // left out of kDefaultRaycastLayers
inline constexpr int kWater = 4;
inline constexpr int kUI = 5;
inline constexpr int kCount = 32;
}  // namespace layers

inline constexpr uint32_t layerBit(int layer) { return 1u << layer; }
inline constexpr uint32_t kAllLayers = ~0u;
// The mask queries use unless told otherwise: everything but IgnoreRaycast. A caller that
// wants IgnoreRaycast bodies puts its bit into the mask (kAllLayers does).
inline constexpr uint32_t kDefaultRaycastLayers = ~layerBit(layers::kIgnoreRaycast);

enum class ShapeKind { Box, Sphere, Capsule };

// A collision shape in the body's own frame, before the body's scale. The capsule stands on
// the local Y axis; `height` is its total height, end caps included.
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 halfExtents{0.5f};
  float radius = 0.5f;
  float height = 2.0f;
  glm::vec3 center{0.0f};  // shape centre relative to the body's position, before scale
};

// Static: never moves by itself, meant to stay put (setPose still moves it).
// Dynamic: simulated, pushed by gravity, impulses and contacts.
// Kinematic: moved only through setPose, pushes dynamic bodies, is pushed by nothing.
enum class BodyKind { Static, Dynamic, Kinematic };

struct BodyDesc {
  ShapeDesc shape;
  BodyKind kind = BodyKind::Static;
  float mass = 1.0f;  // used by dynamic bodies only
  bool trigger = false;
  bool useGravity = true;
  int layer = layers::kDefault;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};  // sphere radius takes the largest axis, capsule radius max(x, z)
  uint64_t user = 0;      // handed back in hits and contacts
  // Bodies of one nonzero group never touch each other: the colliders under one rigid body.
  uint64_t group = 0;
};

struct BodyHit {
  BodyId body = kNoBody;
  uint64_t user = 0;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // surface normal at the hit, facing the ray's origin side
  float distance = 0.0f;
};

// The start of a touch between two bodies. `a` is the smaller id. `normal` points from b
// towards a (the way a is pushed out of b); `impulse` is the total normal impulse of the step
// the contact began in (0 for triggers).
struct Contact {
  BodyId a = kNoBody, b = kNoBody;
  uint64_t userA = 0, userB = 0;
  bool trigger = false;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float impulse = 0.0f;
};

// Which pairs meet at all: the layer matrix must allow them; two solid bodies need at least
// one dynamic one; a pair with a trigger needs at least one body that is not static. Triggers
// report overlaps and never push. Calls with an id that is not (or no longer) in the world
// are ignored and read as defaults. Not thread-safe; queries are const but share scratch.
class PhysicsWorld {
 public:
  static constexpr float kFixedStep = 0.02f;
  static constexpr float kMaxRayDistance = 1.0e5f;  // longer (or infinite) rays are cut here

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  BodyId add(const BodyDesc& desc);
  // Makes ahead the Bullet side of a body of this shape and scale (its collision shape and
  // rigid body, outside the world): the next add() of such a body takes it, so a body that
  // comes in play (a ragdoll, a wave's hit boxes) costs no allocation or construction then.
  // The body added is the same as one made on the spot.
  void prepareBody(const ShapeDesc& shape, glm::vec3 scale);
  void dropPreparedBodies();  // those made ahead and not taken
  size_t preparedBodies() const;
  // `wakeNeighbours` false: nothing is left to fall (the whole world is being torn down).
  void remove(BodyId id, bool wakeNeighbours = true);
  size_t bodyCount() const;
  bool contains(BodyId id) const;

  // Teleports the body; queries see it there at once. A dynamic body keeps its velocity; a
  // kinematic one gains none from the jump, so it pushes dynamic bodies aside by separating
  // the overlap in the next step rather than by momentum.
  void setPose(BodyId id, glm::vec3 position, glm::quat rotation);
  void setScale(BodyId id, glm::vec3 scale);
  std::pair<glm::vec3, glm::quat> pose(BodyId id) const;  // as of now, never a step behind

  // A body made kinematic or static stops where it is; one made dynamic starts at rest.
  void setKind(BodyId id, BodyKind kind);
  void setTrigger(BodyId id, bool trigger);
  void setEnabled(BodyId id, bool enabled);  // a disabled body takes no part in anything
  void setLayer(BodyId id, int layer);
  void setCollides(int layerA, int layerB, bool collides);  // all pairs collide by default
  bool collides(int layerA, int layerB) const;

  void applyImpulse(BodyId id, glm::vec3 impulse);  // world direction, at the centre of mass
  // Rotational impulse about the body's own axes, e.g. (0, 7, 0) spins it about its up axis.
  void applyTorqueImpulse(BodyId id, glm::vec3 localAxisImpulse);
  glm::vec3 velocity(BodyId id) const;
  void setVelocity(BodyId id, glm::vec3 velocity);
  glm::vec3 angularVelocity(BodyId id) const;  // world axes, radians per second

  void setGravity(glm::vec3 gravity);  // default (0, -9.81, 0)
  glm::vec3 gravity() const;

  // Nearest hit along the ray. A body the ray starts inside is not hit.
  std::optional<BodyHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                 uint32_t layerMask = kDefaultRaycastLayers,
                                 bool hitTriggers = false) const;
  // Into `users` (replaced): the user values of the bodies whose bounds touch the box; every
  // body a ray lying inside the box could hit is among them, and perhaps a few more.
  void touchingBounds(glm::vec3 lo, glm::vec3 hi, uint32_t layerMask, bool hitTriggers,
                      std::vector<uint64_t>& users) const;
  // Every body touching the sphere, ascending ids.
  std::vector<BodyId> overlapSphere(glm::vec3 center, float radius,
                                    uint32_t layerMask = kDefaultRaycastLayers,
                                    bool hitTriggers = true) const;

  // Exactly one simulation step of dt seconds.
  void step(float dt);
  // Touches that began in the last step: once per pair when it starts (trigger overlaps
  // included), nothing while it lasts, again after the pair has separated and met anew.
  // The list is left alone until the next step, so bodies may be added or removed while
  // going through it.
  const std::vector<Contact>& newContacts() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ft
