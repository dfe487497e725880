/*
 * Gives the kit null-tolerant calls on texts, images, animators and lights, and reads input axes.
 * When FT_KIT_HAS_WIDGETS is defined the calls reach the real widgets; otherwise stubs with the
 * same signatures return null or do nothing, so callers need no conditions of their own. The input
 * axis is switched separately, by the presence of the input service header alone.
 */
#include "platform/fpskit/kit_widgets.h"

#include "platform/engine/core/game_object.h"

#if __has_include("platform/engine/input/input_service.h")
#include "platform/engine/core/world.h"
#include "platform/engine/input/input_service.h"
#endif
#ifdef FT_KIT_HAS_WIDGETS
#include "platform/engine/animation/animator.h"
#include "platform/engine/camera/light.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#endif

namespace ft::kit {

#ifdef FT_KIT_HAS_WIDGETS
Text* resolve(const Handle<Text>& h) { return h.get(); }
Image* resolve(const Handle<Image>& h) { return h.get(); }
Animator* resolve(const Handle<Animator>& h) { return h.get(); }
Light* resolve(const Handle<Light>& h) { return h.get(); }
Text* textOn(GameObject* object) {
  // Passing true makes the search take in inactive objects, so a hidden HUD piece can be wired up
  // before it is shown.
  return object ? object->getComponentInChildren<Text>(true) : nullptr;
}
Image* imageOn(GameObject* object) {
  return object ? object->getComponentInChildren<Image>(true) : nullptr;
}
void setText(Text* text, std::string value) {
  if (text) text->text = std::move(value);
}
void setColor(Image* image, glm::vec4 colour) {
  if (image) image->color = colour;
}
void setAlpha(Image* image, float alpha) {
  // Only the alpha changes; red, green and blue keep whatever setColor or the scene gave them.
  if (image) image->color.a = alpha;
}
void setTrigger(Animator* animator, std::string_view trigger) {
  if (animator) animator->setTrigger(std::string(trigger));
}
void setLightOn(Light* light, bool on) {
  if (light) light->setEnabled(on);
}
#else
// Signatures must stay in step with the real ones above, or a build without the widget headers
// fails to link.
Text* resolve(const Handle<Text>&) { return nullptr; }
Image* resolve(const Handle<Image>&) { return nullptr; }
Animator* resolve(const Handle<Animator>&) { return nullptr; }
Light* resolve(const Handle<Light>&) { return nullptr; }
Text* textOn(GameObject*) { return nullptr; }
Image* imageOn(GameObject*) { return nullptr; }
void setText(Text*, std::string) {}
void setColor(Image*, glm::vec4) {}
void setAlpha(Image*, float) {}
void setTrigger(Animator*, std::string_view) {}
void setLightOn(Light*, bool) {}
#endif

#if __has_include("platform/engine/input/input_service.h")
float inputAxis(World& world, std::string_view axis) {
  return world.service<InputService>().getAxis(axis);
}
#else
float inputAxis(World&, std::string_view) { return 0.0f; }
#endif

}  // namespace ft::kit
