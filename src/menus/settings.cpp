/*
 * Keeps the look sensitivity and three toggles in step between the preferences, the button
 * pictures and the running game. Each toggle flips an in-memory field and writes the matching
 * preference, and start replays a stored 1 for auto-fire and auto-assist through the same toggles.
 * Sensitivity goes to the preferences first and is read back from there for the look controller.
 */
#include "menus/settings.h"

#include "platform/engine/audio/audio_service.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/device/device_service.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/slider.h"
#include "platform/fpskit/look_controller.h"
#include "state/pref_keys.h"

namespace game {

namespace {

// The build setting holding the developer's store page address.
constexpr std::string_view kStorePageSetting = "developerStorePage";

void showPicture(const ft::Handle<ft::Button>& button, const ft::Sprite& picture) {
  if (!button) return;
  if (auto* image = button->getComponent<ft::Image>()) image->sprite = picture;
}

const auto settingsReflection = ft::reflect<Settings>("Settings")
                                    .field("SensitivitySlider", &Settings::SensitivitySlider)
                                    .field("AutoAimBtn", &Settings::AutoAimBtn)
                                    .field("AutoAimON", &Settings::AutoAimON)
                                    .field("AutoAimOFF", &Settings::AutoAimOFF)
                                    .field("AutoAssitsBTn", &Settings::AutoAssitsBTn)
                                    .field("AutoAssistON", &Settings::AutoAssistON)
                                    .field("AutoAssistOFF", &Settings::AutoAssistOFF)
                                    .field("SOundBtn", &Settings::SOundBtn)
                                    .field("Index", &Settings::Index)
                                    .field("autoA", &Settings::autoA)
                                    .field("Index1", &Settings::Index1)
                                    .op("AutoFire", &Settings::AutoFire)
                                    .op("AutoAssistCheck", &Settings::AutoAssistCheck)
                                    .op("SoundOnOff", &Settings::SoundOnOff)
                                    .op("SliderValue", &Settings::SliderValue)
                                    .op("MoreGames", &Settings::MoreGames);

}  // namespace

void Settings::start() {
  auto& prefs = world().prefs();
  // AutoFire flips rather than sets, so this relies on Index still being 0: a stored 1 then gives
  // 1 and the ON picture. Were Index already 1, the same call would switch auto-fire off and store
  // 0.
  if (prefs.getInt(keys::AutoAim) == 1) AutoFire();
  if (prefs.getInt(keys::AutoAssist) == 1) AutoAssistCheck();
  if (SensitivitySlider) SensitivitySlider->setValue(prefs.getFloat(keys::Sensitivity));
  applySensitivityToLook();
}

void Settings::applySensitivityToLook() {
  ft::LookController* look = ft::LookController::live.get();
  // The live controller may be absent or belong to another world; only one in this screen's world
  // is changed.
  if (look && &look->world() == &world())
    look->sensitivity = world().prefs().getFloat(keys::Sensitivity);
}

void Settings::AutoFire() {
  auto& prefs = world().prefs();
  // A nonzero Index of whatever value counts as on, so the next tap turns auto-fire off.
  if (Index != 0) {
    showPicture(AutoAimBtn, AutoAimOFF);
    Index = 0;
    prefs.setInt(keys::AutoAim, 0);
  } else {
    showPicture(AutoAimBtn, AutoAimON);
    Index = 1;
    prefs.setInt(keys::AutoAim, 1);
  }
}

void Settings::AutoAssistCheck() {
  auto& prefs = world().prefs();
  // Unlike AutoFire, this matches exact values: an autoA other than 0 or 1 leaves the field, the
  // picture and the preference as they are.
  if (autoA == 1) {
    prefs.setInt(keys::AutoAssist, 0);
    showPicture(AutoAssitsBTn, AutoAssistOFF);
    autoA = 0;
  } else if (autoA == 0) {
    prefs.setInt(keys::AutoAssist, 1);
    showPicture(AutoAssitsBTn, AutoAssistON);
    autoA = 1;
  }
}

// The sound toggle shows the auto-fire pictures; the mute belongs to the whole
// app.
void Settings::SoundOnOff() {
  auto& audio = world().service<ft::AudioService>();
  // Index1 and the stored Sound value record the mute, not the sound: a tap at 0 sets the volume
  // to 0 and stores 1, and the next tap restores full volume and stores 0.
  if (Index1 != 0) {
    showPicture(SOundBtn, AutoAimON);
    audio.setMasterVolume(1.0f);
    Index1 = 0;
    world().prefs().setInt(keys::Sound, 0);
  } else {
    showPicture(SOundBtn, AutoAimOFF);
    audio.setMasterVolume(0.0f);
    Index1 = 1;
    world().prefs().setInt(keys::Sound, 1);
  }
}

void Settings::SliderValue() {
  // Stored before it is applied, because applySensitivityToLook reads the preference and not the
  // slider. Without a slider, the value already stored is applied again.
  if (SensitivitySlider) world().prefs().setFloat(keys::Sensitivity, SensitivitySlider->value());
  applySensitivityToLook();
}

void Settings::MoreGames() {
  const ft::Content* content = world().content();
  // Absent content is treated like an empty setting: the error is logged and no page opens.
  std::string address = content ? content->setting(kStorePageSetting) : std::string();
  if (address.empty()) {
    world().log().error("the build setting \"" + std::string(kStorePageSetting) +
                        "\" is empty; nothing to open");
    return;
  }
  world().service<ft::DeviceService>().openURL(address);
}

}  // namespace game
