/*
 * Turns the scene's solid static boxes into one navigation mesh and keeps it until the geometry
 * differs. A scene load only sets dirty_; the work happens in rebuild(), reached from mesh() on
 * first use or from beginFrame() when a bake was asked for. rebuild() tries the baked mesh first,
 * then builds.
 */
#include "platform/engine/navigation/navigation.h"

#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/navigation/nav_mesh.h"
#include "platform/engine/navigation/nav_mesh_cache.h"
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

NavMeshBuilder Navigation::walkableGeometry() {
  NavMeshBuilder builder;
  // Walkable geometry: the solid static boxes of the active objects.
  for (BoxCollider* box : world().findObjectsOfType<BoxCollider>()) {
    if (box->isTrigger || box->attachedRigidbody()) continue;
    const Transform& t = box->transform();
    glm::vec3 scale = t.lossyScale();
    // The absolute value keeps half extents positive under a mirrored scale: size 2 at scale -3
    // gives 3.
    builder.addBox(t.transformPoint(box->center), glm::abs(box->size * scale) * 0.5f, t.rotation());
  }
  return builder;
}

std::filesystem::path Navigation::cacheDirectory() const {
  const Content* content = world().content();
  if (!content || content->directory().empty()) return {};
  return content->directory() / "navmesh";
}

void Navigation::rebuild() {
  dirty_ = false;
  NavMeshBuilder builder = walkableGeometry();
  // Without a mesh, equal geometry is no reason to return, so a failed build is tried again at the
  // next rebuild.
  if (mesh_ && builder == builtFrom_) return;
  CostMeter::Scope cost(buildCost);
  mesh_.reset();
  if (const std::filesystem::path dir = cacheDirectory(); !dir.empty() && !builder.empty()) {
    Result<std::unique_ptr<NavMesh>> baked = NavMeshCache(dir).load(builder);
    if (baked && *baked) {
      mesh_ = std::move(baked).value();
      ++loaded_;
    } else if (!baked) {
      // A load that succeeds with a null mesh falls through to the build with no message; only an
      // error is logged.
      world().log().error(baked.error() + "; building the mesh instead");
    }
  }
  if (!mesh_ && !builder.empty()) {
    Result<std::unique_ptr<NavMesh>> built = builder.build();
    ++built_;
    if (built) {
      mesh_ = std::move(built).value();
    } else {
      world().log().error("navigation mesh: " + built.error());
    }
  }
  // Moved last, since the load and the build above still read the builder.
  builtFrom_ = std::move(builder);
}

}  // namespace ft
