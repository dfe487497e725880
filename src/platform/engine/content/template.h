#pragma once
// An object template (a prefab): an object tree described in a data file, instantiated
// with all its children and components by World::instantiate.

#include <nlohmann/json.hpp>
#include <string>

namespace ft {

struct Template {
  std::string name;
  std::string file;
  nlohmann::json root;  // the object description, checked when the content loaded
};

struct SceneDesc {
  std::string name;
  std::string file;
  nlohmann::json objects;  // array of object descriptions
};

}  // namespace ft
