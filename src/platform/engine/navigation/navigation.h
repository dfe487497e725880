#pragma once
// The navigation service of a World: builds a navigation mesh from the walkable geometry
// of each loaded scene (its static box colliders) and answers path queries for agents.

#include <memory>

#include "platform/engine/core/world_service.h"

namespace ft {

class NavMesh;

class Navigation : public WorldService {
 public:
  explicit Navigation(World& world);
  ~Navigation() override;
  const NavMesh* mesh() const { return mesh_.get(); }
  // Rebuilds from the static colliders of every loaded scene.
  void rebuild();
  void sceneLoaded(Scene& scene) override;

 private:
  std::unique_ptr<NavMesh> mesh_;
};

}  // namespace ft
