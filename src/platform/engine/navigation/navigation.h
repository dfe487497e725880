#pragma once
// The navigation service of a World: makes a navigation mesh from the walkable geometry
// of each loaded scene (its static box colliders) and answers path queries for agents. The
// mesh is made on first use after a load, or, when a scene asks for it (NavMeshSurface),
// in the frame that loads the scene, so that no later frame pays for it. A mesh baked ahead
// for exactly this geometry (the content's navmesh/ folder, see NavMeshCache) is loaded
// instead of built.

#include <filesystem>
#include <memory>

#include "platform/engine/core/world_service.h"
#include "platform/engine/navigation/nav_mesh_builder.h"
#include "platform/engine/profile/cost_meter.h"

namespace ft {

class NavMesh;

class Navigation : public WorldService {
 public:
  explicit Navigation(World& world);
  ~Navigation() override;
  // The mesh of what is loaded now, rebuilt on first use after a scene load.
  const NavMesh* mesh();
  // Rebuilds from the solid static box colliders of the active objects.
  void rebuild();
  // Those colliders as a builder holds them: the geometry rebuild() makes its mesh from.
  NavMeshBuilder walkableGeometry();
  // Where baked meshes are looked for: the content's navmesh/ folder, none without content.
  std::filesystem::path cacheDirectory() const;
  // Meshes made since the World began: built here, or loaded as baked.
  int meshesBuilt() const { return built_; }
  int meshesLoaded() const { return loaded_; }
  void markDirty() { dirty_ = true; }
  // Builds the mesh before the start steps of this frame when it is out of date.
  void bakeThisFrame() { bakeDue_ = true; }
  void sceneLoaded(Scene& scene) override;
  void beginFrame() override;

  // Time in path requests and in mesh builds, when switched on.
  CostMeter queryCost;
  CostMeter buildCost;

 private:
  std::unique_ptr<NavMesh> mesh_;
  // What mesh_ was built from: a reload of the same geometry (a level restarted, the next
  // level on the same map) keeps the mesh instead of baking it again.
  NavMeshBuilder builtFrom_;
  bool dirty_ = true;
  bool bakeDue_ = false;
  int built_ = 0;
  int loaded_ = 0;
};

}  // namespace ft
