/*
 * Turns the stored game type, map and unlock progress into a level grid, and a tap on it into a
 * scene load. The preferences are the shared state: CurrentGame and CurrentMap pick the
 * highest-unlocked key, and unlockLevels holds its working copy. Choosing a type runs on into
 * MapSelection, which redraws the grid through refreshGrid. PlayGameBtn and CurrentLevel store the
 * level to play, set LoadLevelName and start the loading bar, whose routine loads that scene at
 * its end. A new type or map must be stored before refreshGrid runs, since it reads both back.
 */
#include "menus/level_selection.h"

#include <algorithm>

#include "ads/ads_controller.h"
#include "platform/engine/core/world.h"
#include "platform/engine/device/device_service.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "state/pref_keys.h"
#include "state/progress.h"
#include "state/stored_values.h"

namespace game {

ft::RunInstance<LevelSelection> LevelSelection::instane;

namespace {

// Indexed by the stored map in refreshGrid, so it needs an entry for each map that
// highestUnlockedKey gives a key for.
const char* const kModeLines[] = {"Mode1", "Mode2", "Mode3"};

// The map's scene by map index; empty outside 0..2.
std::string mapScene(int map) {
  // Map indices start at 0 but scene names at 1: map 0 gives "Map1".
  return map >= 0 && map < keys::kMaps ? "Map" + std::to_string(map + 1) : std::string();
}

bool isGameType(int type) { return type == keys::kNormal || type == keys::kTeamDeathMatch; }

// Gives null for an unset handle, which setActiveIfSet accepts, so the two can be chained without
// checks in between.
ft::GameObject* childOf(const ft::Handle<ft::GameObject>& o, size_t i) {
  return o ? o->child(i) : nullptr;
}

void setActiveIfSet(ft::GameObject* o, bool on) {
  if (o) o->setActive(on);
}

// A level grid, its buttons and the game-type and map buttons in the shape the
// screen reads them; anything else would stop the screen on its first refresh.
std::string checkScreen(LevelSelection& s) {
  if (!s.Levels) return "Levels (the level grid) is not set";
  if (s.Levels->childCount() == 0)
    return "the level grid '" + s.Levels->name() + "' has no buttons";
  for (ft::GameObject* b : s.Levels->children()) {
    std::string at = "level button '" + b->name() + "'";
    if (!b->getComponent<ft::Button>() || !b->getComponent<ft::Image>())
      return at + " needs a Button and an Image";
    if (b->childCount() < 2) return at + " needs child 0 (its label) and child 1 (its marker)";
    if (!b->child(0)->getComponent<ft::Text>()) return at + ": child 0 has no Text";
  }
  // A game type's highlight is the Image on its button's parent, while a map's is its own child 1.
  // Empty lists pass both checks.
  for (size_t i = 0; i < s.GameTypeModes.size(); ++i) {
    auto& m = s.GameTypeModes[i];
    if (!m || !m->parent() || !m->parent()->getComponent<ft::Image>())
      return "GameTypeModes[" + std::to_string(i) +
             "] needs a parent with an Image (its highlight)";
  }
  for (size_t i = 0; i < s.Maps.size(); ++i)
    if (!childOf(s.Maps[i], 1))
      return "Maps[" + std::to_string(i) + "] needs child 1 (its highlight)";
  return {};
}

const auto levelSelectionReflection =
    ft::reflect<LevelSelection>("LevelSelection")
        .instance(&LevelSelection::instane)
        .field("unlockedLevelBtn_Normal", &LevelSelection::unlockedLevelBtn_Normal)
        .field("unlockedLevelBtn_TeamMode", &LevelSelection::unlockedLevelBtn_TeamMode)
        .field("unlockedLevelBtn_Normal_Default", &LevelSelection::unlockedLevelBtn_Normal_Default)
        .field("GameTypeModes", &LevelSelection::GameTypeModes)
        .field("Maps", &LevelSelection::Maps)
        .field("Levels", &LevelSelection::Levels)
        .field("unlockLevels", &LevelSelection::unlockLevels)
        .field("CashAmount", &LevelSelection::CashAmount)
        .field("medkits", &LevelSelection::medkits)
        .field("LoadingFill", &LevelSelection::LoadingFill)
        .field("LoadLevelName", &LevelSelection::LoadLevelName)
        .field("Loading", &LevelSelection::Loading)
        .op("GameTypeSelection", &LevelSelection::GameTypeSelection)
        .op("MapSelection", &LevelSelection::MapSelection)
        .op("CurrentLevel", &LevelSelection::CurrentLevel)
        .op("PlayGameBtn", &LevelSelection::PlayGameBtn)
        .op("LoadLevel", &LevelSelection::LoadLevel)
        .op("LevelSelectionGameData", &LevelSelection::LevelSelectionGameData)
        .op("FakeLoading", &LevelSelection::FakeLoading)
        .op("LoadYourAsyncScene", &LevelSelection::LoadYourAsyncScene)
        .op("GiveVideoAddCoins", &LevelSelection::GiveVideoAddCoins)
        .validate(checkScreen);

}  // namespace

void LevelSelection::start() {
  LevelSelectionGameData();
  instane = this;
  game::seedFirstRun(world().prefs());
  if (auto* ads = AdsController::Instance(world())) ads->HideBanner();
}

// Both displays are read from the preferences every frame, so a balance changed by other code
// shows up without a notification.
void LevelSelection::update() {
  auto& prefs = world().prefs();
  if (CashAmount) CashAmount->text = std::to_string(prefs.getInt(keys::HighScore));
  if (medkits) medkits->text = std::to_string(prefs.getInt(keys::Medkits));
}

int LevelSelection::entryIndex(int index, size_t count, const char* what) {
  if (index >= 0 && static_cast<size_t>(index) < count) return index;
  // Leaves before the message is built: count - 1 on an unsigned 0 would wrap to a huge upper
  // bound.
  if (count == 0) return -1;
  world().log().error(std::string(what) + " index " + std::to_string(index) + " is outside 0.." +
                      std::to_string(count - 1) + "; none is highlighted");
  return -1;
}

void LevelSelection::setTypeHighlight(int gameType, bool on) {
  int i = entryIndex(gameType, GameTypeModes.size(), "game type");
  if (i < 0 || !GameTypeModes[i]) return;
  if (ft::GameObject* parent = GameTypeModes[i]->parent())
    if (auto* highlight = parent->getComponent<ft::Image>()) highlight->setEnabled(on);
}

void LevelSelection::LevelSelectionGameData() {
  GameTypeSelection(world().prefs().getInt(keys::CurrentGame));
  setTypeHighlight(world().prefs().getInt(keys::CurrentGame), true);
}

void LevelSelection::GameTypeSelection(int GameType) {
  auto& prefs = world().prefs();
  prefs.setInt(keys::CurrentGame, GameType);
  // Both types go dark before the stored one is lit, so the previous highlight can't stay on
  // beside the new one.
  setTypeHighlight(1, false);
  setTypeHighlight(0, false);
  setTypeHighlight(prefs.getInt(keys::CurrentGame), true);
  // The map is unchanged, but unlock progress is kept per type and map, so the grid has to be read
  // again for the new type.
  MapSelection(prefs.getInt(keys::CurrentMap));
}

void LevelSelection::MapSelection(int Map) {
  auto& prefs = world().prefs();
  prefs.setInt(keys::CurrentMap, Map);
  // Must come before the write below: it loads unlockLevels for this type and map. Writing first
  // would put the previous selection's progress under the new key.
  refreshGrid(Map, false);
  // Stores the value as refreshGrid clamped it: a stored 12 over a grid of 10 buttons is written
  // back as 9. Without a key for this type and map nothing is written.
  if (auto key =
          keys::highestUnlockedKey(prefs.getInt(keys::CurrentGame), prefs.getInt(keys::CurrentMap)))
    prefs.setInt(*key, unlockLevels);
}

void LevelSelection::refreshGrid(int map, bool logTeamMode) {
  auto& prefs = world().prefs();
  auto& log = world().log();
  const int type = prefs.getInt(keys::CurrentGame);

  if (Levels) Levels->setActive(true);
  const std::vector<ft::GameObject*> buttons =
      Levels ? Levels->children() : std::vector<ft::GameObject*>{};

  // Widened before adding 1 so that the largest int can't overflow. Map 0 and a button named "3"
  // give the label "1-3".
  const std::string mapLabel = std::to_string(static_cast<int64_t>(map) + 1) + "-";
  for (ft::GameObject* b : buttons)
    if (ft::GameObject* label = b->child(0))
      if (auto* text = label->getComponent<ft::Text>()) text->text = mapLabel + b->name();

  for (auto& m : Maps) setActiveIfSet(childOf(m, 1), false);
  if (int i = entryIndex(map, Maps.size(), "map"); i >= 0)
    setActiveIfSet(childOf(Maps[i], 1), true);

  // Equals `map` for both callers: MapSelection stores its argument first, and PlayGameBtn passes
  // the stored value.
  const int storedMap = prefs.getInt(keys::CurrentMap);
  // When type and map have no key, unlockLevels keeps its earlier value and the grid is drawn from
  // that.
  if (auto key = keys::highestUnlockedKey(type, storedMap)) {
    if (type == keys::kNormal || logTeamMode) log.info(kModeLines[storedMap]);
    int stored = prefs.getInt(*key);
    if (stored < 0) {
      log.error(*key + " holds " + std::to_string(stored) + "; using 0");
      stored = 0;
    }
    unlockLevels = stored;
  }

  const int n = static_cast<int>(buttons.size());
  log.info(std::to_string(n));
  // unlockLevels is an index, so its upper limit is n - 1. With no buttons it becomes -1, which
  // skips the unlocking loop and the marker below.
  if (unlockLevels >= n) unlockLevels = n - 1;
  log.info(std::to_string(unlockLevels));

  // Locks every button first, because the previous type or map may have had more levels open than
  // this one.
  for (ft::GameObject* b : buttons) {
    if (auto* button = b->getComponent<ft::Button>()) button->interactable = false;
    if (auto* image = b->getComponent<ft::Image>()) image->sprite = unlockedLevelBtn_Normal_Default;
    setActiveIfSet(b->child(1), false);
  }
  // The bound is inclusive: unlockLevels 2 opens buttons 0, 1 and 2, and the marker then goes on
  // button 2 alone.
  for (int i = 0; i <= unlockLevels && i < n; ++i) {
    ft::GameObject* b = buttons[i];
    if (auto* button = b->getComponent<ft::Button>()) button->interactable = true;
    if (auto* image = b->getComponent<ft::Image>()) {
      if (type == keys::kNormal) image->sprite = unlockedLevelBtn_Normal;
      if (type == keys::kTeamDeathMatch) image->sprite = unlockedLevelBtn_TeamMode;
    }
    log.info(std::to_string(i));
  }
  if (unlockLevels >= 0 && unlockLevels < n) setActiveIfSet(buttons[unlockLevels]->child(1), true);
  log.info(std::to_string(unlockLevels));
}

// Plays the highest unlocked level of the stored type and map. The refresh reloads unlockLevels
// from the preferences, and that index is then stored as the level to play.
void LevelSelection::PlayGameBtn() {
  auto& prefs = world().prefs();
  const int map = prefs.getInt(keys::CurrentMap);
  refreshGrid(map, true);
  const int type = prefs.getInt(keys::CurrentGame);
  if (isGameType(type)) {
    world().log().info(type == keys::kNormal ? "Load LEvel Normal" : "Load LEvel TDM");
    if (auto key = keys::levelToPlayKey(type, map)) {
      prefs.setInt(*key, unlockLevels);
      // Set before FakeLoading, whose routine reads the name only once the bar is full.
      LoadLevelName = mapScene(map);
      FakeLoading();
    } else {
      world().log().error("CurrentMap " + std::to_string(map) + " selects no map; nothing loads");
    }
  }
  if (auto* ads = AdsController::Instance(world())) ads->ShowInterstitial();
}

// Plays the tapped level instead of the highest one. Locked levels are held back by refreshGrid
// making their buttons non-interactable, not by a test here.
void LevelSelection::CurrentLevel(int Level) {
  auto& prefs = world().prefs();
  const int type = prefs.getInt(keys::CurrentGame);
  const int map = prefs.getInt(keys::CurrentMap);
  if (auto key = keys::levelToPlayKey(type, map)) {
    if (Levels) {
      // Clears the marker refreshGrid put on the highest unlocked level, so that only the tapped
      // one carries it.
      for (ft::GameObject* b : Levels->children()) setActiveIfSet(b->child(1), false);
      if (Level >= 0)
        setActiveIfSet(childOf(ft::Handle<ft::GameObject>(Levels->child(Level)), 1), true);
    }
    prefs.setInt(*key, Level);
    LoadLevelName = mapScene(map);
    FakeLoading();
  } else if (isGameType(type)) {
    world().log().error("CurrentMap " + std::to_string(map) + " selects no map; nothing loads");
  }
  if (auto* ads = AdsController::Instance(world())) ads->ShowInterstitial();
}

// Returns while the bar is still filling, since the routine advances one frame at a time. Being
// offline shows the notice in place of the native banner but doesn't stop the load.
void LevelSelection::FakeLoading() {
  setActiveIfSet(Loading.get(), true);
  startRoutine(LoadYourAsyncScene());
  if (!networkReachable())
    setActiveIfSet(childOf(Loading, 0), true);
  else if (auto* ads = AdsController::Instance(world()))
    ads->ShowBannerNative();
}

// With no LoadingFill the loop is skipped and the scene loads at once. The exact comparison with 1
// can end the loop because std::min returns exactly 1.0f at the cap. At 60 frames a second,
// filling from 0 takes about 3.4 seconds.
ft::Routine LevelSelection::LoadYourAsyncScene() {
  // Advances per frame, not per second; float sums of the step reach 1 only
  // through the cap, on the 201st addition.
  while (LoadingFill && LoadingFill->fillAmount() != 1.0f) {
    LoadingFill->setFillAmount(std::min(LoadingFill->fillAmount() + kLoadingStep, 1.0f));
    co_await ft::nextFrame();
  }
  world().loadScene(LoadLevelName);
  if (networkReachable())
    if (auto* ads = AdsController::Instance(world())) ads->HideBannerNative();
}

// HighScore serves as the coin balance here: 1200 becomes 1700. The text is set from the returned
// balance, without waiting for the next update.
void LevelSelection::GiveVideoAddCoins() {
  int32_t balance = addToStored(world().prefs(), keys::HighScore, kVideoReward);
  if (CashAmount) CashAmount->text = std::to_string(balance);
}

void LevelSelection::LoadLevel() { world().loadScene("GamePlay"); }

// Tells whether the device reports a connection of some kind, not whether a server answers.
bool LevelSelection::networkReachable() {
  return world().service<ft::DeviceService>().reachability() !=
         ft::NetworkReachability::NotReachable;
}

}  // namespace game
