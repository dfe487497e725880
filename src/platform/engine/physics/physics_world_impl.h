// Private state of PhysicsWorld, shared by its source files (bodies, queries); the only header
// of the engine that names Bullet. Nothing outside physics/ includes it.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/query_tree.h"
#include "platform/engine/physics/shape_queries.h"

namespace ft {

struct PhysicsBody {
  BodyId id = kNoBody;
  uint64_t user = 0;
  ShapeDesc shapeDesc;
  glm::vec3 scale{1.0f};
  shapes::ScaledShape shape;
  BodyKind kind = BodyKind::Static;
  float mass = 1.0f;
  bool trigger = false;
  bool useGravity = true;
  bool enabled = true;
  bool inWorld = false;
  int layer = layers::kDefault;
  uint64_t group = 0;  // BodyDesc::group
  // Moved kinematic and static bodies: the padded box last given to the broadphase, kept
  // while the body stays inside it.
  bool boundsValid = false;
  glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
  QueryTree::Slot querySlot = 0;  // while in the world
  std::unique_ptr<btCollisionShape> collisionShape;
  std::unique_ptr<btRigidBody> rigid;  // always exists; in the Bullet world only when enabled
};

inline PhysicsBody& bodyOf(const btCollisionObject* object) {
  return *static_cast<PhysicsBody*>(object->getUserPointer());
}

inline btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// Bullet refreshes the bounds of every active body each step; kinematic bodies only move
// through setPose, which keeps theirs current, so the step leaves them alone.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override;
};

// The solver's work arrays grow the first time a step has that many contacts to solve (a
// crate landing, a ragdoll hitting the ground) and keep their size after; room made up front
// for a few resting boxes keeps those steps from allocating. Only the capacity differs.
class ReservedSolver final : public btSequentialImpulseConstraintSolver {
 public:
  ReservedSolver() {
    constexpr int kBodies = 64;
    constexpr int kContacts = 128;  // points: four for a box resting on another
    m_tmpSolverBodyPool.reserve(kBodies);
    m_tmpSolverContactConstraintPool.reserve(kContacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(2 * kContacts);
    m_orderTmpConstraintPool.reserve(kContacts);
    m_orderFrictionConstraintPool.reserve(2 * kContacts);
  }
};

struct PhysicsWorld::Impl {
  // Decides, once per new broadphase pair, whether the pair meets at all.
  struct PairFilter final : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };

  Impl();
  ~Impl();

  // A body with its Bullet parts made (shape, rigid body at `start`), nothing else set.
  static std::unique_ptr<PhysicsBody> makeBody(const shapes::ScaledShape& shape,
                                               const btTransform& start);
  std::unique_ptr<PhysicsBody> takePrepared(const shapes::ScaledShape& shape);
  struct Prepared;
  Prepared* preparedFor(const shapes::ScaledShape& shape);  // null: none of that shape yet
  PhysicsBody* find(BodyId id);
  const PhysicsBody* find(BodyId id) const;
  bool pairAllowed(const PhysicsBody& a, const PhysicsBody& b) const;
  bool layerCollides(int a, int b) const { return (matrix[a] >> b) & 1u; }

  void attach(PhysicsBody& body);
  void detach(PhysicsBody& body, bool wakeNeighbours = true);
  void configure(PhysicsBody& body);
  void rebuildShape(PhysicsBody& body);
  void placeBody(PhysicsBody& body, glm::vec3 position, glm::quat rotation);
  void refreshBounds(PhysicsBody& body);
  void wakeTouching(const PhysicsBody& body);
  void wakeOverlapping(const PhysicsBody& body);
  void refilterAll();
  void updateQuery(const PhysicsBody& body);
  void moveProxy(PhysicsBody& body, glm::vec3 lo, glm::vec3 hi);
  void addPartnerPairs(PhysicsBody& body);
  void updateMovedDynamicQueries();
  void collectContacts();

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  ReservedSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::array<uint32_t, layers::kCount> matrix;
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  std::unordered_map<BodyId, std::unique_ptr<PhysicsBody>> bodies;
  BodyId nextId = 1;
  // Bodies made ahead (prepareBody), never in the world, by the shape they were made for.
  struct Prepared {
    shapes::ScaledShape shape;
    std::vector<std::unique_ptr<PhysicsBody>> bodies;
  };
  std::vector<Prepared> prepared;

  std::vector<Contact> contacts;
  std::vector<uint64_t> touching;  // sorted pair keys touching after the last step
  std::vector<uint64_t> scratchKeys;
  QueryTree queries;  // what raycasts search; Bullet's broadphase serves the step
  // In the world and dynamic or a trigger, ascending ids: the only bodies a moved solid
  // static or kinematic body can pair with.
  std::vector<PhysicsBody*> partners;
};

}  // namespace ft
