// Pause, resume and the ways out of a level. Reloading the level loads the active scene (the
// map scene) again, which adds "GamePlay" anew.

#include "ads/ads_controller.h"
#include "aim/aim_manager1.h"
#include "level/game_play_manger.h"
#include "level/hud_widgets.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/world.h"
#include "platform/fpskit/player_controller.h"
#include "state/pref_keys.h"
#include "state/progress.h"

namespace game {

namespace {
// Reloads by build index and does nothing when no scene is active.
void reloadLevel(ft::World& world) {
  ft::Scene* active = world.activeScene();
  if (!active) return;
  world.loadScene(active->buildIndex());
}
}  // namespace

void GamePlayManger::GamePausePanel() {
  // Replaces whatever scale was running, including the slow-motion finish; Resume() and Restart()
  // set it to 1.
  world().time().timeScale = 0.0f;
  hud::setActive(GamePauseScreen, true);
  if (auto* ads = AdsController::Instance(world())) ads->ShowInterstitial();
}

// Sets both toggles from the stored values instead of calling AutoFire() and AutoAssistCheck(),
// which would flip them. This picks up a setting changed during the pause, and a stored value
// other than 0 or 1 leaves its toggle alone.
void GamePlayManger::Resume() {
  world().time().timeScale = 1.0f;
  hud::setActive(GamePauseScreen, false);
  auto& prefs = world().prefs();
  const int32_t assist = prefs.getInt(keys::AutoAssist);
  if (assist == 1) {
    hud::setPicture(AutoAssitsBTn, AutoAssistON);
    AutoAssist = true;
    autoA = 1;
  } else if (assist == 0) {
    hud::setPicture(AutoAssitsBTn, AutoAssistOFF);
    AutoAssist = false;
    if (AimManager1::Aimmanager) AimManager1::Aimmanager->RemoveEnemies();
    autoA = 0;
  }
  auto* pc = playerController();
  const int32_t aim = prefs.getInt(keys::AutoAim);
  if (aim == 1) {
    if (pc) pc->autoFire = true;
    hud::setPicture(AutoAimBtn, AutoAimON);
    Index = 1;
  } else if (aim == 0) {
    hud::setPicture(AutoAimBtn, AutoAimOFF);
    if (pc) pc->autoFire = false;
    Index = 0;
  }
}

// The stored level has to be restored before the reload, because the new manager's start() reads
// it.
void GamePlayManger::Restart() {
  restoreRestartLevel(world().prefs());
  world().time().timeScale = 1.0f;
  reloadLevel(world());
}

// Picks no level itself: LevelsIncrement() advanced the stored progress when the level was won,
// and the reloaded scene starts from that.
void GamePlayManger::Next() {
  if (auto* ads = AdsController::Instance(world())) ads->ShowInterstitialTolvi();
  reloadLevel(world());
}

void GamePlayManger::Home() {
  if (auto* ads = AdsController::Instance(world())) ads->HideBanner();
  // A build index, so reordering the scenes changes where this leads.
  world().loadScene(1);
}

void GamePlayManger::LevelSelection() { world().loadScene("LevelSelection"); }

}  // namespace game
