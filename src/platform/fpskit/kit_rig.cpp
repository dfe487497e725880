/*
 * Finds the camera and inventory that belong to a given part of the player's rig, and casts rays
 * that ignore one object's hierarchy. Lookups try the part's own rig first and fall back to
 * whatever the world holds. The cache keeps only results tied to the part's own rig, so a fallback
 * is looked up again on the next call.
 */
#include "platform/fpskit/kit_rig.h"

#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/fpskit/fps_camera.h"
#include "platform/fpskit/inventory.h"

namespace ft::kit {

namespace {
// A ray that meets the player's own collider goes on from just past it.
constexpr float kPassThrough = 1.0e-3f;
// Counts the continuations after the first ray, so at most nine rays are cast.
constexpr int kMaxPassThroughs = 8;
}  // namespace

bool isWithin(const GameObject& part, const GameObject& object) {
  return &part == &object || part.isDescendantOf(object);
}

// A camera owns the part if the part lies within the camera object, its weapons root or its
// player. Otherwise the first camera found is returned, or null if there is none, and own is set
// to false.
FpsCamera* findViewCamera(World& world, const GameObject& part, bool* own) {
  if (own) *own = true;
  FpsCamera* first = nullptr;
  for (FpsCamera* cam : world.findObjectsOfType<FpsCamera>(true)) {
    if (!first) first = cam;
    if (isWithin(part, cam->gameObject())) return cam;
    if (GameObject* root = cam->weaponObj.get(); root && isWithin(part, *root)) return cam;
    if (GameObject* player = cam->player(); player && isWithin(part, *player)) return cam;
  }
  if (own) *own = false;
  return first;
}

FpsCamera* RigCache::camera(World& world, const GameObject& part) {
  if (FpsCamera* cam = camera_.get()) return cam;
  bool own = false;
  FpsCamera* cam = findViewCamera(world, part, &own);
  // A fallback camera is not stored, since it could belong to another rig and would hide the right
  // one later.
  if (own) camera_ = cam;
  return cam;
}

// Searches the part's parents, then the camera's weapons root, then the whole world; a world
// result is returned without being cached.
Inventory* RigCache::inventory(World& world, const GameObject& part) {
  if (auto* inv = dynamic_cast<Inventory*>(inventory_.get())) return inv;
  Inventory* inv = part.getComponentInParent<Inventory>();
  if (!inv)
    if (FpsCamera* cam = camera(world, part))
      if (GameObject* root = cam->weaponObj.get()) inv = root->getComponent<Inventory>();
  if (!inv) return world.findObjectOfType<Inventory>(true);
  // Inventory is a plain interface, so the handle stores its Component side and the cast at the
  // top turns it back.
  inventory_ = dynamic_cast<Component*>(inv);
  return inv;
}

// Uncached lookup in the same order, using the caller's camera, which may be null.
Inventory* findInventory(World& world, const GameObject& part, const FpsCamera* camera) {
  if (auto* inv = part.getComponentInParent<Inventory>()) return inv;
  if (camera)
    if (GameObject* root = camera->weaponObj.get())
      if (auto* inv = root->getComponent<Inventory>()) return inv;
  return world.findObjectOfType<Inventory>(true);
}

// The direction must have unit length, because distances are added up along it. If the ignored
// object is hit at 0.4, the next ray starts at 0.401; a wall 1.6 further on is reported at 2.001,
// measured from the first origin. Running out of rays counts as a miss.
std::optional<RaycastHit> raycastPast(const Physics& physics, glm::vec3 origin, glm::vec3 direction,
                                      float maxDistance, uint32_t mask, const GameObject* ignore) {
  float travelled = 0.0f;
  for (int i = 0; i <= kMaxPassThroughs && travelled < maxDistance; ++i) {
    auto hit = physics.raycast(origin, direction, maxDistance - travelled, mask);
    if (!hit) return std::nullopt;
    if (!ignore || !isWithin(hit->object(), *ignore)) {
      hit->distance += travelled;
      return hit;
    }
    // The small extra step starts the next ray beyond the surface just met, so it does not stop on
    // the same point again.
    travelled += hit->distance + kPassThrough;
    origin = hit->point + direction * kPassThrough;
  }
  return std::nullopt;
}

}  // namespace ft::kit
