#include "platform/engine/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <glm/vector_relational.hpp>

#include "platform/engine/physics/physics_world_impl.h"

namespace ft {
namespace {

// Bullet keeps manifold points a little before the shapes touch. A solid pair counts as
// touching from this gap on, a trigger pair only once the shapes really overlap; either stays
// touching until Bullet drops the last point (past its breaking threshold), which keeps a
// resting contact from flickering.
constexpr float kSolidTouchGap = 0.005f;
constexpr float kTriggerTouchGap = 0.0f;
constexpr float kMinMass = 1.0e-4f;
// Kinematic bodies (hit boxes on running soldiers) move every frame; a padded broadphase box
// lets them move for a few frames before the broadphase has to refit and re-pair them.
constexpr float kKinematicBoundsPad = 0.25f;

int validLayer(int layer) {
  assert(layer >= 0 && layer < layers::kCount && "layer out of 0..31");
  return layer >= 0 && layer < layers::kCount ? layer : layers::kDefault;
}

glm::quat unitOrIdentity(glm::quat q) {
  const float len = glm::length(q);
  if (!(len > 1.0e-6f) || !std::isfinite(len)) return glm::quat{1.0f, 0.0f, 0.0f, 0.0f};
  return q / len;
}

btTransform bodyTransform(glm::vec3 position, glm::quat rotation, glm::vec3 offset) {
  const glm::quat q = unitOrIdentity(rotation);
  return btTransform(btQuaternion(q.x, q.y, q.z, q.w), toBt(position + q * offset));
}

std::unique_ptr<btCollisionShape> makeShape(const shapes::ScaledShape& s) {
  switch (s.kind) {
    case ShapeKind::Box: {
      auto box = std::make_unique<btBoxShape>(toBt(s.halfExtents));
      // Bullet rounds box corners by the margin, which must stay inside thin boxes.
      const float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
      box->setMargin(std::min(box->getMargin(), 0.5f * smallest));
      return box;
    }
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(s.radius);
    case ShapeKind::Capsule:
      if (s.halfSegment <= 0.0f) return std::make_unique<btSphereShape>(s.radius);
      return std::make_unique<btCapsuleShape>(s.radius, 2.0f * s.halfSegment);
  }
  return nullptr;
}

float inscribedRadius(const shapes::ScaledShape& s) {
  if (s.kind == ShapeKind::Box)
    return std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
  return s.radius;
}

QueryBody queryBodyOf(const PhysicsBody& body) {
  const btTransform& t = body.rigid->getWorldTransform();
  QueryBody q;
  q.id = body.id;
  q.user = body.user;
  q.layer = body.layer;
  q.trigger = body.trigger;
  q.origin = toGlm(t.getOrigin());
  q.rotation = toGlm(t.getRotation());
  q.shape = body.shape;
  return q;
}

// What the collision shape is made from (the offset is the body's, not the shape's).
bool sameCollisionShape(const shapes::ScaledShape& a, const shapes::ScaledShape& b) {
  return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius &&
         a.halfSegment == b.halfSegment;
}

uint64_t pairKey(BodyId a, BodyId b) {
  if (a > b) std::swap(a, b);
  return (uint64_t{a} << 32) | b;
}

}  // namespace

void DynamicsWorld::updateAabbs() {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isActive() && !body->isKinematicObject()) updateSingleAabb(body);
  }
}

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                             btBroadphaseProxy* p1) const {
  return impl->pairAllowed(bodyOf(static_cast<btCollisionObject*>(p0->m_clientObject)),
                           bodyOf(static_cast<btCollisionObject*>(p1->m_clientObject)));
}

PhysicsWorld::Impl::Impl() {
  matrix.fill(kAllLayers);
  filter.impl = this;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  // Static bodies only move through setPose, which refreshes their bounds itself.
  world.setForceUpdateAllAabbs(false);
  world.setGravity(toBt(gravity));
  // Room for the touches of a busy step, so that the first ones do not allocate.
  constexpr size_t kTouches = 64;
  contacts.reserve(kTouches);
  touching.reserve(2 * kTouches);
  scratchKeys.reserve(2 * kTouches);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& [id, body] : bodies) {
    if (body->inWorld) world.removeRigidBody(body->rigid.get());
  }
}

std::unique_ptr<PhysicsBody> PhysicsWorld::Impl::makeBody(const shapes::ScaledShape& shape,
                                                          const btTransform& start) {
  auto body = std::make_unique<PhysicsBody>();
  body->shape = shape;
  body->collisionShape = makeShape(shape);
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, body->collisionShape.get());
  info.m_startWorldTransform = start;
  body->rigid = std::make_unique<btRigidBody>(info);
  body->rigid->setUserPointer(body.get());
  return body;
}

PhysicsWorld::Impl::Prepared* PhysicsWorld::Impl::preparedFor(const shapes::ScaledShape& shape) {
  for (Prepared& p : prepared)
    if (sameCollisionShape(p.shape, shape)) return &p;
  return nullptr;
}

std::unique_ptr<PhysicsBody> PhysicsWorld::Impl::takePrepared(const shapes::ScaledShape& shape) {
  Prepared* p = preparedFor(shape);
  if (!p || p->bodies.empty()) return nullptr;
  std::unique_ptr<PhysicsBody> body = std::move(p->bodies.back());
  p->bodies.pop_back();
  return body;
}

PhysicsBody* PhysicsWorld::Impl::find(BodyId id) {
  auto it = bodies.find(id);
  return it == bodies.end() ? nullptr : it->second.get();
}

const PhysicsBody* PhysicsWorld::Impl::find(BodyId id) const {
  auto it = bodies.find(id);
  return it == bodies.end() ? nullptr : it->second.get();
}

bool PhysicsWorld::Impl::pairAllowed(const PhysicsBody& a, const PhysicsBody& b) const {
  if (!layerCollides(a.layer, b.layer)) return false;
  if (a.group != 0 && a.group == b.group) return false;
  if (a.trigger || b.trigger) return a.kind != BodyKind::Static || b.kind != BodyKind::Static;
  return a.kind == BodyKind::Dynamic || b.kind == BodyKind::Dynamic;
}

void PhysicsWorld::Impl::attach(PhysicsBody& body) {
  if (body.inWorld || !body.enabled) return;
  // The pair filter decides every pair; Bullet's own group test must let all through.
  world.addRigidBody(body.rigid.get(), btBroadphaseProxy::DefaultFilter,
                     btBroadphaseProxy::AllFilter);
  body.inWorld = true;
  body.boundsValid = false;
  body.querySlot = queries.add(queryBodyOf(body));
  if (body.kind == BodyKind::Dynamic || body.trigger) {
    auto at =
        std::lower_bound(partners.begin(), partners.end(), &body,
                         [](const PhysicsBody* a, const PhysicsBody* b) { return a->id < b->id; });
    partners.insert(at, &body);
  }
  if (body.kind != BodyKind::Static) body.rigid->activate(true);
}

void PhysicsWorld::Impl::detach(PhysicsBody& body, bool wakeNeighbours) {
  if (!body.inWorld) return;
  // Bullet leaves bodies resting on a removed one asleep in mid-air.
  if (wakeNeighbours) wakeTouching(body);
  world.removeRigidBody(body.rigid.get());
  queries.remove(body.querySlot);
  partners.erase(std::remove(partners.begin(), partners.end(), &body), partners.end());
  body.inWorld = false;
}

// Applies kind, trigger, mass and gravity to the Bullet body; called while it is detached.
void PhysicsWorld::Impl::configure(PhysicsBody& body) {
  btRigidBody& rb = *body.rigid;
  const bool dynamic = body.kind == BodyKind::Dynamic;
  if (dynamic) {
    btVector3 inertia(0, 0, 0);
    body.collisionShape->calculateLocalInertia(body.mass, inertia);
    rb.setMassProps(body.mass, inertia);
  } else {
    rb.setMassProps(0, btVector3(0, 0, 0));
  }
  // setMassProps(0) sets the static flag on its own, so the flags are written after it.
  int flags = rb.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (body.kind == BodyKind::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
  if (body.kind == BodyKind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (body.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rb.setCollisionFlags(flags);
  rb.updateInertiaTensor();

  if (!dynamic) {
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  }
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  rb.setInterpolationLinearVelocity(rb.getLinearVelocity());
  rb.setInterpolationAngularVelocity(rb.getAngularVelocity());

  if (dynamic && body.useGravity) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(toBt(gravity));
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }

  // Continuous collision keeps small fast bodies (grenades) from passing through walls; it
  // only runs in steps where the body moves further than its own inscribed radius.
  const float inner = inscribedRadius(body.shape);
  rb.setCcdMotionThreshold(dynamic ? inner : 0.0f);
  rb.setCcdSweptSphereRadius(dynamic ? 0.9f * inner : 0.0f);

  rb.forceActivationState(body.kind == BodyKind::Static ? ISLAND_SLEEPING : ACTIVE_TAG);
  rb.setDeactivationTime(0);
}

void PhysicsWorld::Impl::rebuildShape(PhysicsBody& body) {
  body.shape = shapes::scaleShape(body.shapeDesc, body.scale);
  auto shape = makeShape(body.shape);
  body.rigid->setCollisionShape(shape.get());
  body.collisionShape = std::move(shape);
}

void PhysicsWorld::Impl::placeBody(PhysicsBody& body, glm::vec3 position, glm::quat rotation) {
  btRigidBody& rb = *body.rigid;
  const btTransform t = bodyTransform(position, rotation, body.shape.offset);
  if (body.kind == BodyKind::Dynamic) {
    rb.setCenterOfMassTransform(t);
    rb.activate(true);
  } else {
    // A teleport: no velocity is derived from the jump.
    rb.setWorldTransform(t);
    rb.setInterpolationWorldTransform(t);
    if (body.kind == BodyKind::Kinematic) rb.activate(true);
  }
  if (body.inWorld) updateQuery(body);
}

void PhysicsWorld::Impl::updateQuery(const PhysicsBody& body) {
  queries.update(body.querySlot, queryBodyOf(body));
}

// Only dynamic bodies move in a step (the tree skips those whose pose stayed).
void PhysicsWorld::Impl::updateMovedDynamicQueries() {
  btAlignedObjectArray<btRigidBody*>& movers = world.getNonStaticRigidBodies();
  for (int i = 0; i < movers.size(); ++i) {
    const btRigidBody* rb = movers[i];
    if (rb->isStaticOrKinematicObject()) continue;
    const PhysicsBody& body = bodyOf(rb);
    if (body.inWorld) updateQuery(body);
  }
}

void PhysicsWorld::Impl::refreshBounds(PhysicsBody& body) {
  // Only moved bodies come here. Kinematic ones, and static ones that their objects carry
  // about (hit boxes of running soldiers), keep a padded broadphase box while they stay in
  // it; the exact shape tests of contacts and queries are not affected by the padding.
  btRigidBody& rb = *body.rigid;
  if (body.kind == BodyKind::Dynamic) {
    world.updateSingleAabb(&rb);
    return;
  }
  btVector3 lo, hi;
  rb.getCollisionShape()->getAabb(rb.getWorldTransform(), lo, hi);
  const glm::vec3 exactMin = toGlm(lo), exactMax = toGlm(hi);
  if (body.boundsValid && glm::all(glm::greaterThanEqual(exactMin, body.boundsMin)) &&
      glm::all(glm::lessThanEqual(exactMax, body.boundsMax))) {
    // Still inside its padded box. The broadphase moves a box nobody touched for two of its
    // passes to its tree of resting boxes, and back on the next touch, four tree updates for
    // a body that never stopped; touching it once a pass keeps it among the moving ones.
    const auto* proxy = static_cast<const btDbvtProxy*>(rb.getBroadphaseHandle());
    if (proxy->stage != broadphase.m_stageCurrent) moveProxy(body, body.boundsMin, body.boundsMax);
    return;
  }
  const glm::vec3 pad(kKinematicBoundsPad + gContactBreakingThreshold);
  body.boundsMin = exactMin - pad;
  body.boundsMax = exactMax + pad;
  body.boundsValid = true;
  moveProxy(body, body.boundsMin, body.boundsMax);
}

// Bullet's broadphase looks for the new pairs of a moved box by walking both of its trees
// against it, which in a crowd of hit boxes meets dozens of boxes, every pair of them refused
// by the pair filter. A solid body that is not dynamic can only pair with a dynamic body or a
// trigger, so for it the walk is left out and those few are tested instead: the same pairs
// are added, in the order of their ids.
void PhysicsWorld::Impl::moveProxy(PhysicsBody& body, glm::vec3 lo, glm::vec3 hi) {
  btBroadphaseProxy* handle = body.rigid->getBroadphaseHandle();
  if (body.trigger) {
    broadphase.setAabb(handle, toBt(lo), toBt(hi), &dispatcher);
    return;
  }
  const auto* proxy = static_cast<const btDbvtProxy*>(handle);
  const bool wasFixed = proxy->stage == btDbvtBroadphase::STAGECOUNT;
  const btDbvtVolume before = proxy->leaf->volume;
  broadphase.m_deferedcollide = true;
  broadphase.setAabb(handle, toBt(lo), toBt(hi), &dispatcher);
  broadphase.m_deferedcollide = false;
  // The broadphase looks for pairs only when the box left its tree leaf or changed tree.
  const btDbvtVolume& after = proxy->leaf->volume;
  if (wasFixed || before.Mins() != after.Mins() || before.Maxs() != after.Maxs())
    addPartnerPairs(body);
}

void PhysicsWorld::Impl::addPartnerPairs(PhysicsBody& body) {
  auto* proxy = static_cast<btDbvtProxy*>(body.rigid->getBroadphaseHandle());
  // Bullet counts the boxes its walk met to pace the removal of stale pairs; this counts
  // the box itself and those of the partners it meets.
  ++broadphase.m_newpairs;
  for (PhysicsBody* other : partners) {
    auto* otherProxy = static_cast<btDbvtProxy*>(other->rigid->getBroadphaseHandle());
    if (other == &body || !Intersect(proxy->leaf->volume, otherProxy->leaf->volume)) continue;
    ++broadphase.m_newpairs;
    if (!pairAllowed(body, *other)) continue;
    btDbvtProxy* a = proxy;
    btDbvtProxy* b = otherProxy;
    if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
    broadphase.m_paircache->addOverlappingPair(a, b);
  }
}

void PhysicsWorld::Impl::wakeTouching(const PhysicsBody& body) {
  const btCollisionObject* self = body.rigid.get();
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* other = m->getBody0() == self   ? m->getBody1()
                                     : m->getBody1() == self ? m->getBody0()
                                                             : nullptr;
    if (other && !other->isStaticOrKinematicObject()) {
      const_cast<btCollisionObject*>(other)->activate(true);
    }
  }
}

void PhysicsWorld::Impl::wakeOverlapping(const PhysicsBody& body) {
  // The broadphase boxes of the (few) dynamic bodies against the moved body's box, as a
  // broadphase query would test them, without walking the whole tree for every hit box of
  // every running soldier.
  btAlignedObjectArray<btRigidBody*>& movers = world.getNonStaticRigidBodies();
  if (movers.size() == 0) return;
  btVector3 lo, hi;
  body.rigid->getCollisionShape()->getAabb(body.rigid->getWorldTransform(), lo, hi);
  for (int i = 0; i < movers.size(); ++i) {
    btRigidBody* other = movers[i];
    const btBroadphaseProxy* proxy = other->getBroadphaseHandle();
    if (other->isStaticOrKinematicObject() || !proxy) continue;
    if (TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) other->activate(true);
  }
}

// Pairs are filtered when the broadphase creates them, so a matrix change re-adds every body
// to have all pairs found again under the new rules.
void PhysicsWorld::Impl::refilterAll() {
  std::vector<PhysicsBody*> present;
  for (auto& [id, body] : bodies) {
    if (body->inWorld) present.push_back(body.get());
  }
  std::sort(present.begin(), present.end(),
            [](const PhysicsBody* a, const PhysicsBody* b) { return a->id < b->id; });
  for (PhysicsBody* body : present) world.removeRigidBody(body->rigid.get());
  for (PhysicsBody* body : present) {
    world.addRigidBody(body->rigid.get(), btBroadphaseProxy::DefaultFilter,
                       btBroadphaseProxy::AllFilter);
    if (body->kind != BodyKind::Static) body->rigid->activate(true);
  }
}

// Convex shapes only, so Bullet keeps at most one manifold per pair.
void PhysicsWorld::Impl::collectContacts() {
  contacts.clear();
  scratchKeys.clear();
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const PhysicsBody& a = bodyOf(m->getBody0());
    const PhysicsBody& b = bodyOf(m->getBody1());
    const uint64_t key = pairKey(a.id, b.id);
    const bool trigger = a.trigger || b.trigger;
    const bool wasTouching = std::binary_search(touching.begin(), touching.end(), key);

    int deepest = 0;
    float impulse = 0.0f;
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      if (pt.getDistance() < m->getContactPoint(deepest).getDistance()) deepest = p;
      impulse += pt.getAppliedImpulse();
    }
    const btManifoldPoint& pt = m->getContactPoint(deepest);
    if (!wasTouching && pt.getDistance() > (trigger ? kTriggerTouchGap : kSolidTouchGap)) {
      continue;
    }
    scratchKeys.push_back(key);
    if (wasTouching) continue;

    // Bullet's normal points from body1 towards body0; ours from b towards a.
    const bool swapped = a.id > b.id;
    const PhysicsBody& first = swapped ? b : a;
    const PhysicsBody& second = swapped ? a : b;
    Contact c;
    c.a = first.id;
    c.b = second.id;
    c.userA = first.user;
    c.userB = second.user;
    c.trigger = trigger;
    c.point = toGlm(pt.getPositionWorldOnB());
    c.normal = toGlm(pt.m_normalWorldOnB) * (swapped ? -1.0f : 1.0f);
    c.impulse = trigger ? 0.0f : impulse;
    contacts.push_back(c);
  }
  std::sort(scratchKeys.begin(), scratchKeys.end());
  touching.swap(scratchKeys);
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::add(const BodyDesc& desc) {
  const shapes::ScaledShape shape = shapes::scaleShape(desc.shape, desc.scale);
  const btTransform start = bodyTransform(desc.position, desc.rotation, shape.offset);
  std::unique_ptr<PhysicsBody> body = impl_->takePrepared(shape);
  if (body) {
    // Never in the world nor configured: placed where it would have been made, the rest of
    // its state is still what its construction gave it, and configure() below sets what
    // construction derived from the pose.
    body->shape = shape;
    body->rigid->setWorldTransform(start);
    body->rigid->setInterpolationWorldTransform(start);
  } else {
    body = Impl::makeBody(shape, start);
  }
  body->id = impl_->nextId++;
  body->user = desc.user;
  body->shapeDesc = desc.shape;
  body->scale = desc.scale;
  body->kind = desc.kind;
  body->mass = std::max(desc.mass, kMinMass);
  body->trigger = desc.trigger;
  body->useGravity = desc.useGravity;
  body->layer = validLayer(desc.layer);
  body->group = desc.group;
  impl_->configure(*body);
  impl_->attach(*body);

  const BodyId id = body->id;
  impl_->bodies.emplace(id, std::move(body));
  return id;
}

void PhysicsWorld::prepareBody(const ShapeDesc& shapeDesc, glm::vec3 scale) {
  const shapes::ScaledShape shape = shapes::scaleShape(shapeDesc, scale);
  Impl::Prepared* p = impl_->preparedFor(shape);
  if (!p) p = &impl_->prepared.emplace_back(Impl::Prepared{shape, {}});
  p->bodies.push_back(Impl::makeBody(shape, btTransform::getIdentity()));
}

void PhysicsWorld::dropPreparedBodies() { impl_->prepared.clear(); }

size_t PhysicsWorld::preparedBodies() const {
  size_t n = 0;
  for (const Impl::Prepared& p : impl_->prepared) n += p.bodies.size();
  return n;
}

void PhysicsWorld::remove(BodyId id, bool wakeNeighbours) {
  auto it = impl_->bodies.find(id);
  if (it == impl_->bodies.end()) return;
  impl_->detach(*it->second, wakeNeighbours);
  impl_->bodies.erase(it);
}

size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

bool PhysicsWorld::contains(BodyId id) const { return impl_->find(id) != nullptr; }

void PhysicsWorld::setPose(BodyId id, glm::vec3 position, glm::quat rotation) {
  PhysicsBody* body = impl_->find(id);
  if (!body) return;
  // Colliders re-send unchanged poses every frame; a no-op must not disturb the broadphase.
  if (bodyTransform(position, rotation, body->shape.offset) == body->rigid->getWorldTransform()) {
    return;
  }
  if (body->inWorld && body->kind == BodyKind::Static) impl_->wakeTouching(*body);
  impl_->placeBody(*body, position, rotation);
  if (!body->inWorld) return;
  impl_->refreshBounds(*body);
  if (body->kind == BodyKind::Static) impl_->wakeOverlapping(*body);
}

void PhysicsWorld::setScale(BodyId id, glm::vec3 scale) {
  PhysicsBody* body = impl_->find(id);
  if (!body || body->scale == scale) return;
  const auto [position, rotation] = pose(id);
  const bool wasIn = body->inWorld;
  impl_->detach(*body);
  body->scale = scale;
  impl_->rebuildShape(*body);
  impl_->placeBody(*body, position, rotation);
  impl_->configure(*body);
  if (wasIn) impl_->attach(*body);
}

std::pair<glm::vec3, glm::quat> PhysicsWorld::pose(BodyId id) const {
  const PhysicsBody* body = impl_->find(id);
  if (!body) return {glm::vec3{0.0f}, glm::quat{1.0f, 0.0f, 0.0f, 0.0f}};
  const btTransform& t = body->rigid->getWorldTransform();
  const glm::quat rotation = toGlm(t.getRotation());
  return {toGlm(t.getOrigin()) - rotation * body->shape.offset, rotation};
}

void PhysicsWorld::setKind(BodyId id, BodyKind kind) {
  PhysicsBody* body = impl_->find(id);
  if (!body || body->kind == kind) return;
  impl_->detach(*body);
  body->kind = kind;
  body->rigid->setLinearVelocity(btVector3(0, 0, 0));
  body->rigid->setAngularVelocity(btVector3(0, 0, 0));
  impl_->configure(*body);
  impl_->attach(*body);
}

void PhysicsWorld::setTrigger(BodyId id, bool trigger) {
  PhysicsBody* body = impl_->find(id);
  if (!body || body->trigger == trigger) return;
  impl_->detach(*body);
  body->trigger = trigger;
  impl_->configure(*body);
  impl_->attach(*body);
}

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
  PhysicsBody* body = impl_->find(id);
  if (!body || body->enabled == enabled) return;
  body->enabled = enabled;
  if (enabled) {
    impl_->attach(*body);
  } else {
    impl_->detach(*body);
  }
}

void PhysicsWorld::setLayer(BodyId id, int layer) {
  PhysicsBody* body = impl_->find(id);
  layer = validLayer(layer);
  if (!body || body->layer == layer) return;
  impl_->detach(*body);
  body->layer = layer;
  impl_->attach(*body);
}

void PhysicsWorld::setCollides(int layerA, int layerB, bool collides) {
  layerA = validLayer(layerA);
  layerB = validLayer(layerB);
  if (impl_->layerCollides(layerA, layerB) == collides) return;
  auto set = [&](int row, int column) {
    if (collides) {
      impl_->matrix[row] |= layerBit(column);
    } else {
      impl_->matrix[row] &= ~layerBit(column);
    }
  };
  set(layerA, layerB);
  set(layerB, layerA);
  impl_->refilterAll();
}

bool PhysicsWorld::collides(int layerA, int layerB) const {
  return impl_->layerCollides(validLayer(layerA), validLayer(layerB));
}

void PhysicsWorld::applyImpulse(BodyId id, glm::vec3 impulse) {
  PhysicsBody* body = impl_->find(id);
  if (!body || body->kind != BodyKind::Dynamic) return;
  body->rigid->activate(true);
  body->rigid->applyCentralImpulse(toBt(impulse));
}

void PhysicsWorld::applyTorqueImpulse(BodyId id, glm::vec3 localAxisImpulse) {
  PhysicsBody* body = impl_->find(id);
  if (!body || body->kind != BodyKind::Dynamic) return;
  const btVector3 world = body->rigid->getWorldTransform().getBasis() * toBt(localAxisImpulse);
  body->rigid->activate(true);
  body->rigid->applyTorqueImpulse(world);
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const {
  const PhysicsBody* body = impl_->find(id);
  return body ? toGlm(body->rigid->getLinearVelocity()) : glm::vec3{0.0f};
}

void PhysicsWorld::setVelocity(BodyId id, glm::vec3 velocity) {
  PhysicsBody* body = impl_->find(id);
  if (!body || body->kind != BodyKind::Dynamic) return;
  body->rigid->activate(true);
  body->rigid->setLinearVelocity(toBt(velocity));
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const {
  const PhysicsBody* body = impl_->find(id);
  return body ? toGlm(body->rigid->getAngularVelocity()) : glm::vec3{0.0f};
}

void PhysicsWorld::setGravity(glm::vec3 gravity) {
  impl_->gravity = gravity;
  impl_->world.setGravity(toBt(gravity));
  // Bullet's world gravity skips sleeping bodies; they would wake up with the old one.
  for (auto& [id, body] : impl_->bodies) {
    if (body->kind != BodyKind::Dynamic || !body->useGravity) continue;
    body->rigid->setGravity(toBt(gravity));
    if (body->inWorld) body->rigid->activate(true);
  }
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::step(float dt) {
  if (!(dt > 0.0f)) {
    impl_->contacts.clear();
    return;
  }
  // maxSubSteps 0: one step of exactly dt, no interpolation.
  impl_->world.stepSimulation(dt, 0, dt);
  impl_->updateMovedDynamicQueries();
  impl_->collectContacts();
}

const std::vector<Contact>& PhysicsWorld::newContacts() const { return impl_->contacts; }

}  // namespace ft
