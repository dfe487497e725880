#pragma once
// Walks its object's navigation agent around a loop of way-points (the levels' hens). Runs
// from its own start and frame steps; the hen-hit handling reads `DieEffect` to create the
// death effect where a hen dies.

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/navigation/nav_mesh_agent.h"
#include "platform/engine/reflect/assets.h"

namespace game {

class patrol : public ft::Component {
 public:
  static constexpr float kArrivalDistance = 0.5f;

  ft::TemplateRef DieEffect;
  std::vector<ft::Handle<ft::GameObject>> points;

  void GotoNextPoint();

  int nextPoint() const { return destPoint; }

 protected:
  void start() override;
  void update() override;

 private:
  static const bool reflected_;

  int destPoint = 0;
  ft::Handle<ft::NavMeshAgent> agent;
};

}  // namespace game
