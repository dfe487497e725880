// Widget rectangles: anchored in the parent's rectangle, placed by the pivot, scaled with the
// screen so the reference layout fits any window whole.
#include "platform/engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "platform/engine/core/world.h"

namespace ft {
namespace {

void expectRect(const ScreenRect& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.x, x);
  EXPECT_FLOAT_EQ(r.y, y);
  EXPECT_FLOAT_EQ(r.w, w);
  EXPECT_FLOAT_EQ(r.h, h);
}

// Label is a child of Panel, so its rectangle is worked out inside the panel's. The references and
// pointers are initialised in declaration order, which is why the world comes first.
struct RectTransformTest : ::testing::Test {
  World w;
  GameObject& panel = w.createObject("Panel");
  GameObject& label = w.createObject("Label", &panel);
  RectTransform* panelRect = panel.addComponent<RectTransform>();
  RectTransform* labelRect = label.addComponent<RectTransform>();
};

// The panel stretches over the whole 1280 by 720 screen, so the label's anchors are fractions of
// the screen, with y growing downwards. The position is anchor point plus offset minus pivot times
// size. For the centred case that is 640 - 0.5 * 200 = 540 and 360 - 0.5 * 50 = 335.
TEST_F(RectTransformTest, CornersCentreAndPivotAtTheReferenceSize) {
  panelRect->stretch = true;
  struct Case {
    glm::vec2 anchor, pivot, offset;
    float x, y;
  } cases[] = {
      {{0, 0}, {0, 0}, {20, 10}, 20, 10},                    // top left, inset
      {{1, 0}, {1, 0}, {-20, 10}, 1280 - 20 - 200, 10},      // top right
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, 540, 335},        // centred
      {{0.5f, 1}, {0.5f, 1}, {0, -30}, 540, 720 - 30 - 50},  // bottom centre
  };
  for (const Case& c : cases) {
    labelRect->anchor = c.anchor;
    labelRect->pivot = c.pivot;
    labelRect->offset = c.offset;
    labelRect->size = {200, 50};
    expectRect(labelRect->screenRect({1280, 720}), c.x, c.y, 200, 50);
  }
}

// The scale is the smaller of the width and height ratios to 1280 by 720, and it applies to
// offsets and sizes alike. At 640 by 1000 the ratios are 0.5 and about 1.39, so 0.5 wins.
TEST_F(RectTransformTest, ScalesWithTheScreenAndFitsWideAndTallWindows) {
  panelRect->stretch = true;
  labelRect->anchor = {1, 1};
  labelRect->pivot = {1, 1};
  labelRect->offset = {-10, -10};
  labelRect->size = {100, 40};
  expectRect(labelRect->screenRect({640, 360}), 640 - 5 - 50, 360 - 5 - 20, 50, 20);
  // A wider window scales by its height; the anchor still follows the right edge.
  expectRect(labelRect->screenRect({2560, 720}), 2560 - 10 - 100, 720 - 10 - 40, 100, 40);
  // A taller one by its width.
  EXPECT_FLOAT_EQ(RectTransform::scaleFor({640, 1000}), 0.5f);
}

TEST_F(RectTransformTest, PlacedInsideTheNearestAncestorWithARectangle) {
  panelRect->anchor = {0, 0};
  panelRect->pivot = {0, 0};
  panelRect->offset = {100, 200};
  panelRect->size = {400, 300};
  GameObject& group = w.createObject("Group", &label);  // no rectangle of its own
  GameObject& leaf = w.createObject("Leaf", &group);
  auto* leafRect = leaf.addComponent<RectTransform>();
  labelRect->stretch = true;
  leafRect->anchor = {1, 1};
  leafRect->pivot = {1, 1};
  leafRect->size = {40, 30};
  // The leaf skips the group and uses the label, which fills the panel from (100, 200) to (500,
  // 500). Its bottom right corner sits on (500, 500), so its origin is (460, 470).
  expectRect(leafRect->screenRect({1280, 720}), 100 + 400 - 40, 200 + 300 - 30, 40, 30);
  EXPECT_TRUE(leafRect->screenRect({1280, 720}).contains({499, 499}));
  // The right edge is exclusive: 460 + 40 = 500 is already outside, so adjoining widgets do not
  // both claim a point.
  EXPECT_FALSE(leafRect->screenRect({1280, 720}).contains({500, 499}));
}

TEST_F(RectTransformTest, ALayoutGroupStepsItsChildrenInRowsAndColumns) {
  panelRect->anchor = panelRect->pivot = {0, 0};
  panelRect->size = {500, 300};
  panelRect->childStep = {100, 50};
  panelRect->childColumns = 3;
  GameObject& second = w.createObject("Second", &panel);
  // Third is never measured, but it takes a slot in the layout, which makes Fourth the child at
  // index 3.
  w.createObject("Third", &panel).addComponent<RectTransform>();
  GameObject& fourth = w.createObject("Fourth", &panel);
  for (GameObject* o : {&second, &fourth}) {
    auto* r = o->addComponent<RectTransform>();
    r->anchor = r->pivot = {0, 0};
    r->size = {90, 40};
  }
  labelRect->anchor = labelRect->pivot = {0, 0};
  labelRect->size = {90, 40};
  expectRect(labelRect->screenRect({1280, 720}), 0, 0, 90, 40);
  expectRect(RectTransform::of(second)->screenRect({1280, 720}), 100, 0, 90, 40);
  // Index 3 with three columns is column 0 of row 1, giving (0 * 100, 1 * 50).
  expectRect(RectTransform::of(fourth)->screenRect({1280, 720}), 0, 50, 90, 40);
  // One row when no column count is given.
  panelRect->childColumns = 0;
  // In a single row the same index gives x = 3 * 100.
  expectRect(RectTransform::of(fourth)->screenRect({1280, 720}), 300, 0, 90, 40);
}

}  // namespace
}  // namespace ft
