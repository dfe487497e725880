#pragma once
// A template's description resolved once for instantiation: component types, fields and
// transform values looked up and converted on the first instantiation, then replayed by every
// later one (SceneBuilder). A description the plain walk would fault on gets no plan.

#include <memory>
#include <mutex>

namespace ft {

struct PlannedObject;  // scene_builder.cpp

struct TemplatePlan {
  std::once_flag made;
  std::shared_ptr<const PlannedObject> root;  // null: instantiated by the plain walk
};

}  // namespace ft
