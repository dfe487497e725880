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
constexpr int kRadialProbes = 8;
constexpr float kProbeBoxRoom = 0.01f;  // metres
constexpr size_t kNearReserve = 256;    // a crowd's hit boxes around the player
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
// the feet (above step height), the middle and near the head; the clearance to a wall is
// kept along the wall's normal, so walking at it slantwise does not sink the capsule in.
glm::vec3 FpsMovement::slide(glm::vec3 centre, glm::vec3 move) const {
  const Physics& physics = world().service<Physics>();
  const float clearance = capsuleRadius + skinWidth;
  for (int i = 0; i < kSlideIterations; ++i) {
    float dist = glm::length(move);
    if (dist < kMinMove) break;
    glm::vec3 dir = move / dist;
    // The probes of this step lie in the box from their starts to their ends; with nothing
    // but the capsule there none would hit, and the whole move is made, as it would be then.
    const std::array<float, 3> heights = probeHeights();
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    const glm::vec3 reach = dir * (dist + 2.0f * clearance);
    const glm::vec3 lo = centre + glm::min(glm::vec3(0.0f), reach) + glm::vec3(0, *low, 0);
    const glm::vec3 hi = centre + glm::max(glm::vec3(0.0f), reach) + glm::vec3(0, *high, 0);
    if (!othersWithin(lo - kProbeBoxRoom, hi + kProbeBoxRoom)) {
      centre += move;
      break;
    }
    std::optional<RaycastHit> nearest;
    for (float h : heights) {
      auto hit =
          kit::raycastPast(physics, centre + glm::vec3(0, h, 0), dir, dist + 2.0f * clearance,
                           layers::kDefaultRaycastLayers, &gameObject());
      if (hit && (!nearest || hit->distance < nearest->distance)) nearest = hit;
    }
    glm::vec3 n = nearest ? glm::vec3(nearest->normal.x, 0.0f, nearest->normal.z) : glm::vec3(0.0f);
    float facing = glm::length(n) > kMinMove ? glm::dot(dir, -glm::normalize(n)) : 0.0f;
    if (!nearest || facing <= kMinMove) {
      centre += move;
      break;
    }
    n = glm::normalize(n);
    float allowed = std::max(0.0f, (nearest->distance * facing - clearance) / facing);
    if (allowed >= dist) {
      centre += move;
      break;
    }
    centre += dir * allowed;
    glm::vec3 rest = move - dir * allowed;
    move = rest - n * glm::dot(rest, n);
  }
  return depenetrate(centre);
}

// Pushes the capsule out of anything nearer than its radius around it (walls met at a
// corner, objects that moved into it).
glm::vec3 FpsMovement::depenetrate(glm::vec3 centre) const {
  const Physics& physics = world().service<Physics>();
  const float clearance = capsuleRadius + skinWidth;
  // A probe can only meet what touches the box that holds every probe (with a little room
  // for rounding): with nothing there but the capsule's own colliders, none would, and the
  // centre stays where it is.
  const std::array<float, 3> heights = probeHeights();
  const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
  const float room = clearance + kProbeBoxRoom;
  if (!othersWithin(centre + glm::vec3(-room, *low - kProbeBoxRoom, -room),
                    centre + glm::vec3(room, *high + kProbeBoxRoom, room))) {
    return centre;
  }
  for (int k = 0; k < kRadialProbes; ++k) {
    float a = glm::radians(360.0f * static_cast<float>(k) / kRadialProbes);
    glm::vec3 dir{std::sin(a), 0.0f, std::cos(a)};
    for (float h : heights) {
      auto hit = kit::raycastPast(physics, centre + glm::vec3(0, h, 0), dir, clearance,
                                  layers::kDefaultRaycastLayers, &gameObject());
      if (!hit) continue;
      glm::vec3 n{hit->normal.x, 0.0f, hit->normal.z};
      if (glm::length(n) < kMinMove) continue;
      n = glm::normalize(n);
      float gap = hit->distance * glm::dot(dir, -n);
      if (gap < clearance) centre += n * (clearance - gap);
    }
  }
  return centre;
}

bool FpsMovement::othersWithin(glm::vec3 lo, glm::vec3 hi) const {
  if (near_.capacity() < kNearReserve) near_.reserve(kNearReserve);  // once: no allocation a frame
  world().service<Physics>().collidersNear(lo, hi, near_, layers::kDefaultRaycastLayers);
  return std::any_of(near_.begin(), near_.end(), [this](const Collider* c) {
    return !kit::isWithin(c->gameObject(), gameObject());
  });
}

std::array<float, 3> FpsMovement::probeHeights() const {
  float half = capsuleHeight * 0.5f;
  return {-half + std::min(stepHeight + skinWidth, half), 0.0f,
          std::max(0.0f, half - capsuleRadius)};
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
const auto fpsMovementReflection = ft::reflect<FpsMovement>("FpsMovement")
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
