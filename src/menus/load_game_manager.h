#pragma once
// Brings the level logic into a map scene: shows the map's environment when the scene
// starts and adds the scene "GamePlay" on top 0.5 s of game time later. One per map scene;
// runs again on every reload of the map scene (restart, next level).

#include "platform/engine/core/component.h"

namespace game {

class LoadGameManager : public ft::Component {
 public:
  static constexpr float kGamePlayDelay = 0.5f;

  ft::Handle<ft::GameObject> Envoirment;

  void loadLevels();

 protected:
  void start() override;
};

}  // namespace game
