/*
 * Shows and hides five menu panels, taking their visibility as the record of the current screen;
 * no field stores it. HomeBtn and Levelselection set all five outright, while PlayBtn, StoreBtn
 * and the settings pair first test what is visible.
 */
#include "menus/scene_handler.h"

#include "ads/ads_controller.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto sceneHandlerReflection =
    ft::reflect<SceneHandler>("SceneHandler")
        .field("MainMneu", &SceneHandler::MainMneu)
        .field("LevelSeleciton", &SceneHandler::LevelSeleciton)
        .field("GunSelection", &SceneHandler::GunSelection)
        .field("GunsModel", &SceneHandler::GunsModel)
        .field("PlayGame", &SceneHandler::PlayGame)
        .op("HomeBtn", &SceneHandler::HomeBtn)
        .op("Levelselection", &SceneHandler::Levelselection)
        .op("PlayBtn", &SceneHandler::PlayBtn)
        .op("StoreBtn", &SceneHandler::StoreBtn)
        .op("SettingsOn", &SceneHandler::SettingsOn)
        .op("SettingsOFF", &SceneHandler::SettingsOFF)
        .op("ShowRewardedVideoAd", &SceneHandler::ShowRewardedVideoAd);

// A panel missing from the scene is skipped.
void show(const ft::Handle<ft::GameObject>& panel, bool on) {
  if (panel) panel->setActive(on);
}

// An unset panel counts as hidden, and so does one whose parent is inactive.
bool visible(const ft::Handle<ft::GameObject>& panel) {
  return panel && panel->activeInHierarchy();
}
}  // namespace

void SceneHandler::start() { world().time().timeScale = 1.0f; }

void SceneHandler::HomeBtn() {
  show(MainMneu, true);
  show(LevelSeleciton, false);
  show(GunSelection, false);
  show(GunsModel, false);
  show(PlayGame, false);
}

void SceneHandler::Levelselection() {
  show(MainMneu, false);
  show(LevelSeleciton, true);
  show(GunSelection, false);
  show(GunsModel, false);
  show(PlayGame, true);
}

// Moves one step on from the first visible panel: menu to levels, levels to the play panel alone,
// store to levels. The else-if chain matters: with separate tests, the menu step would show the
// levels and the next test would hide them again.
void SceneHandler::PlayBtn() {
  if (visible(MainMneu)) {
    show(MainMneu, false);
    show(LevelSeleciton, true);
    show(PlayGame, true);
  } else if (visible(LevelSeleciton)) {
    show(MainMneu, false);
    show(LevelSeleciton, false);
    show(PlayGame, true);
  } else if (visible(GunSelection)) {
    show(GunSelection, false);
    show(GunsModel, false);
    show(LevelSeleciton, true);
    show(PlayGame, true);
  }
}

void SceneHandler::StoreBtn() {
  // The store opens only from the menu or the level screen; elsewhere the tap changes nothing.
  if (!visible(MainMneu) && !visible(LevelSeleciton)) return;
  show(MainMneu, false);
  show(LevelSeleciton, false);
  show(GunSelection, true);
  show(GunsModel, true);
  show(PlayGame, false);
}

void SceneHandler::SettingsOn() {
  // The models are a separate object from the store panel, so they are hidden and restored on
  // their own, and only while the store is showing.
  if (visible(GunSelection)) show(GunsModel, false);
}

void SceneHandler::SettingsOFF() {
  if (visible(GunSelection)) show(GunsModel, true);
}

void SceneHandler::ShowRewardedVideoAd() {
  if (auto* ads = AdsController::Instance(world())) ads->ShowVideoGiveCash();
}

}  // namespace game
