/*
 * Checks the two parts of an Image that gameplay code drives: the fill amount, which the setter
 * clamps to 0..1, and the enabled flag, which decides whether the image counts as active.
 */
#include "platform/engine/ui/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/core/world.h"

namespace ft {
namespace {

TEST(Image, FillAmountIsHeldInZeroToOne) {
  World w;
  auto* image = w.createObject("bar").addComponent<Image>();
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);

  struct Case {
    float in;
    float out;
  };
  // Infinities clamp to the nearer end like other out-of-range input. NaN compares false with
  // everything, so a plain clamp could let it through; here it must become 0.
  const Case cases[] = {{0.25f, 0.25f},
                        {0.0f, 0.0f},
                        {1.0f, 1.0f},
                        {1.5f, 1.0f},
                        {-0.1f, 0.0f},
                        {std::numeric_limits<float>::infinity(), 1.0f},
                        {-std::numeric_limits<float>::infinity(), 0.0f},
                        {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (const Case& c : cases) {
    image->setFillAmount(c.in);
    EXPECT_EQ(image->fillAmount(), c.out) << "set to " << c.in;
  }
}

TEST(Image, EnabledFlagIsWhetherItShows) {
  World w;
  auto* image = w.createObject("highlight").addComponent<Image>();
  image->setEnabled(false);
  EXPECT_FALSE(image->isActiveAndEnabled());
  image->setEnabled(true);
  EXPECT_TRUE(image->isActiveAndEnabled());
}

}  // namespace
}  // namespace ft
