#include "platform/engine/ui/slider.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/engine/core/world.h"

namespace ft {
namespace {

struct SliderTest : ::testing::Test {
  World w;
  Slider* slider = w.createObject("Sensitivity").addComponent<Slider>();
  std::vector<float> seen;  // the value each listener call read

  void SetUp() override {
    slider->setMinValue(0.5f);
    slider->setMaxValue(3.0f);
    slider->onValueChanged.addListener([this] { seen.push_back(slider->value()); });
  }
};

TEST_F(SliderTest, ClampsToTheRangeAndFiresOncePerChange) {
  ASSERT_EQ(slider->value(), 0.5f);  // raised to the new minimum before listening
  slider->setValue(2.25f);
  slider->setValue(2.25f);  // no change, no call
  slider->setValue(10.0f);
  slider->setValue(3.5f);  // clamps to 3 again: no change
  slider->setValue(-4.0f);
  EXPECT_EQ(seen, (std::vector<float>{2.25f, 3.0f, 0.5f}));
  EXPECT_EQ(slider->value(), 0.5f);
}

TEST_F(SliderTest, NaNIsIgnored) {
  slider->setValue(1.0f);
  slider->setValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(slider->value(), 1.0f);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(SliderTest, NarrowingTheRangeMovesTheValue) {
  slider->setValue(2.5f);
  slider->setMaxValue(2.0f);
  EXPECT_EQ(slider->value(), 2.0f);
  slider->setMinValue(1.0f);  // 2 is still inside: nothing fires
  EXPECT_EQ(seen, (std::vector<float>{2.5f, 2.0f}));
}

TEST_F(SliderTest, AnInvertedRangeHoldsTheValueBetweenItsEnds) {
  slider->setMinValue(5.0f);  // min 5 now above max 3
  EXPECT_EQ(slider->value(), 3.0f);
  slider->setValue(4.0f);
  EXPECT_EQ(slider->value(), 4.0f);
  slider->setValue(6.0f);
  EXPECT_EQ(slider->value(), 5.0f);
  slider->setMaxValue(10.0f);  // the range is whole again: 5 stays
  EXPECT_EQ(slider->value(), 5.0f);
  EXPECT_EQ(seen, (std::vector<float>{3.0f, 4.0f, 5.0f}));
}

}  // namespace
}  // namespace ft
