#include "platform/fpskit/fps_movement.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/core/world.h"
#include "platform/engine/input/input_service.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/fpskit/fps_input.h"
#include "platform/fpskit/kit_rig.h"
#include "platform/fpskit/player_controller.h"

namespace ft {

namespace {
constexpr int kSlideIterations = 3;
constexpr float kMinMove = 1e-5f;
}  // namespace

void FpsMovement::start() {
  if (const auto* capsule = getComponent<CapsuleCollider>()) {
    capsuleRadius = capsule->radius;
    capsuleHeight = capsule->height;
    centreOffset_ = capsule->center;
  }
}

void FpsMovement::update() {
  const auto& input_ = world().service<InputService>();
  const auto* input = getComponent<FpsInput>();
  const auto* pc = getComponent<PlayerController>();
  bool alive = !(pc && pc->dead);
  float ax = input_.axis("Horizontal") + (input ? input->moveX : 0.0f);
  float ay = input_.axis("Vertical") + (input ? input->moveY : 0.0f);
  inputX = alive ? std::clamp(ax, -1.0f, 1.0f) : 0.0f;
  inputY = alive ? std::clamp(ay, -1.0f, 1.0f) : 0.0f;
  canRun = grounded && inputY > 0.0f && !holdingObject;
  sprintActive = canRun && input && input->sprintHold;

  float dt = world().time().deltaTime;
  if (dt <= 0.0f) {
    velocity = glm::vec3(0.0f);
    return;
  }

  glm::vec3 forward = transform().forward();
  forward.y = 0.0f;
  forward = glm::length(forward) > kMinMove ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), forward);
  glm::vec3 wish = right * inputX + forward * inputY;
  if (glm::length(wish) > 1.0f) wish = glm::normalize(wish);
  float speed = sprintActive ? sprintSpeed : walkSpeed;

  glm::vec3 offset = transform().rotation() * centreOffset_;
  glm::vec3 start = transform().position() + offset;
  glm::vec3 centre = slide(start, wish * speed * dt);
  settle(centre, dt);
  velocity = (centre - start) / dt;
  if (centre != start) transform().setPosition(centre - offset);
}

// Moves the capsule horizontally, stopping short of walls and sliding along them. Probes at
// the feet (above step height), the middle and near the head.
glm::vec3 FpsMovement::slide(glm::vec3 centre, glm::vec3 move) const {
  const Physics& physics = world().service<Physics>();
  float half = capsuleHeight * 0.5f;
  std::array<float, 3> heights{-half + std::min(stepHeight + skinWidth, half), 0.0f,
                               std::max(0.0f, half - capsuleRadius)};
  for (int i = 0; i < kSlideIterations; ++i) {
    float dist = glm::length(move);
    if (dist < kMinMove) break;
    glm::vec3 dir = move / dist;
    std::optional<RaycastHit> nearest;
    for (float h : heights) {
      auto hit = kit::raycastPast(physics, centre + glm::vec3(0, h, 0), dir,
                                  dist + capsuleRadius + skinWidth, layers::kDefaultRaycastLayers,
                                  &gameObject());
      if (hit && (!nearest || hit->distance < nearest->distance)) nearest = hit;
    }
    if (!nearest) return centre + move;
    float allowed = std::max(0.0f, nearest->distance - capsuleRadius - skinWidth);
    centre += dir * std::min(allowed, dist);
    glm::vec3 rest = move - dir * std::min(allowed, dist);
    glm::vec3 n = nearest->normal;
    n.y = 0.0f;
    if (glm::length(n) < kMinMove) break;
    n = glm::normalize(n);
    move = rest - n * glm::dot(rest, n);
  }
  return centre;
}

// Stands the capsule on the ground below, or lets it fall. The probe starts at the top of
// the capsule, so a capsule placed slightly into the ground is lifted out of it.
void FpsMovement::settle(glm::vec3& centre, float dt) {
  const Physics& physics = world().service<Physics>();
  float half = capsuleHeight * 0.5f;
  float reach = std::max(grounded ? stepHeight : skinWidth, (fallSpeed_ + gravity * dt) * dt);
  glm::vec3 top = centre + glm::vec3(0, half, 0);
  auto hit = kit::raycastPast(physics, top, glm::vec3(0, -1, 0), capsuleHeight + reach,
                              layers::kDefaultRaycastLayers, &gameObject());
  if (hit) {
    centre.y = hit->point.y + half;
    grounded = true;
    fallSpeed_ = 0.0f;
    return;
  }
  grounded = false;
  fallSpeed_ += gravity * dt;
  centre.y -= fallSpeed_ * dt;
}

namespace {
const auto reflection = ft::reflect<FpsMovement>("FpsMovement")
                            .field("grounded", &FpsMovement::grounded)
                            .field("sprintActive", &FpsMovement::sprintActive)
                            .field("canRun", &FpsMovement::canRun)
                            .field("proneMove", &FpsMovement::proneMove)
                            .field("hideWeapon", &FpsMovement::hideWeapon)
                            .field("holdingObject", &FpsMovement::holdingObject)
                            .field("inputX", &FpsMovement::inputX)
                            .field("inputY", &FpsMovement::inputY)
                            .field("walkSpeed", &FpsMovement::walkSpeed)
                            .field("sprintSpeed", &FpsMovement::sprintSpeed)
                            .field("capsuleRadius", &FpsMovement::capsuleRadius)
                            .field("capsuleHeight", &FpsMovement::capsuleHeight)
                            .field("gravity", &FpsMovement::gravity)
                            .field("stepHeight", &FpsMovement::stepHeight)
                            .field("skinWidth", &FpsMovement::skinWidth)
                            .field("velocity", &FpsMovement::velocity);
}  // namespace

}  // namespace ft
