#pragma once
// The level manager of the "GamePlay" scene: places the player in the stored level, keeps the
// HUD, counts kills and head hits, runs the timer, pays the reward at either end, and carries
// the pause and navigation buttons. Created with the scene; the kits reach it through hooks.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/reflect/assets.h"

namespace ft {
class AudioSource;
class DamageIndicator;
class Image;
class Minimap;
class PlayerController;
class Text;
}  // namespace ft

namespace game {

class GamePlayManger : public ft::Component {
 public:
  static ft::RunInstance<GamePlayManger> GP;

  bool DeveloperMode = false;
  bool Map1 = false;
  bool Map2 = false;
  bool Map3 = false;
  int32_t currentLevel = 0;
  ft::Handle<ft::Minimap> MiniMap;
  ft::Handle<ft::DamageIndicator> HudIndicator;
  ft::Handle<ft::GameObject> GameSounds;
  ft::Handle<ft::AudioSource> KillCounterSound;
  ft::Handle<ft::AudioSource> KillShotSound;
  ft::Handle<ft::GameObject> headShotSound;
  int32_t TotalheadShot = 0;
  ft::Handle<ft::GameObject> headShotImage;
  ft::Handle<ft::GameObject> levels;
  ft::TemplateRef PlayerAm;
  ft::Handle<ft::GameObject> CurrentLevelObj;
  ft::Handle<ft::GameObject> CurrentPlayer;
  ft::Handle<ft::Image> CurrentGunImage;
  ft::Handle<ft::Text> CG_Name;
  std::vector<ft::Sprite> AllGunsImage;
  ft::TemplateRef GunButtonTemplate;  // a gun button of the in-level gun panel
  ft::Handle<ft::GameObject> panelToAttachunlockGunsButtons;
  ft::Handle<ft::GameObject> GunSelectionPanel;
  ft::Handle<ft::GameObject> ammoUiObj;
  ft::Handle<ft::GameObject> ammoUiObjShadow;
  ft::Handle<ft::AudioSource> HenKillSound;
  ft::Handle<ft::GameObject> Map1Levels;
  ft::Handle<ft::GameObject> Map2Levels;
  ft::Handle<ft::GameObject> Map3Levels;
  ft::Handle<ft::GameObject> AutoAimBtn;
  ft::Sprite AutoAimON;
  ft::Handle<ft::GameObject> AutoAssitsBTn;
  ft::Sprite AutoAimOFF;
  ft::Sprite AutoAssistON;
  ft::Sprite AutoAssistOFF;
  ft::Handle<ft::Text> LevelsHudDisplayText;
  ft::Handle<ft::Text> OGameType;
  ft::Handle<ft::Text> OTotalEnimesKilled;
  ft::Handle<ft::Text> OHeadShots;
  ft::Handle<ft::Text> OGameTime;
  ft::Handle<ft::Text> ORewardText;
  float TotalGameTime = 0.0f;
  ft::Handle<ft::Text> GameType;
  ft::Handle<ft::Text> TotalEnimesKilled;
  ft::Handle<ft::Text> HeadShots;
  ft::Handle<ft::Text> GameTime;
  ft::Handle<ft::Text> RewardText;
  float milTime = 0.0f;
  ft::Handle<ft::Text> medkitLeft;
  int32_t AvlMedkits = 0;
  ft::Handle<ft::GameObject> useGrenadeBtn;
  ft::Handle<ft::Text> granadesLeftText;
  ft::Handle<ft::Image> healthbar;
  ft::Handle<ft::Text> TotalKills;
  ft::Handle<ft::Text> AllTotalKills;
  int32_t killedEnemies = 0;
  int32_t PlayerKilledEnemies = 0;
  ft::Handle<ft::Image> Reloading;
  ft::Handle<ft::GameObject> GameCompleScreen;
  ft::Handle<ft::GameObject> GameOverScreen;
  ft::Handle<ft::GameObject> GamePauseScreen;
  bool useTime = false;
  ft::Handle<ft::Text> LevelTimerText;
  float CurrentLevelTime = 0.0f;
  bool Reload = false;
  bool AutoAssist = false;
  std::vector<int32_t> CollectedGuns;
  bool FailbyTime = false;
  int32_t Index = 0;
  bool GO = false;
  bool GC = false;
  int32_t autoA = 0;
  int32_t reward = 0;

  // Level start and HUD.
  void SelectLevel();
  void AutoFire();
  void AutoAssistCheck();
  void ShowEnimiesHudNumberatStart(int32_t ToBeKilled, int32_t TotalKilled);
  void HealthCalculator();
  void settingUpGunsButtonSize(ft::GameObject* button);

  // Level outcome.
  void CalculateKills();
  void PlayKillsound();
  void PlayHeadShotSound();
  void RepawnCompanion();
  void GameOverPopup();
  ft::Routine ShowGameCompletePanel();
  void GameCompletePopup();
  void LevelFailData();
  void LevelCompleteData();
  void LevelsIncrement();
  void showrateUs();
  void RemoveHaveWeaponsCollectedGuns();

  // Timer and count-up.
  std::string FormatTime(float time);
  ft::Routine SetTime(ft::Handle<ft::Text> Count, float startValue, float endValue, float moveTime);

  // Medkits and grenades.
  void medkitUpdate();
  void medkitButton();
  void GradeValueUpdates();
  void GradeDisplayValues();
  void GrenadeRefresh();

  // Pause and navigation.
  void GamePausePanel();
  void Resume();
  void Restart();
  void Home();
  void Next();
  void LevelSelection();

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  void levelTimer();
  ft::PlayerController* playerController() const;
  // Sends and logs the level's analytics event with `suffix` ("C", "FT", "FH").
  void sendLevelEvent(const char* suffix);
};

}  // namespace game
