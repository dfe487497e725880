/*
 * Stores only the local pose and derives each world value by recursing up the parents, so nothing
 * is cached and a read costs more the deeper the object sits. World setters convert their argument
 * into the parent's space and pass it to a local setter. The three basic local setters are where
 * the stored pose is written, and each ends in changed(), which bumps the version and tells the
 * owner.
 */
#include "platform/engine/core/transform.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/math/math3d.h"

namespace ft {

namespace {
const Transform* parentOf(const Transform& t) {
  GameObject* p = t.gameObject().parent();
  return p ? &p->transform() : nullptr;
}
}  // namespace

// Runs even when the new value equals the old one, so a version step does not prove that the pose
// moved.
void Transform::changed() {
  ++version_;
  owner_.transformChanged();
}

void Transform::setLocalPosition(glm::vec3 p) {
  localPosition_ = p;
  changed();
}
void Transform::setLocalRotation(glm::quat r) {
  localRotation_ = glm::normalize(r);
  changed();
}
void Transform::setLocalScale(glm::vec3 s) {
  localScale_ = s;
  changed();
}
glm::vec3 Transform::localEulerAngles() const { return math::eulerAngles(localRotation_); }
void Transform::setLocalEulerAngles(glm::vec3 d) { setLocalRotation(math::euler(d)); }

glm::vec3 Transform::position() const {
  const Transform* p = parentOf(*this);
  return p ? p->transformPoint(localPosition_) : localPosition_;
}
glm::quat Transform::rotation() const {
  const Transform* p = parentOf(*this);
  return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}
// Multiplies scales axis by axis and ignores the rotations between levels, so it is only
// approximate under a rotated, unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
  const Transform* p = parentOf(*this);
  return p ? p->lossyScale() * localScale_ : localScale_;
}
void Transform::setPosition(glm::vec3 world) {
  const Transform* p = parentOf(*this);
  setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}
void Transform::setRotation(glm::quat world) {
  const Transform* p = parentOf(*this);
  // World rotation is parent * local, so the parent's inverse goes on the left.
  setLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}
void Transform::setPositionAndRotation(glm::vec3 p, glm::quat r) {
  setPosition(p);
  setRotation(r);
}
glm::vec3 Transform::eulerAngles() const { return math::eulerAngles(rotation()); }
void Transform::setEulerAngles(glm::vec3 d) { setRotation(math::euler(d)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::transformPoint(glm::vec3 local) const {
  // Scale, then rotate, then move: with no rotation, scale 2 and position x = 1, local x = 3 gives
  // 7.
  glm::vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
  const Transform* p = parentOf(*this);
  return p ? p->transformPoint(inParent) : inParent;
}
glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
  const Transform* p = parentOf(*this);
  glm::vec3 inParent = p ? p->inverseTransformPoint(world) : world;
  glm::vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
  // An axis scaled to 0 has no inverse; it maps to 0 instead of dividing by zero.
  auto safe = [](float s) { return s == 0.0f ? 0.0f : 1.0f / s; };
  return unrotated * glm::vec3(safe(localScale_.x), safe(localScale_.y), safe(localScale_.z));
}
glm::vec3 Transform::transformDirection(glm::vec3 local) const { return rotation() * local; }

void Transform::translate(glm::vec3 d, Space space) {
  // Self turns the delta but does not scale it, so its length is in world units.
  setPosition(position() + (space == Space::Self ? rotation() * d : d));
}
void Transform::rotate(glm::vec3 e, Space space) {
  glm::quat q = math::euler(e);
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}
void Transform::rotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
  glm::quat q = math::angleAxis(degrees, axis);
  // With the point at x = 1 and the object at x = 3, 180 degrees about y turns the offset 2 into
  // -2, giving x = -1.
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}
void Transform::lookAt(glm::vec3 target, glm::vec3 up) {
  glm::vec3 d = target - position();
  // A target at the object's own position gives no direction, so the rotation stays as it is.
  if (glm::length(d) > 1e-6f) setRotation(math::lookRotation(d, up));
}

}  // namespace ft
