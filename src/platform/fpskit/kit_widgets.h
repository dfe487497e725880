#pragma once
// The few widget, light and animation calls the kit makes, in one place: HUD texts and
// colours, the black cover's alpha, animation triggers and weapon lights. Each accepts a
// null target and then does nothing (optional scene pieces).

#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "platform/engine/core/handle.h"

// Until every widget header is on the main line, the kit builds without them.
#if __has_include("platform/engine/ui/text.h") &&                                        \
                  __has_include("platform/engine/ui/image.h") &&                         \
                                __has_include("platform/engine/animation/animator.h") && \
                                              __has_include("platform/engine/camera/light.h")
#define FT_KIT_HAS_WIDGETS 1
#endif

namespace ft {
class Animator;
class GameObject;
class Image;
class Light;
class Text;
class World;
}  // namespace ft

namespace ft::kit {

// What a handle holds, or null (the widget types stay incomplete for callers).
Text* resolve(const Handle<Text>& h);
Image* resolve(const Handle<Image>& h);
Animator* resolve(const Handle<Animator>& h);
Light* resolve(const Handle<Light>& h);

// The first text / image on `object` or below it (inactive ones included).
Text* textOn(GameObject* object);
Image* imageOn(GameObject* object);

void setText(Text* text, std::string value);
void setColor(Image* image, glm::vec4 colour);
void setAlpha(Image* image, float alpha);
void setTrigger(Animator* animator, std::string_view trigger);
void setLightOn(Light* light, bool on);
// An axis of the engine's input service ("Horizontal", "Vertical"), 0 without one.
float inputAxis(World& world, std::string_view axis);

}  // namespace ft::kit
