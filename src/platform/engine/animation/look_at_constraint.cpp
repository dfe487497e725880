/*
 * Averages the positions of the sources by weight and turns the object towards the result in the
 * late update. Sources are addressed by their place in the list, so removing one shifts the index
 * of those after it. removeSource and setSource test the index through checkIndex, which logs an
 * error, while getSource makes its own silent test.
 */
#include "platform/engine/animation/look_at_constraint.h"

#include "platform/engine/core/world.h"
#include "platform/engine/math/math3d.h"
#include "platform/engine/reflect/reflect.h"

namespace ft {

namespace {
constexpr float kMinTotalWeight = 1e-6f;

const auto sourceReflection = reflectStruct<ConstraintSource>("ConstraintSource")
                                  .field("source", &ConstraintSource::source)
                                  .field("weight", &ConstraintSource::weight);
}  // namespace

const TypeInfo& LookAtConstraint::kType =
    reflect<LookAtConstraint>("LookAtConstraint")
        .field("constraintActive", &LookAtConstraint::constraintActive)
        .field("sources", &LookAtConstraint::sources_)
        .info();

int LookAtConstraint::addSource(const ConstraintSource& source) {
  sources_.push_back(source);
  return sourceCount() - 1;
}

bool LookAtConstraint::checkIndex(int index, const char* what) const {
  if (index >= 0 && index < sourceCount()) return true;
  world().log().error("LookAtConstraint on '" + gameObject().name() + "': " + what + " of source " +
                      std::to_string(index) + ", but it has " + std::to_string(sourceCount()));
  return false;
}

bool LookAtConstraint::removeSource(int index) {
  if (!checkIndex(index, "removal")) return false;
  sources_.erase(sources_.begin() + index);
  return true;
}

bool LookAtConstraint::setSource(int index, const ConstraintSource& source) {
  if (!checkIndex(index, "change")) return false;
  sources_[static_cast<size_t>(index)] = source;
  return true;
}

ConstraintSource LookAtConstraint::getSource(int index) const {
  if (index < 0 || index >= sourceCount()) return {};
  return sources_[static_cast<size_t>(index)];
}

void LookAtConstraint::lateUpdate() {
  if (!constraintActive) return;
  glm::vec3 sum{0.0f};
  float total = 0.0f;
  for (const auto& s : sources_) {
    GameObject* o = s.source.get();
    if (!o) continue;  // its object was destroyed
    sum += o->transform().position() * s.weight;
    // Only sources that still exist add weight, so a lost one does not pull the average: x = 0 at
    // weight 1 and x = 4 at weight 3 give 12 / 4 = 3.
    total += s.weight;
  }
  // Without this, an empty list would divide by zero. The object keeps its present rotation
  // instead.
  if (total < kMinTotalWeight) return;
  transform().lookAt(sum / total, math::kUp);
}

}  // namespace ft
