// The level's end: kill and head-hit counting, the two result screens, the reward, the
// analytics event, the progress advance and the companions' return.

#include <fmt/format.h>

#include "ads/ads_controller.h"
#include "level/game_play_manger.h"
#include "level/hud_widgets.h"
#include "level/spawner_script.h"
#include "platform/engine/core/world.h"
#include "platform/fpskit/weapon_behavior.h"
#include "platform/services/analytics.h"
#include "platform/services/rate_popup.h"
#include "state/pref_keys.h"
#include "state/progress.h"
#include "state/stored_values.h"
#include "weapons/player_weapons.h"

namespace game {

namespace {
// Kills and head hits pay 150 coins each: 10 kills with 4 head hits give 14 * 150 = 2100. The sum
// is done in 64 bits so that it can't overflow before saturatingAdd() brings it back to 32.
int32_t rewardFor(int32_t kills, int32_t headShots) {
  const int64_t coins = (static_cast<int64_t>(kills) + headShots) * 150;
  return saturatingAdd(0, coins);
}
}  // namespace

// Moves two counters in opposite directions: PlayerKilledEnemies goes up and feeds the reward,
// killedEnemies goes down and is the number the HUD shows. It doesn't end the level.
void GamePlayManger::CalculateKills() {
  PlayerKilledEnemies += 1;
  world().log().info(std::to_string(PlayerKilledEnemies));
  world().log().info("One More Killed");
  killedEnemies -= 1;
  hud::setText(TotalKills, std::to_string(killedEnemies));
}

void GamePlayManger::PlayKillsound() { hud::play(KillShotSound); }

// Does the counting as well as the sound: TotalheadShot feeds the reward, so leaving this call out
// would cost the player coins.
void GamePlayManger::PlayHeadShotSound() {
  hud::setActive(headShotImage, true);
  hud::playOn(headShotSound.get());
  TotalheadShot += 1;
}

void GamePlayManger::RepawnCompanion() {
  // Companions return only while the level is undecided and a spawner exists.
  if (!GO && !GC && SpawnerScript::sp) SpawnerScript::sp->SpawnCompanion();
}

// One level pays once: a death or a time-out during the slow-motion finish, or the finish
// ending after the player has already lost, finds the level ended and does nothing.
void GamePlayManger::GameOverPopup() {
  if (GO || GC) return;
  // Set before anything is paid, so a second call from either popup stops at the check above.
  GO = true;
  hud::setActive(GameSounds, false);
  useTime = false;
  RemoveHaveWeaponsCollectedGuns();
  hud::setActive(GameOverScreen, true);
  LevelFailData();
  if (auto* ads = AdsController::Instance(world())) ads->HideBanner();
}

ft::Routine GamePlayManger::ShowGameCompletePanel() {
  // The manager can be destroyed during a wait, for example when the scene is left. The handle is
  // tested after each one, before `this` is touched again.
  ft::Handle<GamePlayManger> self(this);
  world().time().timeScale = 0.1f;
  co_await ft::waitSeconds(2.0f);
  if (!self) co_return;
  world().time().timeScale = 0.5f;
  co_await ft::waitSeconds(1.0f);
  if (!self) co_return;
  // Speed returns to normal before the popup, so the result screen doesn't run in slow motion.
  world().time().timeScale = 1.0f;
  co_await ft::waitSeconds(0.5f);
  if (!self) co_return;
  GameCompletePopup();
}

void GamePlayManger::GameCompletePopup() {
  if (GO || GC) return;
  GC = true;
  hud::setActive(GameSounds, false);
  useTime = false;
  RemoveHaveWeaponsCollectedGuns();
  hud::setActive(GameCompleScreen, true);
  LevelCompleteData();
  // Called by name a second later, so the name here must stay in step with the method's.
  invoke("showrateUs", 1.0f);
  if (auto* ads = AdsController::Instance(world())) ads->HideBanner();
}

void GamePlayManger::sendLevelEvent(const char* suffix) {
  auto& prefs = world().prefs();
  const bool normal = prefs.getInt(keys::CurrentGame) == keys::kNormal;
  // Widened to 64 bits before adding 1, so a stored map or level at the 32-bit limit can't
  // overflow. A normal game won on map 0 at index 4 gives "M1E1L5C".
  const std::string event = fmt::format("{}{}L{}{}", normal ? "M1E" : "M2E",
                                        static_cast<int64_t>(prefs.getInt(keys::CurrentMap)) + 1,
                                        static_cast<int64_t>(currentLevel) + 1, suffix);
  world().service<ft::Analytics>().customEvent(event);
  world().log().info(event);
}

// Pays for a lost level too, at the same rate as a win. Unlike LevelCompleteData(), it keeps the
// amount in the `reward` field.
void GamePlayManger::LevelFailData() {
  auto& prefs = world().prefs();
  reward = rewardFor(PlayerKilledEnemies, TotalheadShot);
  world().log().info("Your Reward for this level is = " + std::to_string(reward));
  // The full amount is stored before the count-up starts, so leaving during the animation loses no
  // coins.
  addToStored(prefs, keys::HighScore, reward);
  startRoutine(SetTime(ORewardText, 0.0f, static_cast<float>(reward), 3.0f));
  hud::setText(OTotalEnimesKilled, std::to_string(PlayerKilledEnemies));
  hud::setText(OHeadShots, std::to_string(TotalheadShot));
  // Time played is the total less what is left: 180 and 45 give 135 seconds.
  const float played = TotalGameTime - CurrentLevelTime;
  world().log().info(fmt::format("{}", played));
  hud::setText(OGameTime, FormatTime(played));
  hud::setText(OGameType,
               prefs.getInt(keys::CurrentGame) != keys::kNormal ? "TeamDeathMatch" : "Normal");
  // FailbyTime has to be set before GameOverPopup() is called, or a time-out is reported as "FH".
  sendLevelEvent(FailbyTime ? "FT" : "FH");
  if (auto* ads = AdsController::Instance(world())) ads->ShowInterstitial();
}

void GamePlayManger::LevelCompleteData() {
  auto& prefs = world().prefs();
  const int32_t coins = rewardFor(PlayerKilledEnemies, TotalheadShot);
  world().log().info("Your Reward for this level is = " + std::to_string(coins));
  addToStored(prefs, keys::HighScore, coins);
  startRoutine(SetTime(RewardText, 0.0f, static_cast<float>(coins), 3.0f));
  // Copies the HUD's total text, whereas the reward uses PlayerKilledEnemies, so the two can
  // differ.
  hud::setText(TotalEnimesKilled, hud::textOf(AllTotalKills));
  hud::setText(HeadShots, std::to_string(TotalheadShot));
  const float played = TotalGameTime - CurrentLevelTime;
  world().log().info(fmt::format("{}", played));
  hud::setText(GameTime, FormatTime(played));
  hud::setText(GameType,
               prefs.getInt(keys::CurrentGame) != keys::kNormal ? "TeamDeathMatch" : "Normal");
  // Sent before the progress advances, so the event describes the level just won.
  sendLevelEvent("C");
  LevelsIncrement();
}

// Only the two known game types advance; with another stored value the progress stays put, but the
// interstitial is still requested.
void GamePlayManger::LevelsIncrement() {
  auto& prefs = world().prefs();
  const int gameType = prefs.getInt(keys::CurrentGame);
  if (gameType == keys::kNormal || gameType == keys::kTeamDeathMatch)
    if (auto next = advanceProgress(prefs, gameType)) world().log().info(std::to_string(*next));
  if (auto* ads = AdsController::Instance(world())) ads->ShowInterstitial();
}

void GamePlayManger::showrateUs() {
  // Asks after every other level: index 0 (shown as level 1) prompts, index 1 doesn't.
  if (currentLevel % 2 != 0) return;
  world().service<ft::RatePopup>().showPopup();
}

// Takes back the guns listed in CollectedGuns by clearing haveWeapon. The list itself isn't
// emptied, so a repeated call just clears the same flags again; slots without a weapon behavior
// are skipped.
void GamePlayManger::RemoveHaveWeaponsCollectedGuns() {
  PlayerWeapons* pw = PlayerWeapons::PW.get();
  if (!pw) return;
  for (int32_t slot : CollectedGuns)
    if (auto* weapon = pw->behaviorInSlot(slot)) weapon->haveWeapon = false;
}

}  // namespace game
