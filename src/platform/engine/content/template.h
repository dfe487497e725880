#pragma once
// An object template (a prefab): an object tree described in a data file, instantiated
// with all its children and components by World::instantiate.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace ft {

struct Template {
  std::string name;
  std::string file;
  // The object description, checked when the content loaded. Held by pointer so that this
  // header, which much of the game includes, only forward-declares JSON.
  std::shared_ptr<const nlohmann::json> root;
};

struct SceneDesc {
  std::string name;
  std::string file;
  std::shared_ptr<const nlohmann::json> objects;  // array of object descriptions
};

}  // namespace ft
