#pragma once
// Switches the menu hub's panels (main menu, level selection, store, store models, play
// panel) from its buttons, and asks the ad controller for a coin-paying video. Its start
// step restores normal game speed, so a menu reached from a paused level runs.

#include "platform/engine/core/component.h"

namespace game {

class SceneHandler : public ft::Component {
 public:
  ft::Handle<ft::GameObject> MainMneu;
  ft::Handle<ft::GameObject> LevelSeleciton;
  ft::Handle<ft::GameObject> GunSelection;
  ft::Handle<ft::GameObject> GunsModel;
  ft::Handle<ft::GameObject> PlayGame;

  void HomeBtn();
  void Levelselection();
  void PlayBtn();
  void StoreBtn();
  void SettingsOn();
  void SettingsOFF();
  void ShowRewardedVideoAd();

 protected:
  void start() override;
};

}  // namespace game
