#pragma once
// The level-selection screen of the menu hub: game type, map and level choice over the
// level grid, the loading bar that then loads the map's scene, the coin and medkit
// displays, and the first-run seeding. Runs from its start and frame steps, from button
// taps and from the ad controller's video payout (through `instane`).

#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/reflect/assets.h"

namespace ft {
class Image;
class Text;
}  // namespace ft

namespace game {

class LevelSelection : public ft::Component {
 public:
  static constexpr float kLoadingStep = 0.005f;
  static constexpr int kVideoReward = 500;

  // The most recently started screen; not cleared when its scene goes.
  static ft::RunInstance<LevelSelection> instane;

  ft::Sprite unlockedLevelBtn_Normal;
  ft::Sprite unlockedLevelBtn_TeamMode;
  ft::Sprite unlockedLevelBtn_Normal_Default;
  std::vector<ft::Handle<ft::GameObject>> GameTypeModes;  // index = game type
  std::vector<ft::Handle<ft::GameObject>> Maps;           // index = map
  ft::Handle<ft::GameObject> Levels;  // children: the level buttons, child index = level index
  int32_t unlockLevels = 0;
  ft::Handle<ft::Text> CashAmount;
  ft::Handle<ft::Text> medkits;
  ft::Handle<ft::Image> LoadingFill;
  std::string LoadLevelName;
  ft::Handle<ft::GameObject> Loading;  // child 0: the offline notice

  void GameTypeSelection(int GameType);
  void MapSelection(int Map);
  void CurrentLevel(int Level);
  void PlayGameBtn();
  void LoadLevel();

  void LevelSelectionGameData();
  void FakeLoading();
  ft::Routine LoadYourAsyncScene();
  void GiveVideoAddCoins();

 protected:
  void start() override;
  void update() override;

 private:
  // The common core of MapSelection and PlayGameBtn. `logTeamMode` says whether reading a
  // Team Death Match key logs its "Mode" line (only the play button does).
  void refreshGrid(int map, bool logTeamMode);
  void setTypeHighlight(int gameType, bool on);
  bool networkReachable();
  // A stored or passed index used to pick a highlight: out of range is logged and gives -1,
  // so no entry lights up for a type or map that has no button.
  int entryIndex(int index, size_t count, const char* what);
};

}  // namespace game
