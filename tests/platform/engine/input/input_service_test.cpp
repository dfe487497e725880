/*
 * Feeds an InputService by hand, steps the World and compares what a component read during the
 * step with what the service reports after it. The two can differ, because a step also ages the
 * touches: new and moved ones become stationary and ended ones are dropped. Each test therefore
 * sets input first, then steps, then checks. The key test at the end needs no World.
 */
#include "platform/engine/input/input_service.h"

#include <gtest/gtest.h>

#include "platform/engine/core/world.h"

namespace ft {
namespace {

constexpr float kDt = 1 / 60.f;

// Reads the input during the frame step, as game components do.
class InputProbe : public Component {
 public:
  float horizontal = 0.0f;
  bool controlDown = false;
  int touches = 0;

 protected:
  void update() override {
    auto& in = world().service<InputService>();
    horizontal = in.axis("Horizontal");
    controlDown = in.keyDown(Key::LeftControl);
    touches = in.touchCount();
  }
};

struct InputServiceTest : ::testing::Test {
  // Must stay the first member: the two below are initialised from it, and members are built in
  // declaration order.
  World w;
  InputService& input = w.service<InputService>();
  InputProbe* probe = w.createObject("probe").addComponent<InputProbe>();
};

TEST_F(InputServiceTest, AxesPersistWhileKeyDownsLastOneFrame) {
  input.setAxis("Horizontal", -1.0f);
  input.setAxis("Vertical", 0.5f);
  input.pressKey(Key::LeftControl);
  w.step(kDt);
  EXPECT_EQ(probe->horizontal, -1.0f);
  EXPECT_TRUE(probe->controlDown);

  w.step(kDt);
  EXPECT_EQ(probe->horizontal, -1.0f);
  EXPECT_FALSE(probe->controlDown);
  EXPECT_FALSE(input.keyDown(Key::LeftControl));
  EXPECT_EQ(input.axis("Vertical"), 0.5f);

  input.setAxis("Horizontal", 0.0f);
  w.step(kDt);
  EXPECT_EQ(probe->horizontal, 0.0f);
  EXPECT_EQ(input.axis("Mouse ScrollWheel"), 0.0f);  // never set
}

TEST_F(InputServiceTest, TouchPhasesAcrossFrames) {
  input.beginTouch(7, {100, 100});
  w.step(kDt);
  ASSERT_EQ(probe->touches, 1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Stationary);  // after the frame it began in

  input.moveTouch(7, {104, 99});
  input.moveTouch(7, {110, 98});  // two moves in one frame add up
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
  // The delta runs from where the frame started: (4, -1) and then (6, -1) make (10, -2).
  EXPECT_EQ(input.touch(0).deltaPosition, glm::vec2(10, -2));
  EXPECT_EQ(input.touch(0).position, glm::vec2(110, 98));
  w.step(kDt);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(input.touch(0).deltaPosition, glm::vec2(0, 0));

  input.beginTouch(8, {500, 300});
  EXPECT_TRUE(input.endTouch(7));
  EXPECT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.touch(1).phase, TouchPhase::Began);
  w.step(kDt);
  EXPECT_EQ(probe->touches, 2);  // the ended touch is still seen in its last frame
  // Finger 8 has moved from index 1 to 0, so an index does not identify a touch across frames;
  // fingerId does.
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touch(0).fingerId, 8);
}

TEST_F(InputServiceTest, TouchesThatAreNotDown) {
  EXPECT_FALSE(input.moveTouch(3, {1, 1}));
  EXPECT_FALSE(input.endTouch(3));
  EXPECT_EQ(input.touchCount(), 0);
  // An index with no touch behind it gives a placeholder: finger -1, already ended.
  EXPECT_EQ(input.touch(0).fingerId, -1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);

  input.beginTouch(3, {0, 0});
  input.endTouch(3);
  EXPECT_FALSE(input.moveTouch(3, {5, 5}));  // lifted already
  EXPECT_EQ(input.touch(0).deltaPosition, glm::vec2(0, 0));
}

TEST(Key, NamesRoundTrip) {
  for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
    auto key = static_cast<Key>(i);
    ASSERT_FALSE(keyName(key).empty()) << i;
    // An unknown name gives an empty optional, which equals no key, so a missing entry fails here.
    EXPECT_EQ(keyFromName(keyName(key)), key);
  }
  // The loop would still pass if two names were swapped both ways, so these literals pin the
  // spelling.
  EXPECT_EQ(keyName(Key::LeftControl), "LeftControl");
  EXPECT_EQ(keyFromName("Alpha7"), Key::Alpha7);
  EXPECT_FALSE(keyFromName("Hyper").has_value());
}

}  // namespace
}  // namespace ft
