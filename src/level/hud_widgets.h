#pragma once
// Small null-safe helpers over the widgets and sounds the level's components drive: a widget
// or source that the scene left unset is skipped, as every optional scene object is.

#include <string>

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/reflect/assets.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"

namespace game::hud {

inline void setText(const ft::Handle<ft::Text>& t, std::string value) {
  if (t) t->text = std::move(value);
}
inline std::string textOf(const ft::Handle<ft::Text>& t) { return t ? t->text : std::string(); }

inline void setFill(const ft::Handle<ft::Image>& i, float fill) {
  if (i) i->setFillAmount(fill);
}
inline float fillOf(const ft::Handle<ft::Image>& i) { return i ? i->fillAmount() : 0.0f; }

// The picture of a button object (an object with an image).
inline void setPicture(const ft::Handle<ft::GameObject>& button, const ft::Sprite& sprite) {
  if (!button) return;
  if (auto* image = button->getComponent<ft::Image>()) image->sprite = sprite;
}

inline void setActive(const ft::Handle<ft::GameObject>& o, bool active) {
  if (o) o->setActive(active);
}
template <class C>
inline void setActive(const ft::Handle<C>& c, bool active) {
  if (c) c->gameObject().setActive(active);
}

inline void play(const ft::Handle<ft::AudioSource>& s) {
  if (s) s->play();
}
inline void stop(const ft::Handle<ft::AudioSource>& s) {
  if (s) s->stop();
}
// The audio source on a scene object.
inline void playOn(const ft::GameObject* o) {
  if (!o) return;
  if (auto* s = o->getComponent<ft::AudioSource>()) s->play();
}

}  // namespace game::hud
