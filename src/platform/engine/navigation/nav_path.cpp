#include "platform/engine/navigation/nav_path.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "platform/engine/navigation/nav_mesh.h"

namespace ft {

namespace {

// Closer than this to a corner counts as on it; absorbs the rounding between the stored
// segment lengths and the distances measured while moving.
constexpr float kCornerSnap = 1e-4f;

}  // namespace

NavPath::NavPath() {
  // Room for the paths of a level when the agent is made (a level makes its soldiers while it
  // loads), so that neither the first request nor later ones allocate.
  constexpr std::size_t kTypicalCorners = 32;
  corners_.reserve(kTypicalCorners);
  lengthAfter_.reserve(kTypicalCorners);
}

void NavPath::setDestination(const NavMesh& mesh, glm::vec3 from, glm::vec3 to) {
  mesh.findPath(from, to, corners_);
  lengthAfter_.assign(corners_.size(), 0.0f);
  for (std::size_t i = corners_.size(); i-- > 1;) {
    lengthAfter_[i - 1] = lengthAfter_[i] + glm::distance(corners_[i - 1], corners_[i]);
  }
  // Corner 0 is the start snapped onto the mesh; the agent heads straight for the next one.
  next_ = std::min<std::size_t>(1, corners_.size());
  position_ = from;
  pending_ = false;
}

float NavPath::remainingDistance() const {
  if (corners_.empty()) return std::numeric_limits<float>::infinity();
  if (next_ >= corners_.size()) return 0.0f;
  return glm::distance(position_, corners_[next_]) + lengthAfter_[next_];
}

glm::vec3 NavPath::advance(glm::vec3 position, float speed, float dt) {
  if (corners_.empty()) return position;
  position_ = position;

  const float toStop = remainingDistance() - stoppingDistance_;
  if (toStop <= 0.0f || speed <= 0.0f || dt <= 0.0f) return position_;

  float step = speed * dt;
  if (autoBraking_) {
    // Constant deceleration: the speed that still stops in time. It reaches the stop in a
    // finite number of frames because the last step is capped by the distance left.
    step = std::min(step, std::sqrt(2.0f * kBrakingDeceleration * toStop) * dt);
  }
  step = std::min(step, toStop);

  while (step > 0.0f && next_ < corners_.size()) {
    const glm::vec3 toCorner = corners_[next_] - position_;
    const float length = glm::length(toCorner);
    if (length <= step + kCornerSnap) {
      position_ = corners_[next_];
      step -= length;
      ++next_;
    } else {
      position_ += toCorner * (step / length);
      step = 0.0f;
    }
  }
  return position_;
}

void NavPath::setStoppingDistance(float distance) { stoppingDistance_ = std::max(distance, 0.0f); }

void NavPath::stop() {
  corners_.clear();
  lengthAfter_.clear();
  next_ = 0;
  pending_ = false;
}

}  // namespace ft
