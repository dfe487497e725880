#include "platform/engine/physics/physics.h"

#include <algorithm>

#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/rigidbody.h"

namespace ft {

namespace {

uint64_t packHandle(const EngineObject& o) {
  return (static_cast<uint64_t>(o.handleSlot()) << 32) | o.handleGeneration();
}

Collider* unpackHandle(const World& world, uint64_t user) {
  EngineObject* o =
      world.handles().resolve(static_cast<uint32_t>(user >> 32), static_cast<uint32_t>(user));
  return static_cast<Collider*>(static_cast<Component*>(o));
}

}  // namespace

GameObject& RaycastHit::object() const { return collider->gameObject(); }
GameObject& RaycastHit::root() const { return *collider->gameObject().root(); }

Physics::Physics(World& world)
    : WorldService(world),
      world_(std::make_unique<PhysicsWorld>()),
      moves_(world.onTransformChanged([this](GameObject& o) { markMoved(o); })) {
  // Room for a crowd's hit boxes around one spot, so the frame's queries do not allocate.
  nearUsers_.reserve(kNearReserve);
  delivering_.reserve(kDeliveringReserve);
}

Physics::~Physics() = default;

uint32_t Physics::addBody(Collider& c) {
  ++bodiesVersion_;
  BodyDesc d;
  c.describe(d.shape);
  d.trigger = c.isTrigger;
  d.layer = c.gameObject().layer();
  d.position = c.transform().position();
  d.rotation = c.transform().rotation();
  d.scale = c.transform().lossyScale();
  d.user = packHandle(c);
  Rigidbody* rb = c.attachedRigidbody();
  d.kind = !rb ? BodyKind::Static : rb->isKinematic() ? BodyKind::Kinematic : BodyKind::Dynamic;
  if (rb) {
    d.mass = rb->mass;
    d.useGravity = rb->useGravity;
  }
  // The colliders on and under an object with a rigid body are that body's parts and never
  // touch one another (a falling crate inside its own pickup trigger would otherwise be
  // tested for a deep overlap every step).
  for (const GameObject* o = &c.gameObject(); o; o = o->parent())
    if (o->getComponent<Rigidbody>()) {
      d.group = o->handleSlot();
      break;
    }
  BodyId id = world_->add(d);
  colliders_[id] = &c;
  c.gameObject().addTransformObserver();
  if (d.kind == BodyKind::Dynamic) dynamic_.emplace_back(id, &c);
  return id;
}

void Physics::prepareBody(const Collider& c) {
  ShapeDesc shape;
  c.describe(shape);
  world_->prepareBody(shape, c.transform().lossyScale());
}

void Physics::removeBody(uint32_t body) {
  ++bodiesVersion_;
  world_->remove(body, !ending_);
  if (auto it = colliders_.find(body); it != colliders_.end()) {
    if (Collider* c = it->second.get()) c->gameObject().removeTransformObserver();
    colliders_.erase(it);
  }
  dynamic_.erase(
      std::remove_if(dynamic_.begin(), dynamic_.end(), [body](auto& d) { return d.first == body; }),
      dynamic_.end());
}

Collider* Physics::colliderOf(uint32_t body) const {
  auto it = colliders_.find(body);
  return it == colliders_.end() ? nullptr : it->second.get();
}

void Physics::markMoved(GameObject& moved) {
  // Only the branches that hold bodies are walked. The stack is kept between calls: objects
  // move many times a frame and must not cost an allocation each.
  std::vector<GameObject*>& stack = markStack_;
  stack.assign(1, &moved);
  if (writingBack_) {
    // A dynamic body's own pose came from the step; the colliders its object carries below
    // it (a crate's pickup trigger) must follow it there.
    stack.clear();
    for (GameObject* child : moved.children())
      if (child->subtreeObserved()) stack.push_back(child);
  }
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->transformObservers())
      for (auto& c : o->components())
        // Once per frame and collider however often it moves: the sync reads its pose then.
        if (auto* col = componentAs<Collider>(c.get()); col && col->bodyId() && !col->moveQueued_)
          col->moveQueued_ = true, moved_.emplace_back(col);
    for (GameObject* child : o->children())
      if (child->subtreeObserved()) stack.push_back(child);
  }
}

void Physics::syncMovedBodies() const {
  if (moved_.empty()) return;
  CostMeter::Scope cost(syncCost);
  if (syncCost.enabled) syncCost.calls += moved_.size() - 1;  // the scope counts one
  for (auto& h : moved_)
    if (Collider* c = h.get(); c && (c->moveQueued_ = false, c->bodyId())) {
      world_->setPose(c->bodyId(), c->transform().position(), c->transform().rotation());
      world_->setScale(c->bodyId(), c->transform().lossyScale());
    }
  moved_.clear();
}

void Physics::writeBackDynamicBodies() {
  writingBack_ = true;
  for (auto& [id, h] : dynamic_) {
    Collider* c = h.get();
    if (!c) continue;
    Rigidbody* rb = c->attachedRigidbody();
    if (rb && rb->isKinematic()) continue;
    auto [pos, rot] = world_->pose(id);
    c->transform().setPositionAndRotation(pos, rot);
  }
  writingBack_ = false;
}

void Physics::fixedStep(float dt) {
  CostMeter::Scope cost(stepCost);
  syncMovedBodies();
  world_->step(dt);
  writeBackDynamicBodies();
  // Deliver from a copy (kept, so a step with touches does not allocate): callbacks may add
  // or remove bodies.
  delivering_.assign(world_->newContacts().begin(), world_->newContacts().end());
  for (const Contact& c : delivering_) deliver(c);
}

void Physics::deliver(const Contact& contact) {
  Handle<Collider> a = unpackHandle(world(), contact.userA);
  Handle<Collider> b = unpackHandle(world(), contact.userB);
  if (!a || !b) return;
  auto tell = [&](Collider& self, Collider& other, glm::vec3 normal) {
    std::vector<Handle<Component>> receivers;
    for (auto& comp : self.gameObject().components()) receivers.emplace_back(comp.get());
    for (auto& h : receivers) {
      Component* r = h.get();
      Collider* o = other.gameObject().destroying() ? nullptr : &other;
      if (!r || !o || !r->enabled() || !r->gameObject().activeInHierarchy()) continue;
      if (contact.trigger)
        r->onTriggerEnter(*o);
      else
        r->onCollisionEnter(Collision{o, &o->gameObject(), contact.point, normal});
    }
  };
  tell(*a, *b, contact.normal);
  if (a && b) tell(*b, *a, -contact.normal);
}

void Physics::sendTriggerEnter(GameObject& receiver, Collider& other) {
  std::vector<Handle<Component>> receivers;
  for (auto& comp : receiver.components()) receivers.emplace_back(comp.get());
  Handle<Collider> o = &other;
  for (auto& h : receivers)
    if (Component* r = h.get(); r && o && r->enabled() && r->gameObject().activeInHierarchy())
      r->onTriggerEnter(*o);
}

std::optional<RaycastHit> Physics::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                           uint32_t layerMask) const {
  CostMeter::Scope cost(queryCost);
  syncMovedBodies();
  auto hit = world_->raycast(origin, direction, maxDistance, layerMask, false);
  if (!hit) return std::nullopt;
  Collider* c = unpackHandle(world(), hit->user);
  if (!c) return std::nullopt;
  return RaycastHit{c, hit->point, hit->normal, hit->distance};
}

void Physics::collidersNear(glm::vec3 lo, glm::vec3 hi, std::vector<Collider*>& out,
                            uint32_t layerMask) const {
  CostMeter::Scope cost(queryCost);
  syncMovedBodies();
  out.clear();
  // As raycast: triggers are not hit, and a body whose collider is gone answers nothing.
  world_->touchingBounds(lo, hi, layerMask, false, nearUsers_);
  for (uint64_t user : nearUsers_)
    if (Collider* c = unpackHandle(world(), user)) out.push_back(c);
}

std::vector<Collider*> Physics::overlapSphere(glm::vec3 center, float radius,
                                              uint32_t layerMask) const {
  CostMeter::Scope cost(queryCost);
  syncMovedBodies();
  std::vector<Collider*> out;
  for (BodyId id : world_->overlapSphere(center, radius, layerMask, true))
    if (Collider* c = colliderOf(id)) out.push_back(c);
  return out;
}

}  // namespace ft
