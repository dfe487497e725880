#pragma once
// The first scene's timer: when the scene starts it schedules NextScene after 3 s of game
// time, which loads the menu hub at build position 1 alone.

#include "platform/engine/core/component.h"

namespace game {

class splash : public ft::Component {
 public:
  static constexpr float kDelay = 3.0f;
  static constexpr int kHubBuildIndex = 1;

  void NextScene();

 protected:
  void start() override;
};

}  // namespace game
