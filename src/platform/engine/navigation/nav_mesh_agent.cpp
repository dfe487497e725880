/*
 * Moves an object along a path over the scene's navigation mesh. setDestination fetches the mesh
 * from the world's Navigation service and has the NavPath plan from the current position; update
 * then advances along that path each frame and writes position and heading to the transform. Both
 * share the path held in State.
 */
#include "platform/engine/navigation/nav_mesh_agent.h"

#include "platform/engine/core/world.h"
#include "platform/engine/math/math3d.h"
#include "platform/engine/navigation/nav_path.h"
#include "platform/engine/navigation/navigation.h"
#include "platform/engine/reflect/reflect.h"

namespace ft {

struct NavMeshAgent::State {
  NavPath path;
};

NavMeshAgent::NavMeshAgent() : state_(std::make_shared<State>()) {}

bool NavMeshAgent::setDestination(glm::vec3 target) {
  destination_ = target;
  // The service lives as long as the world the agent is in.
  if (!navigation_) navigation_ = &world().service<Navigation>();
  Navigation& navigation = *navigation_;
  const NavMesh* mesh = navigation.mesh();
  CostMeter::Scope cost(navigation.queryCost);
  if (!mesh) return false;
  // Stopping distance is handed over only here, so a change during a walk waits for the next
  // setDestination; autoBraking is also refreshed in update.
  state_->path.setStoppingDistance(stoppingDistance);
  state_->path.setAutoBraking(autoBraking);
  state_->path.setDestination(*mesh, transform().position(), target);
  return state_->path.hasPath();
}

bool NavMeshAgent::pathPending() const { return state_->path.pathPending(); }
bool NavMeshAgent::hasPath() const { return state_->path.hasPath(); }
float NavMeshAgent::remainingDistance() const { return state_->path.remainingDistance(); }
void NavMeshAgent::resetPath() { state_->path.stop(); }

void NavMeshAgent::warp(glm::vec3 position) {
  // Without this the next update would go on along the old path from the new position.
  state_->path.stop();
  transform().setPosition(position);
}

void NavMeshAgent::update() {
  // isStopped leaves the path in place, so clearing it resumes the walk.
  if (isStopped || !state_->path.hasPath()) return;
  state_->path.setAutoBraking(autoBraking);
  glm::vec3 from = transform().position();
  glm::vec3 to = state_->path.advance(from, speed, world().time().deltaTime);
  glm::vec3 step = to - from;
  transform().setPosition(to);
  // Dropping the height keeps the agent upright on slopes. The length test below skips tiny steps,
  // as lookRotation turns a zero direction into identity and the agent would snap to face +Z.
  step.y = 0;
  if (glm::length(step) > 1e-4f) transform().setRotation(math::lookRotation(step));
}

namespace {
const auto navMeshAgentReflection = reflect<NavMeshAgent>("NavMeshAgent")
                                        .field("speed", &NavMeshAgent::speed)
                                        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
                                        .field("autoBraking", &NavMeshAgent::autoBraking)
                                        .field("isStopped", &NavMeshAgent::isStopped);
}

}  // namespace ft
