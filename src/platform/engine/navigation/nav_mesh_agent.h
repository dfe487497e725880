#pragma once
// A path-following agent: given a destination it walks its object along a path on the
// scene's navigation mesh each frame, in game time.

#include <glm/glm.hpp>
#include <memory>

#include "platform/engine/core/component.h"

namespace ft {

class Navigation;

class NavMeshAgent : public Component {
 public:
  NavMeshAgent();
  float speed = 3.5f;
  float stoppingDistance = 0.0f;
  bool autoBraking = true;
  bool isStopped = false;

  bool setDestination(glm::vec3 target);
  glm::vec3 destination() const { return destination_; }
  bool pathPending() const;
  bool hasPath() const;
  float remainingDistance() const;
  void resetPath();
  void warp(glm::vec3 position);

 protected:
  void update() override;

 private:
  glm::vec3 destination_{0.0f};
  Navigation* navigation_ = nullptr;
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace ft
