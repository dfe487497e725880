// Every screen of the game's content is laid out: each widget carries a screen rectangle, and
// at the reference resolution every rectangle lies on the screen.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"

namespace ft {
namespace {

// Loads each scene the content names into a world of its own, walks the object tree from the roots
// down and measures the objects that isWidget picks. One text, image, button or slider component
// is enough to count; other objects are passed over, but their children are still visited.
// Failures do not stop the walk, so one run can report several bad paths.
bool isWidget(const GameObject& o) {
  return o.getComponent<Text>() || o.getComponent<Image>() || o.getComponent<Button>() ||
         o.getComponent<Slider>();
}

TEST(WidgetLayout, EveryWidgetOfEveryScreenHasARectangleOnTheScreen) {
  auto content = Content::loadAndValidate(FIRETEAM_CONTENT_DIR);
  const glm::vec2 screen(RectTransform::kReferenceWidth, RectTransform::kReferenceHeight);
  int widgets = 0;
  for (const std::string& scene : content->sceneNames()) {
    World world(WorldOptions{content, nullptr, 0});
    Scene& s = world.loadSceneNow(scene);
    // Held in a named std::function because the lambda has to call itself for the children.
    std::function<void(GameObject&, const std::string&)> visit = [&](GameObject& o,
                                                                     const std::string& path) {
      if (isWidget(o)) {
        ++widgets;
        const RectTransform* r = RectTransform::of(o);
        if (!r) {
          ADD_FAILURE() << scene << ": " << path << " is a widget without a RectTransform";
        } else {
          ScreenRect rect = r->screenRect(screen);
          // Half a unit of slack on each side allows for rounding: an x of -0.4 passes, -0.6
          // fails.
          EXPECT_TRUE(rect.x >= -0.5f && rect.y >= -0.5f && rect.x + rect.w <= screen.x + 0.5f &&
                      rect.y + rect.h <= screen.y + 0.5f)
              << scene << ": " << path << " leaves the screen: " << rect.x << "," << rect.y << " "
              << rect.w << "x" << rect.h;
        }
      }
      for (GameObject* c : o.children()) visit(*c, path + "/" + c->name());
    };
    for (GameObject* root : s.rootObjects()) visit(*root, root->name());
  }
  // Without this floor, a walk that found no widgets would check nothing and still pass.
  EXPECT_GT(widgets, 100);
}

}  // namespace
}  // namespace ft
