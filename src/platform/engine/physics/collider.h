#pragma once
// Colliders: the shapes a scene object takes part in physics with. A collider without a
// Rigidbody on its object is static and follows its object's transform; with one it moves
// with the physics (or follows its transform when the body is kinematic). Trigger colliders
// report enters and never push.

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"

namespace ft {

class Rigidbody;
struct ShapeDesc;

class Collider : public Component {
 public:
  bool isTrigger = false;
  glm::vec3 center{0.0f};

  Rigidbody* attachedRigidbody() const;
  uint32_t bodyId() const { return body_; }
  // Re-creates the physics body after a change of shape, trigger flag or layer.
  void refresh();

 protected:
  friend class Physics;
  friend class Rigidbody;
  virtual void describe(ShapeDesc& shape) const = 0;
  void prepared() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  uint32_t body_ = 0;
  bool moveQueued_ = false;  // waiting in the physics service's list of moved colliders
};

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};

 protected:
  void describe(ShapeDesc& shape) const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

 protected:
  void describe(ShapeDesc& shape) const override;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;  // total, along Y

 protected:
  void describe(ShapeDesc& shape) const override;
};

}  // namespace ft
