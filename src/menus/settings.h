#pragma once
// The settings screen: look sensitivity slider, auto-fire, auto-assist and sound toggles,
// and the more-games button. Every change goes to the preferences store at once; the
// sensitivity also reaches a live look controller. Runs from its start step and controls.

#include <cstdint>

#include "platform/engine/core/component.h"
#include "platform/engine/reflect/assets.h"

namespace ft {
class Button;
class Slider;
}  // namespace ft

namespace game {

class Settings : public ft::Component {
 public:
  ft::Handle<ft::Slider> SensitivitySlider;
  ft::Handle<ft::Button> AutoAimBtn;
  ft::Sprite AutoAimON;
  ft::Sprite AutoAimOFF;
  ft::Handle<ft::Button> AutoAssitsBTn;
  ft::Sprite AutoAssistON;
  ft::Sprite AutoAssistOFF;
  ft::Handle<ft::Button> SOundBtn;
  int32_t Index = 0;   // auto-fire: 0 off, 1 on
  int32_t autoA = 0;   // auto-assist: 0 off, 1 on
  int32_t Index1 = 0;  // sound: 0 on, 1 muted

  void AutoFire();
  void AutoAssistCheck();
  void SoundOnOff();
  void SliderValue();
  void MoreGames();

 protected:
  void start() override;

 private:
  void applySensitivityToLook();
};

}  // namespace game
