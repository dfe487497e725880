/*
 * Gathers the type names found in the object trees of scenes and templates into one set, then
 * lists the registered types whose names are not in it. Both sources must be walked before the
 * registry is scanned, or a class placed only in a template would be reported as unused.
 */
#include "app/content_use.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/engine/content/content.h"
#include "platform/engine/reflect/type_info.h"

namespace ft::app {

namespace {

// Goes depth first through nested children. Entries of an unexpected shape are skipped, so they
// add no name and do not throw.
void collect(const nlohmann::json& object, std::set<std::string>& used) {
  if (!object.is_object()) return;
  if (auto it = object.find("components"); it != object.end() && it->is_array())
    for (const auto& c : *it)
      if (c.is_object())
        if (auto t = c.find("type"); t != c.end() && t->is_string())
          used.insert(t->get<std::string>());
  if (auto it = object.find("children"); it != object.end() && it->is_array())
    for (const auto& child : *it) collect(child, used);
}

}  // namespace

std::vector<std::string> unusedComponentClasses(const Content& content) {
  std::set<std::string> used;
  for (const std::string& name : content.sceneNames())
    if (const SceneDesc* scene = content.scene(name); scene && scene->objects->is_array())
      for (const auto& o : *scene->objects) collect(o, used);
  for (const std::string& name : content.templateNames())
    if (const Template* t = content.findTemplate(name)) collect(*t->root, used);
  std::vector<std::string> unused;
  for (const TypeInfo* type : TypeRegistry::global().all())
    if (type->create && !used.count(type->name)) unused.push_back(type->name);
  std::sort(unused.begin(), unused.end());
  return unused;
}

}  // namespace ft::app
