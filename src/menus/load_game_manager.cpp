#include "menus/load_game_manager.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto loadGameManagerReflection = ft::reflect<LoadGameManager>("LoadGameManager")
                                           .field("Envoirment", &LoadGameManager::Envoirment)
                                           .op("loadLevels", &LoadGameManager::loadLevels);
}

void LoadGameManager::start() {
  if (Envoirment) Envoirment->setActive(true);
  invoke("loadLevels", kGamePlayDelay);
}

// The map scene stays loaded and active, so the level's restart reloads the map scene.
void LoadGameManager::loadLevels() { world().loadScene("GamePlay", ft::LoadMode::Additive); }

}  // namespace game
