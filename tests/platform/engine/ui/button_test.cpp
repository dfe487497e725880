/*
 * Clicks a Button inside a live World and counts what its listeners see. The fixture registers a
 * counting listener before each test body, so clicks tallies that first listener and those a test
 * adds join behind it. The result of click() says whether the button could fire, which is separate
 * from whether anybody was listening.
 */
#include "platform/engine/ui/button.h"

#include <gtest/gtest.h>

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/type_info.h"

namespace ft {
namespace {

struct ButtonTest : ::testing::Test {
  World w;
  GameObject& object = w.createObject("Play");
  Button* button = object.addComponent<Button>();
  int clicks = 0;

  void SetUp() override {
    button->onClick.addListener([this] { ++clicks; });
    w.step(1 / 60.f);
  }
};

TEST_F(ButtonTest, ClickRunsEveryListenerInOrder) {
  std::vector<int> order;
  button->onClick.addListener([&] { order.push_back(1); });
  button->onClick.addListener([&] { order.push_back(2); });
  EXPECT_TRUE(button->click());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// Each blocking state is undone before the next is set, so every refusal has a single cause. The
// last click shows that the refused ones left nothing behind.
TEST_F(ButtonTest, DoesNotFireWhenNotInteractableInactiveOrDisabled) {
  button->interactable = false;
  EXPECT_FALSE(button->click());
  button->interactable = true;

  object.setActive(false);
  EXPECT_FALSE(button->click());
  object.setActive(true);

  button->setEnabled(false);
  EXPECT_FALSE(button->click());
  button->setEnabled(true);

  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(button->click());
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, RemoveAllListenersSilencesTheButton) {
  button->onClick.removeAllListeners();
  EXPECT_EQ(button->onClick.count(), 0u);
  EXPECT_TRUE(button->click());
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, AListenerMayRewireTheButtonDuringAClick) {
  button->onClick.addListener([this] {
    button->onClick.removeAllListeners();
    button->onClick.addListener([this] { clicks += 100; });
  });
  button->click();
  EXPECT_EQ(clicks, 1);  // the new listener waits for the next click
  // The rewiring also removed the fixture's counter, so this click adds only 100 to the earlier 1.
  button->click();
  EXPECT_EQ(clicks, 101);
}

TEST_F(ButtonTest, ClickOperationIsReflected) {
  const OpInfo* op = button->typeInfo() ? button->typeInfo()->op("Click") : nullptr;
  ASSERT_NE(op, nullptr);
  Dyn fired = op->call(*button, {});
  EXPECT_TRUE(fired.b);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace ft
