#include "app/navmesh_bake.h"

#include <fmt/format.h>

#include <algorithm>

#include "behaviours/random_obj.h"
#include "behaviours/rips.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/navigation/navigation.h"

namespace ft::app {

namespace {

// A scene with more combinations of draws than this is baked for its first ones only.
constexpr std::size_t kMaxChoicesPerScene = 256;

// A random prop of the scene: the object whose children it draws from, and how many draws.
struct Draw {
  GameObject* owner = nullptr;
  int range = 0;
};

// The scene's random props in the order their start steps run (the order they were made).
std::vector<Draw> drawsOf(World& world) {
  std::vector<Draw> draws;
  for (Component* c : world.findObjectsOfType<Component>()) {
    if (auto* r = dynamic_cast<game::randomObj*>(c); r && r->Range > 0) {
      draws.push_back({&r->gameObject(), r->Range});
    } else if (auto* p = dynamic_cast<game::rips*>(c); p && p->gameObject().childCount() > 0) {
      draws.push_back({&p->gameObject(), static_cast<int>(p->gameObject().childCount())});
    }
  }
  return draws;
}

}  // namespace

std::vector<BakedGeometry> levelGeometries(const std::shared_ptr<const Content>& content) {
  std::vector<BakedGeometry> found;
  for (const std::string& scene : content->buildList()) {
    std::size_t combinations = 1;
    {
      World world(WorldOptions{content, nullptr, 0});
      world.loadSceneNow(scene);
      for (const Draw& d : drawsOf(world))
        combinations =
            std::min(combinations * static_cast<std::size_t>(d.range), kMaxChoicesPerScene);
    }
    for (std::size_t c = 0; c < combinations; ++c) {
      // A fresh load for each choice: the scene's objects are active and no start step has
      // run, so the props are drawn here as their start steps would, in the same order.
      World world(WorldOptions{content, nullptr, 0});
      world.loadSceneNow(scene);
      std::string choice;
      std::size_t rest = c;
      for (const Draw& d : drawsOf(world)) {
        const auto drawn = rest % static_cast<std::size_t>(d.range);
        rest /= static_cast<std::size_t>(d.range);
        if (GameObject* child = d.owner->child(drawn)) child->setActive(true);
        if (!choice.empty()) choice += ", ";
        choice += fmt::format("{} draws {}", d.owner->name(), drawn);
      }
      NavMeshBuilder geometry = world.service<Navigation>().walkableGeometry();
      if (geometry.empty()) continue;
      const bool seen = std::any_of(found.begin(), found.end(),
                                    [&](const BakedGeometry& b) { return b.geometry == geometry; });
      if (!seen) found.push_back({scene, std::move(choice), std::move(geometry)});
    }
  }
  return found;
}

}  // namespace ft::app
