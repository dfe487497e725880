// The settings screen: toggles brought in line with the store at start, the sound toggle
// that is not, the slider reaching a live look controller, and the more-games address.
#include "menus/settings.h"

#include <gtest/gtest.h>

#include "menus/menu_fixture.h"
#include "platform/engine/audio/audio_service.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/slider.h"
#include "platform/fpskit/look_controller.h"

namespace {

using namespace menutest;

// The toggles are plain buttons with an image, and the tests call the component's methods directly
// instead of tapping them. The slider is different: its change event is wired in the data to
// `SliderValue`, so setting its value exercises the real connection. `withLook` decides whether a
// look controller exists in the scene.
json settingsScreen(bool withLook) {
  auto toggle = [](const char* name) {
    return json{{"name", name},
                {"components", json::array({{{"type", "Button"}}, {{"type", "Image"}}})}};
  };
  json objects = json::array(
      {{{"name", "Settings"},
        {"components", json::array({{{"type", "Settings"},
                                     {"SensitivitySlider", "Slider"},
                                     {"AutoAimBtn", "AutoAim"},
                                     {"AutoAimON", "on"},
                                     {"AutoAimOFF", "off"},
                                     {"AutoAssitsBTn", "AutoAssist"},
                                     {"AutoAssistON", "assist_on"},
                                     {"AutoAssistOFF", "assist_off"},
                                     {"SOundBtn", "Sound"}}})}},
       {{"name", "Slider"},
        {"components",
         json::array({{{"type", "Slider"},
                       {"minValue", 0.5},
                       {"maxValue", 3.0},
                       {"onValueChanged", json::array({{{"object", "Settings"},
                                                        {"component", "Settings"},
                                                        {"call", "SliderValue"}}})}}})}},
       toggle("AutoAim"),
       toggle("AutoAssist"),
       toggle("Sound")});
  if (withLook)
    objects.push_back(
        {{"name", "Camera"}, {"components", json::array({{{"type", "LookController"}}})}});
  return objects;
}

struct SettingsTest : ::testing::Test {
  // The scene isn't opened here, so each test can first store the values that the screen reads at
  // start.
  SettingsTest() : hub(menuContent(json::array(), settingsScreen(true))) {}
  game::Settings& screen() { return *hub.world.findObjectOfType<game::Settings>(); }
  // Gives the name of the sprite now shown, which is how the tests tell an on picture from an off
  // one. The scene must be open and the button must have an image.
  std::string picture(const char* button) {
    return hub.object(button)->getComponent<ft::Image>()->sprite.name;
  }
  ft::LookController* look() { return hub.world.findObjectOfType<ft::LookController>(); }
  Hub hub;
};

TEST_F(SettingsTest, StoredAutoFireOpensOnAndOneTapTurnsItOff) {
  // Must come before `open`: the screen copies the stored value into `Index` and picks the picture
  // at start.
  hub.prefs().setInt("AutoAim", 1);
  hub.open("Other");
  EXPECT_EQ(screen().Index, 1);
  EXPECT_EQ(picture("AutoAim"), "on");
  screen().AutoFire();
  EXPECT_EQ(screen().Index, 0);
  EXPECT_EQ(picture("AutoAim"), "off");
  EXPECT_EQ(hub.prefs().getInt("AutoAim"), 0);
}

TEST_F(SettingsTest, AbsentAutoAssistStoresNothingUntilTheFirstTap) {
  hub.open("Other");
  EXPECT_EQ(screen().autoA, 0);
  // A missing key reads as off, but start must not write that default back. The key first appears
  // with the tap, which stores 1.
  EXPECT_FALSE(hub.prefs().hasKey("AutoAssist"));
  screen().AutoAssistCheck();
  EXPECT_EQ(hub.prefs().getInt("AutoAssist"), 1);
  EXPECT_EQ(picture("AutoAssist"), "assist_on");
  screen().AutoAssistCheck();
  EXPECT_EQ(hub.prefs().getInt("AutoAssist"), 0);
  EXPECT_EQ(picture("AutoAssist"), "assist_off");
  // A state other than 0 or 1 leaves everything alone.
  screen().autoA = 2;
  // With 2 in `autoA` the tap matches neither state, so the stored 0 and the field both stay as
  // they were.
  screen().AutoAssistCheck();
  EXPECT_EQ(hub.prefs().getInt("AutoAssist"), 0);
  EXPECT_EQ(screen().autoA, 2);
}

TEST_F(SettingsTest, SoundToggleMutesTheWholeAppAndIsNotRestoredAtStart) {
  hub.open("Other");
  auto& audio = hub.world.service<ft::AudioService>();
  // The stored value runs opposite to the other toggles: 1 means muted and 0 means audible. The
  // first tap goes from 0 to 1, sets the master volume to 0 and shows the off picture.
  screen().SoundOnOff();
  EXPECT_FLOAT_EQ(audio.masterVolume(), 0.0f);
  EXPECT_EQ(hub.prefs().getInt("sound"), 1);
  EXPECT_EQ(picture("Sound"), "off");
  screen().SoundOnOff();
  EXPECT_FLOAT_EQ(audio.masterVolume(), 1.0f);
  EXPECT_EQ(hub.prefs().getInt("sound"), 0);
  EXPECT_EQ(picture("Sound"), "on");

  // Muted, then the screen is created again: the first tap keeps it muted.
  screen().SoundOnOff();
  // Reopening creates a new component, whose `Index1` starts at 0 although 1 is stored. The audio
  // service belongs to the world and keeps its volume of 0, so the next tap goes from 0 to 1 and
  // mutes again.
  hub.open("Other");
  EXPECT_EQ(screen().Index1, 0);
  screen().SoundOnOff();
  EXPECT_FLOAT_EQ(audio.masterVolume(), 0.0f);
  EXPECT_EQ(hub.prefs().getInt("sound"), 1);
}

TEST_F(SettingsTest, SliderStartsAtTheStoredSensitivityAndMovesTheLiveLookController) {
  hub.prefs().setFloat("Sensitivity", 1.5f);
  hub.open("Other");
  // Start has to bring both the slider and the look controller to the stored 1.5, so the
  // controller must already be in the scene.
  ASSERT_NE(look(), nullptr);
  EXPECT_FLOAT_EQ(screen().SensitivitySlider->value(), 1.5f);
  EXPECT_FLOAT_EQ(look()->sensitivity, 1.5f);
  // The value lies inside the slider's range of 0.5 to 3.0. One change must reach two places, the
  // store and the controller.
  screen().SensitivitySlider->setValue(2.25f);  // the slider's change runs SliderValue
  EXPECT_FLOAT_EQ(hub.prefs().getFloat("Sensitivity"), 2.25f);
  EXPECT_FLOAT_EQ(look()->sensitivity, 2.25f);
}

// Without a look controller the handler must still save the value and must not depend on finding
// one, as on a menu scene with no player camera.
TEST(SettingsWithoutLook, OnlyTheStoredSensitivityChanges) {
  Hub hub(menuContent(json::array(), settingsScreen(false)));
  hub.prefs().setFloat("Sensitivity", 1.5f);
  hub.open("Other");
  auto* screen = hub.world.findObjectOfType<game::Settings>();
  screen->SensitivitySlider->setValue(0.75f);
  EXPECT_FLOAT_EQ(hub.prefs().getFloat("Sensitivity"), 0.75f);
}

TEST_F(SettingsTest, MoreGamesOpensTheDevelopersStorePageFromTheSettings) {
  hub.open("Other");
  screen().MoreGames();
  // The size is asserted first, so that a missing request ends the test before element 0 is read.
  ASSERT_EQ(hub.device().openedURLs().size(), 1u);
  EXPECT_EQ(hub.device().openedURLs()[0], "https://example.com/developer");
}

}  // namespace
