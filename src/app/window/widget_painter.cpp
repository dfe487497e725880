/*
 * Paints the UI as ImGui draw-list shapes and answers which widget lies under a point. draw()
 * works back to front: view overlays, then the active objects depth first, then the fade cover,
 * since later shapes cover earlier ones. Its helpers share the list fetched at the start of draw()
 * and the text record that is emptied there. Hit-testing walks the objects in the same order with
 * the same rectangles, so what looks topmost is also what gets hit.
 */
#include "app/window/widget_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>

#include "app/window/sprite_color.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/fpskit/inventory.h"
#include "platform/fpskit/player_controller.h"
#include "platform/fpskit/weapon_behavior.h"
#include "platform/npcai/soldier.h"
#include "platform/services/damage_indicator.h"
#include "platform/services/minimap.h"

namespace ft::window {

namespace {

ImU32 rgba(glm::vec4 c) {
  // Adding 0.5 before the cast rounds to the nearest step: 0.5 becomes 128. The clamp keeps a tint
  // above 1 from spilling into the neighbouring channel.
  auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

// Visits the active objects of the loaded scenes depth first, in drawing order.
void forEachActive(World& world, const std::function<void(GameObject&, const std::string&)>& f) {
  std::function<void(GameObject&, const std::string&)> visit = [&](GameObject& o,
                                                                   const std::string& path) {
    // Returning here leaves out the whole subtree, not just this object.
    if (!o.activeInHierarchy() || o.destroying()) return;
    f(o, path);
    for (GameObject* c : o.children()) visit(*c, path + "/" + c->name());
  };
  for (Scene* s : world.loadedScenes())
    for (GameObject* root : s->rootObjects()) visit(*root, root->name());
}

// Looks at the object and its direct children only, and counts a Text whether or not it is
// enabled. drawObject() writes a caption of its own only when this is false.
bool hasText(const GameObject& o) {
  if (o.getComponent<Text>()) return true;
  for (const GameObject* c : o.children())
    if (c->getComponent<Text>()) return true;
  return false;
}

// A button's caption until art exists: the name of the picture it shows ("hud_medkit" ->
// "medkit"), or for a plain button its object's name ("LevelSelection" -> "Level Selection",
// "PlayButton" -> "Play").
std::string caption(const GameObject& object, const Image* image) {
  std::string name = object.name();
  if (image && image->enabled()) {
    std::string sprite = image->sprite.name;
    if (sprite.rfind("hud_", 0) == 0) sprite = sprite.substr(4);
    // These picture names say nothing about what the button does, so the object's own name stays.
    if (!sprite.empty() && sprite != "button" && sprite != "panel" && sprite != "highlight")
      name = sprite;
  }
  for (const char* suffix : {"Button", "Btn"}) {
    size_t n = std::string(suffix).size();
    // The strict comparison keeps an object named just "Button" from ending up with an empty
    // caption.
    if (name.size() > n && name.compare(name.size() - n, n, suffix) == 0)
      name.resize(name.size() - n);
  }
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    char ch = name[i];
    if (ch == '_') ch = ' ';
    // A space goes in only where a capital follows a lower-case letter, so a run of capitals stays
    // together: "HUDMode" is unchanged, "MainMenu" becomes "Main Menu".
    bool lowerBefore = i > 0 && std::islower(static_cast<unsigned char>(name[i - 1]));
    if (std::isupper(static_cast<unsigned char>(ch)) && lowerBefore) out += ' ';
    out += ch;
  }
  return out;
}

}  // namespace

// White text with a drop shadow, centred in the rectangle: as tall as `heightShare` of it,
// smaller where that would be wider than `widthShare` of it.
void WidgetPainter::drawFitted(const std::string& text, float x, float y, float w, float h,
                               float heightShare, float widthShare) {
  if (text.empty()) return;
  const char* str = text.c_str();
  // Eight pixels is the floor here and after shrinking, so a long text in a very narrow rectangle
  // can still stick out of it.
  float size = std::max(8.0f, h * heightShare);
  ImVec2 extent = font_->CalcTextSizeA(size, FLT_MAX, 0.0f, str);
  if (extent.x > w * widthShare && extent.x > 0) {
    // Width grows with size, so one scaling is enough: size 72 measuring 400 wide in a room of 200
    // becomes 36. The extent is measured again because the centring below needs the final one.
    size = std::max(8.0f, size * w * widthShare / extent.x);
    extent = font_->CalcTextSizeA(size, FLT_MAX, 0.0f, str);
  }
  ImVec2 at(x + (w - extent.x) * 0.5f, y + (h - extent.y) * 0.5f);
  float d = std::max(1.0f, size / 16.0f);
  // The shadow goes in first so that the white text lies over it; at size 32 it is shifted by 2
  // pixels.
  list_->AddText(font_, size, {at.x + d, at.y + d}, IM_COL32(0, 0, 0, 200), str);
  list_->AddText(font_, size, at, IM_COL32(255, 255, 255, 245), str);
}

void WidgetPainter::draw(World& world, glm::vec2 screen, const ViewInfo& view) {
  // The list belongs to the current ImGui frame, so draw() has to run inside one, and the helpers
  // may use list_ only after this line.
  list_ = ImGui::GetBackgroundDrawList();
  texts_.clear();
  // The crosshair and the damage wedge belong to the view, under every screen and panel.
  drawOverlays(world, screen, view);
  forEachActive(world,
                [&](GameObject& o, const std::string& path) { drawObject(o, path, screen); });
  drawCover(world, screen);
}

void WidgetPainter::drawObject(GameObject& object, const std::string& path, glm::vec2 screen) {
  const RectTransform* rect = RectTransform::of(object);
  // An object without a rectangle draws nothing, but its children are still visited by the walk.
  if (!rect) return;
  ScreenRect r = rect->screenRect(screen);
  const float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
  const float s = RectTransform::scaleFor(screen);
  Image* image = object.getComponent<Image>();
  Button* button = object.getComponent<Button>();
  // Covering more than 40 % of the screen makes an image a backdrop: at 1280x720 that is an area
  // above 368640 pixels, such as 800x500.
  const bool backdrop = r.w * r.h > 0.4f * screen.x * screen.y;
  // A damage indicator's image is left out because drawOverlays() shows the hit as a wedge
  // instead.
  if (image && image->enabled() && !object.getComponent<DamageIndicator>()) {
    const std::string& sprite = image->sprite.name;
    glm::vec4 c = spriteColor(sprite) * image->color;
    if (backdrop) c = glm::vec4(glm::vec3(c) * 0.35f, 0.82f);  // a panel behind a screen
    float fill = image->fillAmount();
    // A partly filled image gets a dark track over its full width first, then the coloured part
    // from the left: a fill of 0.3 on 200 pixels colours 60.
    if (fill < 1.0f) list_->AddRectFilled({x0, y0}, {x1, y1}, IM_COL32(0, 0, 0, 120), 4 * s);
    if (fill > 0.0f)
      list_->AddRectFilled({x0, y0}, {x0 + r.w * fill, y1}, rgba(c), fill < 1 ? 0 : 4 * s);
    list_->AddRect({x0, y0}, {x1, y1}, IM_COL32(255, 255, 255, 60), 4 * s);
    if (object.getComponent<Minimap>()) drawMinimap(object.world(), x0, y0, r.w, r.h);
    // The sprite's name stands in for its picture, where there is room for it.
    const bool generic = sprite == "button" || sprite == "panel" || sprite == "highlight";
    // The label is dropped for a button whose caption already comes from the picture, or the name
    // would appear twice. With "hud_medkit" on an object "Slot", the captions "medkit" and "Slot"
    // differ, so only the caption is written.
    if (!sprite.empty() && !generic && r.w > 70 * s && r.h > 26 * s &&
        !object.getComponent<Text>() &&
        !(button && !hasText(object) && caption(object, image) != caption(object, nullptr))) {
      float size = 13.0f * s;
      list_->AddText(font_, size, {x0 + 5 * s, y0 + 3 * s}, IM_COL32(255, 255, 255, 140),
                     sprite.c_str());
    }
  } else if (button) {
    list_->AddRectFilled({x0, y0}, {x1, y1}, IM_COL32(40, 70, 110, 220), 6 * s);
    list_->AddRect({x0, y0}, {x1, y1}, IM_COL32(180, 210, 255, 200), 6 * s, 0, 2 * s);
  }
  if (button && !hasText(object)) drawFitted(caption(object, image), x0, y0, r.w, r.h, 0.42f, 0.9f);
  // The veil comes after image and caption so that it dims both; a slider or text on the same
  // object is drawn later and stays bright.
  if (button && !button->interactable)
    list_->AddRectFilled({x0, y0}, {x1, y1}, IM_COL32(20, 20, 20, 150), 4 * s);
  if (Slider* slider = object.getComponent<Slider>()) {
    float span = slider->maxValue() - slider->minValue();
    // A value of 4 in 0..10 gives t = 0.4, so the knob sits 80 pixels into a 200 pixel slider. An
    // empty range puts it at the left end instead of dividing by zero. sliderValueAt() is the
    // inverse and has to change along with this.
    float t = span > 0 ? (slider->value() - slider->minValue()) / span : 0.0f;
    float cy = (y0 + y1) * 0.5f;
    list_->AddRectFilled({x0, cy - 4 * s}, {x1, cy + 4 * s}, IM_COL32(30, 30, 40, 220), 4 * s);
    list_->AddRectFilled({x0, cy - 4 * s}, {x0 + r.w * t, cy + 4 * s}, IM_COL32(90, 170, 250, 255),
                         4 * s);
    list_->AddCircleFilled({x0 + r.w * t, cy}, std::max(6.0f, r.h * 0.4f),
                           IM_COL32(235, 240, 250, 255));
  }
  if (Text* text = object.getComponent<Text>(); text && text->enabled())
    drawText(*text, path, x0, y0, r.w, r.h);
}

void WidgetPainter::drawText(const Text& text, const std::string& path, float x, float y, float w,
                             float h) {
  // The record keeps the widget's rectangle, not the extent of the glyphs, and an empty text is
  // recorded too although nothing is drawn for it.
  texts_.push_back({path, text.text, x, y, w, h});
  drawFitted(text.text, x, y, w, h, 0.72f, 1.0f);
}

// The minimap: living soldiers as dots around the player, turned with the player's heading.
void WidgetPainter::drawMinimap(World& world, float x, float y, float w, float h) {
  Minimap* map = world.findObjectOfType<Minimap>(true);
  if (!map) return;
  constexpr float kRangeMetres = 70.0f;
  glm::vec2 c(x + w * 0.5f, y + h * 0.5f);
  float radius = std::min(w, h) * 0.5f;
  float a = glm::radians(map->heading);
  auto plot = [&](glm::vec3 p, ImU32 col) {
    // The second component of d is world Z, as the map looks down on the ground plane.
    glm::vec2 d(p.x - map->center.x, p.z - map->center.z);
    // Forward on the map is up: rotate the world by the heading.
    glm::vec2 local(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
    glm::vec2 at = local / kRangeMetres * radius;
    // The map's radius stands for 70 m, so 35 m lands halfway out. Soldiers beyond the range are
    // left out, not pinned to the rim.
    if (glm::length(at) > radius) return;
    // Y is subtracted because screen coordinates grow downwards.
    list_->AddCircleFilled({c.x + at.x, c.y - at.y}, 3.5f, col);
  };
  for (Soldier* s : Soldier::living(world, Soldier::Team::Enemy))
    plot(s->transform().position(), IM_COL32(240, 60, 50, 255));
  for (Soldier* s : Soldier::living(world, Soldier::Team::Friendly))
    plot(s->transform().position(), IM_COL32(80, 140, 255, 255));
  // The player's marker needs no rotation: the world turns around it, so it points up at every
  // heading.
  list_->AddTriangleFilled({c.x, c.y - 6}, {c.x - 4, c.y + 4}, {c.x + 4, c.y + 4},
                           IM_COL32(255, 255, 255, 255));
}

void WidgetPainter::drawOverlays(World& world, glm::vec2 screen, const ViewInfo& view) {
  PlayerController* player = world.findObjectOfType<PlayerController>();
  const float s = RectTransform::scaleFor(screen);
  glm::vec2 c = screen * 0.5f;
  if (player && view.valid && !player->dead) {
    Inventory* inv = player->inventory();
    WeaponBehavior* weapon = inv ? inv->weaponBehaviorInHand() : nullptr;
    ImU32 col =
        weapon && weapon->crosshairRed ? IM_COL32(255, 60, 40, 255) : IM_COL32(255, 255, 255, 220);
    // At scale 1 each arm runs from 5 to 19 pixels off the centre, leaving the aiming point itself
    // clear.
    float g = 5 * s, l = 14 * s;
    list_->AddLine({c.x - g - l, c.y}, {c.x - g, c.y}, col, 2 * s);
    list_->AddLine({c.x + g, c.y}, {c.x + g + l, c.y}, col, 2 * s);
    list_->AddLine({c.x, c.y - g - l}, {c.x, c.y - g}, col, 2 * s);
    list_->AddLine({c.x, c.y + g}, {c.x, c.y + g + l}, col, 2 * s);
  }
  if (DamageIndicator* d = world.findObjectOfType<DamageIndicator>(true); d && d->showing()) {
    // A red wedge around the crosshair, towards where the latest hit came from.
    float a = glm::radians(d->lastHitAngle);
    // Angle 0 points up the screen and 90 degrees to the right. At scale 1 the tip lies 170 pixels
    // out and the 80 pixel wide base at 120.
    glm::vec2 dir(std::sin(a), -std::cos(a));
    glm::vec2 side(-dir.y, dir.x);
    glm::vec2 tip = c + dir * 170.0f * s, b = c + dir * 120.0f * s;
    list_->AddTriangleFilled({tip.x, tip.y}, {b.x + side.x * 40 * s, b.y + side.y * 40 * s},
                             {b.x - side.x * 40 * s, b.y - side.y * 40 * s},
                             IM_COL32(230, 30, 20, 200));
  }
}

// The black cover of the player's death fade, over everything.
void WidgetPainter::drawCover(World& world, glm::vec2 screen) {
  PlayerController* player = world.findObjectOfType<PlayerController>();
  if (player && player->coverShown)
    list_->AddRectFilled({0, 0}, {screen.x, screen.y},
                         rgba({0, 0, 0, std::clamp(player->fadeAlpha, 0.0f, 1.0f)}));
}

namespace {
// Each later match replaces the earlier one, and the walk follows drawing order, so the last match
// is the one on top. Objects without an enabled W leave the current hit as it is.
template <class W>
W* topmostAt(World& world, glm::vec2 screen, glm::vec2 point) {
  W* hit = nullptr;
  forEachActive(world, [&](GameObject& o, const std::string&) {
    const RectTransform* rect = RectTransform::of(o);
    if (!rect || !rect->screenRect(screen).contains(point)) return;
    if (W* w = o.getComponent<W>(); w && w->isActiveAndEnabled()) hit = w;
  });
  return hit;
}
}  // namespace

Button* WidgetPainter::buttonAt(World& world, glm::vec2 screen, glm::vec2 point) {
  Button* b = topmostAt<Button>(world, screen, point);
  // Interactability is tested after the topmost button is chosen, so a disabled button still
  // shields an enabled one beneath it.
  return b && b->interactable ? b : nullptr;
}

Slider* WidgetPainter::sliderAt(World& world, glm::vec2 screen, glm::vec2 point) {
  return topmostAt<Slider>(world, screen, point);
}

float WidgetPainter::sliderValueAt(const Slider& slider, glm::vec2 screen, glm::vec2 point) {
  const RectTransform* rect = RectTransform::of(slider.gameObject());
  if (!rect) return slider.value();
  ScreenRect r = rect->screenRect(screen);
  // Clamping lets a drag run past either end: on a slider at x 100 and 200 wide, point 150 gives t
  // = 0.25 and point 400 gives 1. Zero width yields the minimum.
  float t = r.w > 0 ? std::clamp((point.x - r.x) / r.w, 0.0f, 1.0f) : 0.0f;
  return slider.minValue() + t * (slider.maxValue() - slider.minValue());
}

}  // namespace ft::window
