/*
 * Drives the agent around its points: start sends it to the first target, and update asks for the
 * next one whenever the agent is close to its current one.
 */
#include "behaviours/patrol.h"

#include "platform/engine/reflect/reflect.h"

namespace game {

const bool patrol::reflected_ = [] {
  ft::reflect<patrol>("patrol")
      .field("DieEffect", &patrol::DieEffect)
      .field("points", &patrol::points)
      .field("destPoint", &patrol::destPoint)
      .field("agent", &patrol::agent)
      .op("GotoNextPoint", &patrol::GotoNextPoint);
  return true;
}();

void patrol::start() {
  agent = getComponent<ft::NavMeshAgent>();
  if (!agent) return;
  // Braking would slow the agent at every way-point of the loop.
  agent->autoBraking = false;
  GotoNextPoint();
}

void patrol::GotoNextPoint() {
  if (points.empty() || !agent) return;
  // The index is a scene field, so it may be out of range.
  if (destPoint < 0 || static_cast<size_t>(destPoint) >= points.size()) destPoint = 0;
  if (const auto& point = points[static_cast<size_t>(destPoint)])
    agent->setDestination(point->transform().position());
  // Advances even past an empty slot, so one cannot stall the loop; with 3 points, 2 is followed
  // by 0.
  destPoint = (destPoint + 1) % static_cast<int>(points.size());
}

void patrol::update() {
  if (agent && !agent->pathPending() && agent->remainingDistance() < kArrivalDistance)
    GotoNextPoint();
}

}  // namespace game
