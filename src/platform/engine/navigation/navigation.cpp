#include "platform/engine/navigation/navigation.h"

#include "platform/engine/core/world.h"
#include "platform/engine/navigation/nav_mesh.h"
#include "platform/engine/physics/collider.h"

namespace ft {

Navigation::Navigation(World& world) : WorldService(world) {}
Navigation::~Navigation() = default;

void Navigation::sceneLoaded(Scene&) { dirty_ = true; }

void Navigation::beginFrame() {
  if (!bakeDue_) return;
  bakeDue_ = false;
  if (dirty_) rebuild();
}

const NavMesh* Navigation::mesh() {
  if (dirty_) rebuild();
  return mesh_.get();
}

void Navigation::rebuild() {
  dirty_ = false;
  NavMeshBuilder builder;
  // Walkable geometry: the solid static boxes of the active objects.
  for (BoxCollider* box : world().findObjectsOfType<BoxCollider>()) {
    if (box->isTrigger || box->attachedRigidbody()) continue;
    const Transform& t = box->transform();
    glm::vec3 scale = t.lossyScale();
    builder.addBox(t.transformPoint(box->center), glm::abs(box->size * scale) * 0.5f, t.rotation());
  }
  if (mesh_ && builder == builtFrom_) return;
  CostMeter::Scope cost(buildCost);
  Result<std::unique_ptr<NavMesh>> built = builder.build();
  if (built) {
    mesh_ = std::move(built).value();
  } else {
    mesh_.reset();
    if (!builder.empty()) world().log().error("navigation mesh: " + built.error());
  }
  builtFrom_ = std::move(builder);
}

}  // namespace ft
