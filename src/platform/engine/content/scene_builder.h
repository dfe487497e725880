#pragma once
// Builds scene objects from object descriptions: names, tags, layers, transforms,
// components with their fields (through reflection), children and template instances.
// References between objects are resolved once the whole tree exists. The built objects are
// not yet active; the World activates them (awake and enable steps) afterwards.
//
// An object description:
//   {"name": N, "tag": T, "layer": L, "active": B, "position": [x,y,z],
//    "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z],
//    "components": [{"type": TYPE, "enabled": B, FIELD: VALUE...}], "children": [...]}
// A template instance:
//   {"template": NAME, "name"/"tag"/"layer"/"active"/"position"/"rotation"/"scale": overrides,
//    "set": {"TYPE@PATH": {FIELD: VALUE...}}, "children": [extra children]}
// Reference values are paths of object names separated by '/', "[N]" for child N: in a
// scene from a root object, in a template (and in "set") from the template's root ("." is
// the root itself).
//
// Given a fault list, the builder goes on past a fault: the faulty field, component, object,
// instance or reference is skipped (a fault per line), the rest is built. Such a tree exists
// only to be checked; it is never activated. Without one, a template whose description is
// free of faults and template instances is built from its plan (template_plan.h).

#include <set>
#include <string>
#include <vector>

namespace ft {

class Component;
class GameObject;
class Scene;
class World;
struct SceneDesc;
struct Template;

class SceneBuilder {
 public:
  explicit SceneBuilder(World& world) : world_(world) {}
  // Keeps every fault in faults instead of throwing the first.
  SceneBuilder(World& world, std::vector<std::string>& faults) : world_(world), faults_(&faults) {}
  // Throws ContentError naming the file and JSON path (without a fault list).
  std::vector<GameObject*> buildScene(const SceneDesc& scene, Scene& into);
  GameObject* buildTemplate(const Template& t, GameObject* parent);
  // An object outside the lifecycle, inactive until the whole tree is built and activated.
  static GameObject& createDetached(World& world, std::string name, GameObject* parent);
  // Builds templates by walking their descriptions, not replaying their plans (the
  // reference a plan is checked against).
  void walkDescriptions() { plans_ = false; }
  // Components a fault left partly read (with a fault list): their checks would only repeat it.
  const std::set<const Component*>& faultedComponents() const { return faulted_; }

 private:
  World& world_;
  std::vector<std::string>* faults_ = nullptr;
  std::set<const Component*> faulted_;
  bool plans_ = true;
};

}  // namespace ft
