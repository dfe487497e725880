/*
 * Runs the start and the per-frame part of a level. start() chooses a map container and a level
 * index, from the stored choice or the developer fields, and SelectLevel() then places the player
 * in that level. CurrentPlayer, looked up there, is what the health bar, minimap, damage indicator
 * and auto-fire toggle work on, so it has to come before the toggles. Their state lives both in
 * fields and in the preferences, and start() replays it from the store. update() then refreshes
 * the health bar, the reload picture and the timer.
 */
#include "level/game_play_manger.h"

#include <fmt/format.h>

#include "ads/ads_controller.h"
#include "aim/aim_manager1.h"
#include "level/hud_widgets.h"
#include "level/level_hooks.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/fpskit/player_controller.h"
#include "platform/services/analytics.h"
#include "platform/services/damage_indicator.h"
#include "platform/services/minimap.h"
#include "state/pref_keys.h"
#include "state/progress.h"

namespace game {

// Set at the top of start(), not in awake(), so code that runs earlier can't count on it.
ft::RunInstance<GamePlayManger> GamePlayManger::GP;

namespace {
using G = GamePlayManger;
// Runs as the initialiser of this constant, so nothing calls it by hand. The strings are separate
// from the C++ identifiers: renaming a member leaves its reflected name as it was until the string
// changes too.
const auto gamePlayMangerReflection =
    ft::reflect<G>("GamePlayManger")
        .instance(&G::GP)
        .field("DeveloperMode", &G::DeveloperMode)
        .field("Map1", &G::Map1)
        .field("Map2", &G::Map2)
        .field("Map3", &G::Map3)
        .field("currentLevel", &G::currentLevel)
        .field("MiniMap", &G::MiniMap)
        .field("HudIndicator", &G::HudIndicator)
        .field("GameSounds", &G::GameSounds)
        .field("KillCounterSound", &G::KillCounterSound)
        .field("KillShotSound", &G::KillShotSound)
        .field("headShotSound", &G::headShotSound)
        .field("TotalheadShot", &G::TotalheadShot)
        .field("headShotImage", &G::headShotImage)
        .field("levels", &G::levels)
        .field("PlayerAm", &G::PlayerAm)
        .field("CurrentLevelObj", &G::CurrentLevelObj)
        .field("CurrentPlayer", &G::CurrentPlayer)
        .field("CurrentGunImage", &G::CurrentGunImage)
        .field("CG_Name", &G::CG_Name)
        .field("AllGunsImage", &G::AllGunsImage)
        .field("GunButtonTemplate", &G::GunButtonTemplate)
        .field("panelToAttachunlockGunsButtons", &G::panelToAttachunlockGunsButtons)
        .field("GunSelectionPanel", &G::GunSelectionPanel)
        .field("ammoUiObj", &G::ammoUiObj)
        .field("ammoUiObjShadow", &G::ammoUiObjShadow)
        .field("HenKillSound", &G::HenKillSound)
        .field("Map1Levels", &G::Map1Levels)
        .field("Map2Levels", &G::Map2Levels)
        .field("Map3Levels", &G::Map3Levels)
        .field("AutoAimBtn", &G::AutoAimBtn)
        .field("AutoAimON", &G::AutoAimON)
        .field("AutoAssitsBTn", &G::AutoAssitsBTn)
        .field("AutoAimOFF", &G::AutoAimOFF)
        .field("AutoAssistON", &G::AutoAssistON)
        .field("AutoAssistOFF", &G::AutoAssistOFF)
        .field("LevelsHudDisplayText", &G::LevelsHudDisplayText)
        .field("OGameType", &G::OGameType)
        .field("OTotalEnimesKilled", &G::OTotalEnimesKilled)
        .field("OHeadShots", &G::OHeadShots)
        .field("OGameTime", &G::OGameTime)
        .field("ORewardText", &G::ORewardText)
        .field("TotalGameTime", &G::TotalGameTime)
        .field("GameType", &G::GameType)
        .field("TotalEnimesKilled", &G::TotalEnimesKilled)
        .field("HeadShots", &G::HeadShots)
        .field("GameTime", &G::GameTime)
        .field("RewardText", &G::RewardText)
        .field("milTime", &G::milTime)
        .field("medkitLeft", &G::medkitLeft)
        .field("AvlMedkits", &G::AvlMedkits)
        .field("useGrenadeBtn", &G::useGrenadeBtn)
        .field("granadesLeftText", &G::granadesLeftText)
        .field("healthbar", &G::healthbar)
        .field("TotalKills", &G::TotalKills)
        .field("AllTotalKills", &G::AllTotalKills)
        .field("killedEnemies", &G::killedEnemies)
        .field("PlayerKilledEnemies", &G::PlayerKilledEnemies)
        .field("Reloading", &G::Reloading)
        .field("GameCompleScreen", &G::GameCompleScreen)
        .field("GameOverScreen", &G::GameOverScreen)
        .field("GamePauseScreen", &G::GamePauseScreen)
        .field("useTime", &G::useTime)
        .field("LevelTimerText", &G::LevelTimerText)
        .field("CurrentLevelTime", &G::CurrentLevelTime)
        .field("Reload", &G::Reload)
        .field("AutoAssist", &G::AutoAssist)
        .field("CollectedGuns", &G::CollectedGuns)
        .field("FailbyTime", &G::FailbyTime)
        .field("Index", &G::Index)
        .field("GO", &G::GO)
        .field("GC", &G::GC)
        .field("autoA", &G::autoA)
        .field("reward", &G::reward)
        .op("SelectLevel", &G::SelectLevel)
        .op("AutoFire", &G::AutoFire)
        .op("AutoAssistCheck", &G::AutoAssistCheck)
        .op("ShowEnimiesHudNumberatStart", &G::ShowEnimiesHudNumberatStart)
        .op("HealthCalculator", &G::HealthCalculator)
        .op("settingUpGunsButtonSize", &G::settingUpGunsButtonSize)
        .op("CalculateKills", &G::CalculateKills)
        .op("PlayKillsound", &G::PlayKillsound)
        .op("PlayHeadShotSound", &G::PlayHeadShotSound)
        .op("RepawnCompanion", &G::RepawnCompanion)
        .op("GameOverPopup", &G::GameOverPopup)
        .op("ShowGameCompletePanel", &G::ShowGameCompletePanel)
        .op("GameCompletePopup", &G::GameCompletePopup)
        .op("LevelFailData", &G::LevelFailData)
        .op("LevelCompleteData", &G::LevelCompleteData)
        .op("LevelsIncrement", &G::LevelsIncrement)
        .op("showrateUs", &G::showrateUs)
        .op("RemoveHaveWeaponsCollectedGuns", &G::RemoveHaveWeaponsCollectedGuns)
        .op("FormatTime", &G::FormatTime)
        .op("SetTime", &G::SetTime)
        .op("medkitUpdate", &G::medkitUpdate)
        .op("medkitButton", &G::medkitButton)
        .op("GradeValueUpdates", &G::GradeValueUpdates)
        .op("GradeDisplayValues", &G::GradeDisplayValues)
        .op("GrenadeRefresh", &G::GrenadeRefresh)
        .op("GamePausePanel", &G::GamePausePanel)
        .op("Resume", &G::Resume)
        .op("Restart", &G::Restart)
        .op("Home", &G::Home)
        .op("Next", &G::Next)
        .op("LevelSelection", &G::LevelSelection);

// The stored choice the level starts with. A value outside its range (an old or hand-edited
// store) falls back to that key's missing-key value, with an error line; the key itself is
// left as it is.
int readInRange(ft::World& world, std::string_view key, int count) {
  // `count` is exclusive: with a count of 2, stored values 0 and 1 pass, while 2 and -1 fall
  // through to the error and give 0.
  const int value = world.prefs().getInt(key);
  if (value >= 0 && value < count) return value;
  world.log().error(
      fmt::format("Stored \"{}\" = {} is out of range 0..{}; using 0", key, value, count - 1));
  return 0;
}
}  // namespace

// The medkit stock is topped up before start() calls medkitUpdate(). The gun removal does nothing
// here while CollectedGuns is empty or no PlayerWeapons exists.
void GamePlayManger::awake() {
  topUpMedkits(world().prefs());
  RemoveHaveWeaponsCollectedGuns();
}

void GamePlayManger::start() {
  // Comes before the hooks are registered and the player is instantiated, so code that either of
  // them sets off can already reach the manager.
  GP = this;
  registerLevelHooks(*this);
  AdsController::Prepare(world());  // in the frame that loads the level
  auto& prefs = world().prefs();

  std::string levelKey;  // the store key the level index came from, for the range check
  if (DeveloperMode) {
    world().log().info("Developer Mode");
    // Map1 wins over Map2, but Map3 is tested on its own and overrides both. With none of them
    // set, `levels` keeps the container it already had.
    if (Map1)
      levels = Map1Levels;
    else if (Map2)
      levels = Map2Levels;
    if (Map3) levels = Map3Levels;
  } else {
    // Both values are brought into range here because they pick the container and the level key
    // below; kMaps must not exceed the three containers listed.
    const int gameType = readInRange(world(), keys::CurrentGame, 2);
    const int map = readInRange(world(), keys::CurrentMap, keys::kMaps);
    const ft::Handle<ft::GameObject> containers[] = {Map1Levels, Map2Levels, Map3Levels};
    levels = containers[map];
    // Dereferenced without a check, which relies on gameType and map having just been forced into
    // range.
    levelKey = *keys::levelToPlayKey(gameType, map);
    currentLevel = prefs.getInt(levelKey);
    // A missing container counts as zero levels, so whatever index is stored takes the error
    // branch, and the null check further down then ends the start.
    const int count = levels ? static_cast<int>(levels->childCount()) : 0;
    if (currentLevel < 0 || currentLevel >= count) {
      world().log().error(fmt::format(
          "Stored \"{}\" = {} names no level of {} ({} levels); playing level index 0", levelKey,
          currentLevel, levels ? levels->name() : "the level container", count));
      currentLevel = 0;
    }
    // The numbers are one-based: a normal game on map 0 at level index 4 sends "M1E1L5P".
    // sendLevelEvent() builds the same form with another suffix when the level ends.
    const std::string event = fmt::format("{}E{}L{}P", gameType == keys::kNormal ? "M1" : "M2",
                                          map + 1, currentLevel + 1);
    world().service<ft::Analytics>().customEvent(event);
    world().log().info(event);
  }

  // Returning here leaves GP set and the hooks registered, but no player is placed and
  // RestartLevel isn't written.
  if (!levels) {
    world().log().error("GamePlayManger has no level container for this map; no level starts");
    return;
  }
  // The developer index comes from a field and skips the stored-value check above, so it is
  // checked here, after the null test because it needs levels->childCount().
  if (DeveloperMode &&
      (currentLevel < 0 || currentLevel >= static_cast<int>(levels->childCount()))) {
    world().log().error(
        fmt::format("GamePlayManger.currentLevel = {} names no level of {}; playing level index 0",
                    currentLevel, levels->name()));
    currentLevel = 0;
  }
  levels->setActive(true);
  // Must be set before SelectLevel(), which activates this object's second child.
  CurrentLevelObj = levels->child(static_cast<size_t>(currentLevel));
  hud::setActive(CurrentLevelObj, true);
  // Has to run before the toggles: without CurrentPlayer, AutoFire() would change its picture and
  // the stored value but no player's autoFire.
  SelectLevel();

  // Both calls flip a state rather than set it. They switch on here because Index and autoA are 0
  // by default; a field already at 1 would be switched off instead, and the store with it.
  if (prefs.getInt(keys::AutoAim) == 1) AutoFire();
  if (prefs.getInt(keys::AutoAssist) == 1) AutoAssistCheck();
  GradeDisplayValues();
  medkitUpdate();
  // Index 4 shows as "5/20"; the 20 is fixed text, not the container's child count.
  hud::setText(LevelsHudDisplayText, fmt::format("{}/20", currentLevel + 1));
  // Written last, so it holds the index really played, after any fallback to 0.
  prefs.setInt(keys::RestartLevel, currentLevel);
}

// Relies on the child order of a level object: child 0 marks where the player starts and child 1
// holds the content switched on at the end. Other callers can reach it by name, so it checks the
// container and the level again.
void GamePlayManger::SelectLevel() {
  if (!levels) return;
  ft::GameObject* level = levels->child(static_cast<size_t>(currentLevel));
  if (!level) return;
  level->setActive(true);
  ft::GameObject* startPoint = level->child(0);
  if (PlayerAm && startPoint)
    world().instantiate(*PlayerAm.tmpl, startPoint->transform().position(),
                        startPoint->transform().rotation());
  // Found by name after the instantiation, so the object must be called exactly "FPS Player". If
  // none is found, playerController() returns null and the health bar isn't updated.
  CurrentPlayer = world().find("FPS Player");
  // The minimap and the indicator get their player before their objects are activated, so they
  // don't come up without a target.
  if (MiniMap) {
    MiniMap->player = CurrentPlayer;
    if (ft::GameObject* parent = MiniMap->gameObject().parent()) parent->setActive(true);
  }
  if (HudIndicator) {
    HudIndicator->localPlayer = CurrentPlayer;
    HudIndicator->gameObject().setActive(true);
  }
  // Switched on last, when the player and the HUD links are already in place.
  if (CurrentLevelObj)
    if (ft::GameObject* content = CurrentLevelObj->child(1)) content->setActive(true);
}

void GamePlayManger::update() {
  HealthCalculator();
  // Setting Reload starts the fill. It grows by 0.025 a frame, not by elapsed time, so an empty
  // picture takes about 40 frames to fill.
  if (Reload && hud::fillOf(Reloading) < 1.0f) {
    hud::setActive(Reloading, true);
    hud::setFill(Reloading, hud::fillOf(Reloading) + 0.025f);
  } else {
    // Also runs on each frame without a reload, which keeps the picture hidden and empty so that
    // the next reload starts from 0.
    Reload = false;
    hud::setActive(Reloading, false);
    hud::setFill(Reloading, 0.0f);
  }
  levelTimer();
}

// Looked up on every call instead of being cached, so a changed CurrentPlayer is picked up at
// once. Callers must handle null.
ft::PlayerController* GamePlayManger::playerController() const {
  return CurrentPlayer ? CurrentPlayer->getComponent<ft::PlayerController>() : nullptr;
}

void GamePlayManger::HealthCalculator() {
  // Scales 100 hit points to a full bar: 75 gives 0.75. Without a player controller the bar keeps
  // its last fill.
  if (auto* pc = playerController()) hud::setFill(healthbar, pc->hitPoints / 100.0f);
}

// A toggle, despite its name: a non-zero Index means auto-fire is on and the call turns it off.
// The picture and Index change even when there is no player controller.
void GamePlayManger::AutoFire() {
  auto* pc = playerController();
  if (Index != 0) {
    hud::setPicture(AutoAimBtn, AutoAimOFF);
    if (pc) pc->autoFire = false;
    Index = 0;
  } else {
    if (pc) pc->autoFire = true;
    hud::setPicture(AutoAimBtn, AutoAimON);
    Index = 1;
  }
  // Saves the new state, which start() and Resume() read back.
  world().prefs().setInt(keys::AutoAim, Index);
}

// Flips auto-assist between autoA 1 and 0; another value changes nothing. autoA, AutoAssist, the
// picture and the stored key have to move together.
void GamePlayManger::AutoAssistCheck() {
  if (autoA == 1) {
    world().prefs().setInt(keys::AutoAssist, 0);
    hud::setPicture(AutoAssitsBTn, AutoAssistOFF);
    AutoAssist = false;
    // Only switching off calls RemoveEnemies(), as Resume() does for a stored 0. The aim manager
    // may not exist, hence the check.
    if (AimManager1::Aimmanager) AimManager1::Aimmanager->RemoveEnemies();
    autoA = 0;
  } else if (autoA == 0) {
    world().prefs().setInt(keys::AutoAssist, 1);
    hud::setPicture(AutoAssitsBTn, AutoAssistON);
    AutoAssist = true;
    autoA = 1;
  }
}

// Writes the texts only. CalculateKills() later rewrites TotalKills from killedEnemies, so that
// counter has to be set separately to the same number. LevelCompleteData() reads the AllTotalKills
// text back for the result screen.
void GamePlayManger::ShowEnimiesHudNumberatStart(int32_t ToBeKilled, int32_t TotalKilled) {
  hud::setText(TotalKills, std::to_string(ToBeKilled));
  hud::setText(AllTotalKills, std::to_string(TotalKilled));
}

void GamePlayManger::settingUpGunsButtonSize(ft::GameObject* button) {
  // Sets an absolute scale, so calling it again on the same button doesn't shrink it further.
  if (button) button->transform().setLocalScale(glm::vec3(0.7f));
}

}  // namespace game
