// The path-following state of one agent: its corners, how far along it is, and how it brakes.
// Owned by the navigation-agent component, which sets destinations and calls advance() once per
// frame step with the game-time dt. Positions are the agent's feet on the walkable surface.
#pragma once

#include <cstddef>
#include <glm/vec3.hpp>
#include <vector>

namespace ft {

class NavMesh;

class NavPath {
 public:
  NavPath();
  // Replaces the current path. When `to` cannot be reached the agent heads for the reachable
  // point closest to it; when either end is off the mesh the agent has no path.
  void setDestination(const NavMesh& mesh, glm::vec3 from, glm::vec3 to);

  // Moves from `position` along the path by up to speed * dt and returns the new position.
  // The agent is steered straight at the next corner, so a caller that moves it off the path
  // (a push, a warp) sets the destination again.
  glm::vec3 advance(glm::vec3 position, float speed, float dt);

  bool hasPath() const { return !corners_.empty(); }
  // Paths are computed inside setDestination, so this stays false; it is here for callers that
  // report it.
  bool pathPending() const { return pending_; }
  // Along the rest of the path from the last known position; 0 at the end point, +inf without a
  // path.
  float remainingDistance() const;

  // The agent stops once it is this close to the end point (measured along the path).
  void setStoppingDistance(float distance);
  float stoppingDistance() const { return stoppingDistance_; }
  // With braking the agent slows down before it stops; without, it keeps full speed to the end.
  void setAutoBraking(bool on) { autoBraking_ = on; }
  bool autoBraking() const { return autoBraking_; }

  // Drops the path; the agent stands until it gets a new destination.
  void stop();

  const std::vector<glm::vec3>& corners() const { return corners_; }

  // Deceleration used by auto braking, in m/s^2.
  static constexpr float kBrakingDeceleration = 8.0f;

 private:
  std::vector<glm::vec3> corners_;
  std::vector<float> lengthAfter_;  // path length from corner i to the end
  std::size_t next_ = 0;            // index of the corner the agent is heading for
  glm::vec3 position_{0.0f};
  float stoppingDistance_ = 0.0f;
  bool autoBraking_ = true;
  bool pending_ = false;
};

}  // namespace ft
