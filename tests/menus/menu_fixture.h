/*
 * Builds JSON scenes, wraps them in a `Content`, and drives a `World` over that content in fixed
 * steps of one sixtieth of a second. `levelSelectionObjects` makes the hub's object list,
 * `menuContent` registers it with the other scenes and the settings, and `Hub` owns the resulting
 * world. A test writes any stored preferences first, then calls `open`, because components read
 * them when the scene starts. After that it advances time with `frames` or `seconds` and looks
 * objects up by name.
 */
#pragma once
// A small menu hub built in memory: the level-selection screen with a grid of N buttons,
// its game-type and map buttons, texts and loading panel; the ad controller's template and
// settings; empty map and level scenes to load. Shared by the menu and advert tests.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/device/device_service.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/video_ad_sdk.h"

namespace menutest {

using nlohmann::json;

inline constexpr float kDt = 1.0f / 60.0f;

// The label is a child object with its own text component, and the marker child starts inactive,
// so a test can tell whether the hub switched it on.
inline json levelButton(const std::string& name) {
  return {{"name", name},
          {"components", json::array({{{"type", "Button"}}, {{"type", "Image"}}})},
          {"children",
           json::array({{{"name", "Label"}, {"components", json::array({{{"type", "Text"}}})}},
                        {{"name", "Marker"}, {"active", false}}})}};
}

// The `LevelSelection` component refers to the other objects by slash-separated paths from a root
// object, such as `Types/NormalFrame/Normal`. Renaming or moving an object here therefore means
// changing its path in the component as well.
inline json levelSelectionObjects(int buttons) {
  json grid = json::array();
  // Names count from one while the index counts from zero: with `buttons` = 3 the grid holds "1",
  // "2" and "3". Zero buttons gives an empty grid.
  for (int i = 0; i < buttons; ++i) grid.push_back(levelButton(std::to_string(i + 1)));
  json maps = json::array();
  for (int m = 0; m < 3; ++m)
    maps.push_back({{"name", "Map" + std::to_string(m + 1)},
                    {"children", json::array({{{"name", "Label"}},
                                              {{"name", "Highlight"}, {"active", false}}})}});
  return json::array({
      {{"name", "Screen"},
       {"components",
        json::array({{{"type", "LevelSelection"},
                      {"unlockedLevelBtn_Normal", "open_normal"},
                      {"unlockedLevelBtn_TeamMode", "open_team"},
                      {"unlockedLevelBtn_Normal_Default", "locked"},
                      {"GameTypeModes", {"Types/NormalFrame/Normal", "Types/TeamFrame/Team"}},
                      {"Maps", {"Maps/Map1", "Maps/Map2", "Maps/Map3"}},
                      {"Levels", "Levels"},
                      {"CashAmount", "Coins"},
                      {"medkits", "Medkits"},
                      {"LoadingFill", "Loading/Bar"},
                      {"Loading", "Loading"}}})}},
      {{"name", "Types"},
       {"children", json::array({{{"name", "NormalFrame"},
                                  {"components", json::array({{{"type", "Image"}}})},
                                  {"children", json::array({{{"name", "Normal"}}})}},
                                 {{"name", "TeamFrame"},
                                  {"components", json::array({{{"type", "Image"}}})},
                                  {"children", json::array({{{"name", "Team"}}})}}})}},
      {{"name", "Maps"}, {"children", maps}},
      {{"name", "Levels"}, {"active", false}, {"children", grid}},
      {{"name", "Coins"}, {"components", json::array({{{"type", "Text"}}})}},
      {{"name", "Medkits"}, {"components", json::array({{{"type", "Text"}}})}},
      {{"name", "Loading"},
       {"active", false},
       {"children",
        json::array({{{"name", "Offline"}, {"active", false}},
                     {{"name", "Bar"},
                      {"components", json::array({{{"type", "Image"}, {"fillAmount", 0.0}}})}}})}},
  });
}

inline json adSettings() {
  return {{"adBannerUnitId", "ca-app-pub-0000000000000000/0000000001"},
          {"adInterstitialUnitId", "ca-app-pub-0000000000000000/0000000002"},
          {"adRewardedVideoUnitId", "ca-app-pub-0000000000000000/0000000003"},
          {"videoAdsGameId", "1234567"},
          {"developerStorePage", "https://example.com/developer"}};
}

// The hub "LevelSelection" holds `hub`; "Other" is a plain scene.
inline std::shared_ptr<ft::Content> menuContent(json hub, json other = json::array()) {
  auto c = std::make_shared<ft::Content>();
  for (const char* s :
       {"open_normal", "open_team", "locked", "on", "off", "assist_on", "assist_off"})
    c->addSprite(s);
  // The controller is registered as a template and is not placed in any scene here, so it exists
  // in a world only once something creates it from the template.
  c->addTemplate("AdsController", json::parse(R"({"name": "AdsController",
      "components": [{"type": "AdsController"}]})"));
  c->addScene("Splash", json::array());
  c->addScene("LevelSelection", std::move(hub));
  c->addScene("Other", std::move(other));
  // These scenes hold no objects; they exist so that a load by name or by build position has a
  // target.
  for (const char* s : {"Map1", "Map2", "Map3", "GamePlay"}) c->addScene(s, json::array());
  // The order fixes the build positions, counted from zero: Splash is 0, LevelSelection 1, Other
  // 2, the maps 3 to 5 and GamePlay 6. Inserting a scene shifts those after it.
  c->setBuildList({"Splash", "LevelSelection", "Other", "Map1", "Map2", "Map3", "GamePlay"});
  c->setSettings(adSettings());
  return c;
}

// A world on that content with the hub loaded and its start steps run.
struct Hub {
  // No scene is loaded here, which leaves room to set preferences or the time scale before `open`.
  explicit Hub(std::shared_ptr<ft::Content> content, uint64_t seed = 0)
      : world(ft::WorldOptions{std::move(content), nullptr, seed}) {}

  // The step after the load is part of opening: it lets the start steps run before the test looks
  // at anything.
  void open(std::string_view scene = "LevelSelection") {
    world.loadScene(scene);
    world.step(kDt);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
  // Runs whole steps until the summed time reaches `s`, so the last one can overshoot:
  // `seconds(0.04f)` takes three steps, about 0.05 seconds. Zero or a negative value takes none.
  void seconds(float s) {
    for (float t = 0; t < s; t += kDt) world.step(kDt);
  }
  // Compares plain names, not paths, and returns the first match. Inactive objects are found too.
  // Repeated names such as "Label" give whichever comes first in the world's list, and an unknown
  // name gives null, which callers must not dereference.
  ft::GameObject* object(std::string_view name) const {
    for (auto* o : world.allObjects())
      if (o->name() == name) return o;
    return nullptr;
  }
  // An empty string means that no scene is active.
  std::string active() const { return world.activeScene() ? world.activeScene()->name() : ""; }
  size_t ads(std::string_view kind) { return world.service<ft::AdSdk>().count(kind); }
  ft::Preferences& prefs() { return world.prefs(); }
  ft::DeviceService& device() { return world.service<ft::DeviceService>(); }

  ft::World world;
};

}  // namespace menutest
