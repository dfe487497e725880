// The window plays the tour scenario under a display (xvfb-run in CI) and its screenshots are
// checked: every screen of the tour is captured and not blank, the HUD's texts are drawn inside
// the rectangles their layout gives them, and between two frames of the level the timer ticked
// and a soldier in view moved, where the picture changed; a soldier's health bar is drawn where
// it stands in the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "app/commands.h"
#include "app/window/sprite_color.h"
#include "app/window/window_command.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/npcai/soldier.h"

namespace ft::window {
namespace {

constexpr int kWidth = 640, kHeight = 360;

struct Shot {
  Pixels pixels;
  std::map<std::string, ScreenRect> textRects;  // by object path, from the layout
  std::map<std::string, std::string> texts;
  std::vector<glm::vec3> soldiers;  // living enemies' positions
  struct WorldImage {
    glm::vec3 position;
    glm::vec3 color;
  };
  std::vector<WorldImage> worldImages;  // active images with no layout rectangle
  ViewInfo view;
};

struct Box {
  int x0, y0, x1, y1;  // inclusive-exclusive, clipped to the frame
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

Box clip(float x, float y, float w, float h) {
  return {std::max(0, static_cast<int>(x)), std::max(0, static_cast<int>(y)),
          std::min(kWidth, static_cast<int>(x + w + 0.5f)),
          std::min(kHeight, static_cast<int>(y + h + 0.5f))};
}

bool whiteish(const uint8_t* p) { return p[0] > 235 && p[1] > 235 && p[2] > 235; }

// Where a world point lands on the frame, if in front of the camera.
std::optional<glm::vec2> project(const ViewInfo& view, glm::vec3 p) {
  glm::vec4 c = view.viewProjection * glm::vec4(p, 1.0f);
  if (c.w <= 0.01f) return std::nullopt;
  glm::vec2 ndc(c.x / c.w, c.y / c.w);
  return glm::vec2((ndc.x + 1) * 0.5f * kWidth, (1 - ndc.y) * 0.5f * kHeight);
}

class WindowTour : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    app::CommonOptions common;
    common.contentDir = FIRETEAM_CONTENT_DIR;
    WindowOptions options;
    options.scenario = std::string(FIRETEAM_SOURCE_DIR) + "/tests/scenarios/window/tour.scn";
    options.size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    options.screenshotsDir = ::testing::TempDir() + "window_tour";
    status_ = windowCommand(common, options, [](const Capture& c) {
      Shot shot;
      shot.pixels = *c.pixels;
      shot.view = *c.view;
      for (const DrawnText& t : *c.texts) shot.texts[t.path] = t.text;
      for (Text* t : c.world->findObjectsOfType<Text>())
        if (const RectTransform* r = RectTransform::of(t->gameObject())) {
          std::string path = t->gameObject().name();
          for (GameObject* o = t->gameObject().parent(); o; o = o->parent())
            path = o->name() + "/" + path;
          shot.textRects[path] = r->screenRect({kWidth, kHeight});
        }
      for (Image* i : c.world->findObjectsOfType<Image>())
        if (i->isActiveAndEnabled() && !RectTransform::of(i->gameObject()) && i->fillAmount() > 0)
          shot.worldImages.push_back(
              {i->transform().position(), glm::vec3(spriteColor(i->sprite.name) * i->color)});
      for (Soldier* s : Soldier::living(*c.world, Soldier::Team::Enemy))
        shot.soldiers.push_back(s->transform().position() + glm::vec3(0, 0.9f, 0));
      shots_[c.screen + (c.later ? "-later" : "")] = std::move(shot);
    });
  }
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
    ASSERT_EQ(status_, 0) << "the tour scenario failed in the window";
  }
  const Shot& shot(const std::string& screen) {
    auto it = shots_.find(screen);
    if (it == shots_.end()) {
      std::string seen;
      for (auto& [k, v] : shots_) seen += " " + k;
      ADD_FAILURE() << "no screenshot of " << screen << "; taken:" << seen;
      static Shot none;
      return none;
    }
    return it->second;
  }

  static inline int status_ = -1;
  static inline std::map<std::string, Shot> shots_;
};

TEST_F(WindowTour, EveryScreenOfTheTourIsCapturedAndNotBlank) {
  for (const char* screen : {"LevelSelection-MainMenuPanel", "LevelSelection-GunSelectionPanel",
                             "LevelSelection-LevelSelectionPanel", "GamePlay-Hud",
                             "GamePlay-Hud-later", "GamePlay-GameCompleteScreen"}) {
    const Pixels& p = shot(screen).pixels;
    ASSERT_EQ(p.width, kWidth) << screen;
    ASSERT_EQ(p.height, kHeight) << screen;
    std::map<uint32_t, int> counts;
    for (size_t i = 0; i < p.rgb.size(); i += 3)
      ++counts[(p.rgb[i] >> 3) << 10 | (p.rgb[i + 1] >> 3) << 5 | (p.rgb[i + 2] >> 3)];
    int top = 0;
    for (auto& [c, n] : counts) top = std::max(top, n);
    EXPECT_GT(counts.size(), 40u) << screen << " has almost no colours";
    EXPECT_LT(top, kWidth * kHeight * 8 / 10) << screen << " is mostly one colour";
  }
}

TEST_F(WindowTour, HudTextsAreDrawnInsideTheirLayoutRectangles) {
  const Shot& hud = shot("GamePlay-Hud");
  for (const char* path : {"Canvas/Hud/LevelNumber", "Canvas/Hud/LevelTimer", "Canvas/Hud/Ammo"}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(hud.textRects.count(path));
    ASSERT_FALSE(hud.texts.at(path).empty());
    const ScreenRect& r = hud.textRects.at(path);
    // Glyph pixels fill part of the rectangle, and none of the text spills out of it: the
    // white pixels near the rectangle all lie inside it.
    Box inside = clip(r.x, r.y, r.w, r.h), near = clip(r.x - 12, r.y - 12, r.w + 24, r.h + 24);
    int in = 0, out = 0;
    for (int y = near.y0; y < near.y1; ++y)
      for (int x = near.x0; x < near.x1; ++x)
        if (whiteish(hud.pixels.at(x, y))) {
          bool isIn = x >= inside.x0 - 1 && x <= inside.x1 && y >= inside.y0 - 1 && y <= inside.y1;
          (isIn ? in : out) += 1;
        }
    EXPECT_GT(in, 15) << "no text drawn in its rectangle";
    EXPECT_EQ(out, 0) << "text drawn outside its rectangle";
  }
  EXPECT_EQ(hud.texts.at("Canvas/Hud/LevelNumber"), "1/20");
}

TEST_F(WindowTour, TheTimerTickedAndASoldierInViewMovedBetweenTwoFrames) {
  const Shot& a = shot("GamePlay-Hud");
  const Shot& b = shot("GamePlay-Hud-later");
  ASSERT_TRUE(a.view.valid && b.view.valid);
  const std::string timer = "Canvas/Hud/LevelTimer";
  EXPECT_NE(a.texts.at(timer), b.texts.at(timer));
  auto differing = [&](Box box) {
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
      for (int x = box.x0; x < box.x1; ++x)
        n += !std::equal(a.pixels.at(x, y), a.pixels.at(x, y) + 3, b.pixels.at(x, y));
    return n;
  };
  const ScreenRect& t = b.textRects.at(timer);
  EXPECT_GT(differing(clip(t.x, t.y, t.w, t.h)), 10) << "the timer's pixels did not change";

  // A living soldier on screen in the later frame, red where it stands, that moved since.
  ASSERT_FALSE(b.soldiers.empty());
  bool seen = false;
  for (size_t i = 0; i < b.soldiers.size() && !seen; ++i) {
    auto at = project(b.view, b.soldiers[i]);
    if (!at || at->x < 0 || at->x >= kWidth || at->y < 0 || at->y >= kHeight) continue;
    Box box = clip(at->x - 12, at->y - 20, 24, 40);
    int red = 0;
    for (int y = box.y0; y < box.y1; ++y)
      for (int x = box.x0; x < box.x1; ++x) {
        const uint8_t* p = b.pixels.at(x, y);
        red += p[0] > p[1] + 30 && p[0] > p[2] + 30;
      }
    if (red == 0) continue;  // behind cover
    seen = true;
    bool moved = i < a.soldiers.size() && glm::distance(a.soldiers[i], b.soldiers[i]) > 0.3f;
    EXPECT_TRUE(moved) << "the soldier in view did not move";
    EXPECT_GT(differing(box), 20) << "the pixels where the soldier stands did not change";
  }
  EXPECT_TRUE(seen) << "no living soldier in view in the later frame";
}

// The bars over the soldiers' heads are images placed in the world: each is drawn facing the
// camera where its object stands, in its own colour.
TEST_F(WindowTour, AHealthBarInViewIsDrawnWhereItsObjectStands) {
  int inView = 0, drawn = 0;
  for (const char* screen : {"GamePlay-Hud", "GamePlay-Hud-later"}) {
    const Shot& s = shot(screen);
    ASSERT_TRUE(s.view.valid);
    for (const Shot::WorldImage& image : s.worldImages) {
      auto at = project(s.view, image.position);
      if (!at || at->x < 8 || at->x >= kWidth - 8 || at->y < 8 || at->y >= kHeight - 8) continue;
      ++inView;
      const glm::ivec3 want = glm::ivec3(image.color * 255.0f + 0.5f);
      Box box = clip(at->x - 3, at->y - 3, 7, 7);
      int matching = 0;
      for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
          const uint8_t* p = s.pixels.at(x, y);
          const glm::ivec3 d = glm::abs(glm::ivec3(p[0], p[1], p[2]) - want);
          matching += d.x <= 24 && d.y <= 24 && d.z <= 24;
        }
      drawn += matching >= 2;
    }
  }
  ASSERT_GT(inView, 0) << "no health bar in view in the level's screenshots";
  EXPECT_GT(drawn, 0) << "no health bar in view was drawn where it stands";
}

TEST_F(WindowTour, TheResultScreenShowsTheLevelsReward) {
  const Shot& result = shot("GamePlay-GameCompleteScreen");
  const std::string reward = "Canvas/GameCompleteScreen/Reward";
  ASSERT_TRUE(result.texts.count(reward));
  EXPECT_FALSE(result.texts.at(reward).empty());
}

}  // namespace
}  // namespace ft::window
