/*
 * Builds a complete game world in memory from JSON and drives it for the level tests. The
 * constructor turns LevelOptions into templates and scenes and hands them to the world, but no
 * level runs until startLevel has loaded the map and the gameplay scene. After that, frames and
 * seconds advance the world in steps of 1/60 s, and the lookups read the manager, the spawner and
 * the widgets from its current state. The kill, hit and death helpers go through the same hook
 * services the kits use, so a test exercises the real route into the level code.
 */
#include "level/level_fixture.h"

#include <gtest/gtest.h>

#include "level/companion.h"
#include "level/game_play_manger.h"
#include "level/spawner_script.h"
#include "platform/engine/content/content.h"
#include "platform/engine/ui/text.h"
#include "platform/fpskit/game_hooks.h"
#include "platform/npcai/npc_game_hooks.h"
#include "platform/services/analytics.h"

namespace game::test {

namespace {
using nlohmann::json;

json levelTemplate(const LevelOptions& o) {
  // Paths inside the template start below its root, as in "Content/SpawnA", because many copies of
  // it exist in one scene. "Companion" and "Crate" are template names and must match those
  // registered in the constructor.
  json level = json::parse(R"({"name": "Level", "active": false, "children": [
    {"name": "Start", "position": [1, 0, -5]},
    {"name": "Content", "active": false,
     "components": [{"type": "SpawnerScript", "CompanionFriend": "Companion",
       "CompanionPosition": "Content/CompanionPoint", "CrateObj": "Crate",
       "WaveStartSounds": "Content/WaveSounds", "spawnPoints": ["Content/SpawnA", "Content/SpawnB"],
       "CrateSpawnPoints": ["Content/CratePoint"]}],
     "children": [
       {"name": "SpawnA", "position": [0, 0, 20]},
       {"name": "SpawnB", "position": [10, 0, 20]},
       {"name": "CratePoint", "position": [0, 10, 0]},
       {"name": "CompanionPoint", "position": [-3, 0, -5]},
       {"name": "WaveSounds", "children": [
         {"name": "Sound0", "components": [{"type": "AudioSource", "clip": "wave", "playOnAwake": false}]},
         {"name": "Sound1", "components": [{"type": "AudioSource", "clip": "wave", "playOnAwake": false}]}]}]}]})");
  // Reached by position: child 1 is Content and its component 0 is the spawner. Inserting a child
  // before Content, or a component before the spawner, would send the options to the wrong place.
  json& spawner = level["children"][1]["components"][0];
  spawner["GameTime"] = o.gameTime;
  spawner["totalEnimes"] = o.totalEnemies;
  spawner["waves"] = o.waves;
  return level;
}

json container(const std::string& name) {
  json levels = json::array();
  // The index starts at 0 and the names at 1, giving Level1 to Level25. The three containers
  // repeat these names, so a path has to begin with the container to be unambiguous.
  for (int i = 0; i < 25; ++i)
    levels.push_back({{"template", "Level"}, {"name", "Level" + std::to_string(i + 1)}});
  return {{"name", name}, {"active", false}, {"children", levels}};
}

json gamePlayScene(const LevelOptions& o) {
  // The manager's fields name widgets by their path from a root object, so renaming a widget below
  // means changing its path here too. The Over, Complete and map container roots that some paths
  // refer to are appended after the parse.
  json scene = json::parse(R"([
    {"name": "Manager", "components": [{"type": "GamePlayManger", "PlayerAm": "Player",
      "Map1Levels": "Map1Levels", "Map2Levels": "Map2Levels", "Map3Levels": "Map3Levels",
      "GameSounds": "GameSounds", "KillCounterSound": "Hud/CounterSound", "KillShotSound": "Hud/KillSound",
      "headShotSound": "Hud/HeadShotSound", "headShotImage": "Hud/HeadShotImage",
      "AutoAimBtn": "Hud/AutoAim", "AutoAssitsBTn": "Hud/AutoAssist",
      "AutoAimON": "aim_on", "AutoAimOFF": "aim_off", "AutoAssistON": "assist_on", "AutoAssistOFF": "assist_off",
      "LevelsHudDisplayText": "Hud/Level",
      "OGameType": "Over/GameType", "OTotalEnimesKilled": "Over/Kills", "OHeadShots": "Over/HeadShots",
      "OGameTime": "Over/Time", "ORewardText": "Over/Reward",
      "GameType": "Complete/GameType", "TotalEnimesKilled": "Complete/Kills", "HeadShots": "Complete/HeadShots",
      "GameTime": "Complete/Time", "RewardText": "Complete/Reward",
      "medkitLeft": "Hud/Medkits", "useGrenadeBtn": "Hud/UseGrenade", "granadesLeftText": "Hud/UseGrenade/Count",
      "healthbar": "Hud/Health", "TotalKills": "Hud/ToKill", "AllTotalKills": "Hud/AllKills",
      "Reloading": "Hud/Reloading", "GameCompleScreen": "Complete", "GameOverScreen": "Over",
      "GamePauseScreen": "Pause", "LevelTimerText": "Hud/Timer", "HenKillSound": "Hud/HenSound",
      "ammoUiObj": "Hud/Ammo", "ammoUiObjShadow": "Hud/AmmoShadow"}]},
    {"name": "GameSounds"},
    {"name": "Hud", "children": [
      {"name": "CounterSound", "components": [{"type": "AudioSource", "clip": "beep", "playOnAwake": false, "loop": true}]},
      {"name": "KillSound", "components": [{"type": "AudioSource", "clip": "beep", "playOnAwake": false}]},
      {"name": "HeadShotSound", "components": [{"type": "AudioSource", "clip": "beep", "playOnAwake": false}]},
      {"name": "HeadShotImage", "active": false},
      {"name": "AutoAim", "components": [{"type": "Image", "sprite": "aim_off"}]},
      {"name": "AutoAssist", "components": [{"type": "Image", "sprite": "assist_off"}]},
      {"name": "Level", "components": [{"type": "Text"}]},
      {"name": "Medkits", "components": [{"type": "Text"}]},
      {"name": "UseGrenade", "children": [{"name": "Count", "components": [{"type": "Text"}]}]},
      {"name": "Health", "components": [{"type": "Image"}]},
      {"name": "ToKill", "components": [{"type": "Text"}]},
      {"name": "AllKills", "components": [{"type": "Text"}]},
      {"name": "Reloading", "components": [{"type": "Image", "fillAmount": 0}]},
      {"name": "Timer", "components": [{"type": "Text"}]},
      {"name": "HenSound", "components": [{"type": "AudioSource", "clip": "beep", "playOnAwake": false}]},
      {"name": "Ammo", "components": [{"type": "Text"}]},
      {"name": "AmmoShadow", "components": [{"type": "Text"}]}]},
    {"name": "Pause", "active": false}])");
  // The manager has to stay the first object of the array, with GamePlayManger as its first
  // component. Overrides are written last and therefore win over useTime and the paths above; a
  // test can use them to replace a single field.
  json& manager = scene[0]["components"][0];
  manager["useTime"] = o.useTime;
  for (auto& [k, v] : o.managerOverrides.items()) manager[k] = v;
  // Both result screens get the same five text children, whose names are the last parts of the
  // manager's "Over/..." and "Complete/..." paths. They start inactive, like the pause screen.
  for (const char* name : {"Over", "Complete"}) {
    json screen = {{"name", name}, {"active", false}, {"children", json::array()}};
    for (const char* t : {"GameType", "Kills", "HeadShots", "Time", "Reward"})
      screen["children"].push_back(
          {{"name", t}, {"components", json::array({{{"type", "Text"}}})}});
    scene.push_back(screen);
  }
  for (const char* c : {"Map1Levels", "Map2Levels", "Map3Levels"}) scene.push_back(container(c));
  return scene;
}
}  // namespace

LevelFixture::LevelFixture(LevelOptions options) {
  auto content = std::make_shared<ft::Content>();
  // These names are what the scene's AutoAimON, AutoAimOFF, AutoAssistON and AutoAssistOFF fields
  // and its Image widgets refer to.
  for (const char* s : {"aim_on", "aim_off", "assist_on", "assist_off"}) content->addSprite(s);
  for (const char* a : {"beep", "wave"}) content->addAudioClip(a);
  content->addTemplate("Level", levelTemplate(options));
  // The controller sits on the child "FPS Player", not on the template's root.
  content->addTemplate("Player", json::parse(R"({"name": "Player", "children": [
      {"name": "FPS Player", "components": [{"type": "PlayerController"}]}]})"));
  // The tag is the only link to the tests: soldiers() counts it and killEnemy() picks its victim
  // by it. Companions carry no such tag and are found by their component instead.
  content->addTemplate("Soldier", json::parse(R"({"name": "Soldier", "tag": "Enemy"})"));
  content->addTemplate("Companion",
                       json::parse(R"({"name": "Friend", "components": [{"type": "companion"}]})"));
  content->addTemplate("Feathers", json::parse(R"({"name": "Feathers"})"));
  content->addTemplate("Crate", json::parse(R"({"name": "Crate", "tag": "Crate"})"));
  content->addScene("Hub", json::array());
  content->addScene("LevelSelection", json::array());
  content->addScene("Map1", json::array({{{"name", "Environment"}}}));
  content->addScene("GamePlay", gamePlayScene(options));
  content->setBuildList({"Hub", "LevelSelection", "Map1", "GamePlay"});
  ft::WorldOptions wo;
  wo.content = content;
  world_ = std::make_unique<ft::World>(std::move(wo));
}

LevelFixture::~LevelFixture() = default;

void LevelFixture::startLevel(int n) {
  world_->loadScene("Map1");
  // This step lets the map scene take over before the gameplay scene is requested. The additive
  // load then keeps Map1 in place, and n counts only the frames after that request.
  world_->step(1.0f / 60.0f);
  world_->loadScene("GamePlay", ft::LoadMode::Additive);
  frames(n);
}

void LevelFixture::frames(int n) { world_->stepFrames(n, 1.0f / 60.0f); }

void LevelFixture::seconds(float s) {
  // Unscaled time keeps moving when timeScale is 0, so the loop ends in a paused level too. The
  // small tolerance avoids an extra frame when the summed steps fall just short of the end through
  // rounding; 0.1 s takes six steps.
  const double end = world_->time().unscaledTime + s;
  while (world_->time().unscaledTime < end - 1e-9) world_->step(1.0f / 60.0f);
}

GamePlayManger& LevelFixture::gp() {
  // GP is empty once the level is unloaded, so fetch the manager again after a scene change
  // instead of keeping the reference.
  auto* g = GamePlayManger::GP.get();
  if (!g) throw std::runtime_error("no level manager");
  return *g;
}

SpawnerScript& LevelFixture::spawner() {
  auto* s = SpawnerScript::sp.get();
  if (!s) throw std::runtime_error("no wave spawner");
  return *s;
}

ft::GameObject* LevelFixture::object(const std::string& path) {
  // Only the first slash matters here: "Hud/UseGrenade/Count" looks for the root "Hud" and leaves
  // "UseGrenade/Count" to findChild. Without a slash, substr returns the whole path and the root
  // itself is the result. Objects already being destroyed are skipped, so a root on its way out
  // does not hide its replacement.
  const size_t slash = path.find('/');
  for (ft::GameObject* o : world_->allObjects())
    if (!o->parent() && !o->destroying() && o->name() == path.substr(0, slash))
      return slash == std::string::npos ? o : o->findChild(path.substr(slash + 1));
  return nullptr;
}

std::string LevelFixture::text(const std::string& path) {
  ft::GameObject* o = object(path);
  auto* t = o ? o->getComponent<ft::Text>() : nullptr;
  // A wrong path throws instead of returning an empty string, which a test could mistake for a
  // blank widget.
  if (!t) throw std::runtime_error("no text at " + path);
  return t->text;
}

int LevelFixture::soldiers() {
  return static_cast<int>(world_->findGameObjectsWithTag("Enemy").size());
}

int LevelFixture::companions() {
  return static_cast<int>(world_->findObjectsOfType<companion>().size());
}

void LevelFixture::killEnemy() {
  auto enemies = world_->findGameObjectsWithTag("Enemy");
  // A failed ASSERT leaves only this helper and the calling test carries on, but the failure is
  // still recorded.
  ASSERT_FALSE(enemies.empty());
  auto& hooks = world_->service<ft::NpcGameHooks>();
  ASSERT_FALSE(hooks.isCompanion(*enemies.front()));
  // The kill is counted while the soldier still exists, and the wave hears of the death only after
  // destroy has been called. The spawner is needed for that report, so a level without one throws
  // here.
  hooks.countKill();
  world_->destroy(*enemies.front());
  hooks.waveAgentDied(spawner());
  hooks.playKillSound();
}

void LevelFixture::killCompanion() {
  auto friends = world_->findObjectsOfType<companion>();
  ASSERT_FALSE(friends.empty());
  auto& hooks = world_->service<ft::NpcGameHooks>();
  ASSERT_TRUE(hooks.isCompanion(friends.front()->gameObject()));
  // A companion's death asks for a replacement and calls neither countKill nor waveAgentDied, so
  // it must not move the kill count or the wave.
  hooks.respawnCompanion();
  world_->destroy(friends.front()->gameObject());
  hooks.playKillSound();
}

void LevelFixture::headHit() { world_->service<ft::NpcGameHooks>().headHit(); }

void LevelFixture::playerDies() { world_->service<ft::FpsGameHooks>().playerDiedAfterFade(); }

std::vector<std::string> LevelFixture::events() {
  return world_->service<ft::Analytics>().events();
}

size_t LevelFixture::logCount(const std::string& line) { return world_->log().count(line); }

bool LevelFixture::loggedError(const std::string& containing) {
  // Matches any part of the text, but only in lines logged at error level.
  for (const auto& l : world_->log().lines())
    if (l.level == ft::Log::Level::Error && l.text.find(containing) != std::string::npos)
      return true;
  return false;
}

}  // namespace game::test
