// The check of which component classes no content places (the game's own content is checked
// by `fireteam validate --unused` as a test of its own, outside this program's test classes).
#include "app/content_use.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/engine/content/content.h"

namespace {

TEST(ContentUse, AClassThatOnlyATemplateUsesCountsAndOneNobodyUsesIsNamed) {
  ft::Content content;
  content.addTemplate("Crate", {{"name", "Crate"}, {"components", {{{"type", "BoxCollider"}}}}});
  content.addScene(
      "Yard", nlohmann::json::array(
                  {{{"name", "Root"},
                    {"children", {{{"name", "Inner"}, {"components", {{{"type", "Text"}}}}}}}}}));
  auto unused = ft::app::unusedComponentClasses(content);
  auto has = [&](const char* n) {
    return std::find(unused.begin(), unused.end(), n) != unused.end();
  };
  EXPECT_FALSE(has("BoxCollider"));  // used by a template
  EXPECT_FALSE(has("Text"));         // used by a nested child of a scene object
  EXPECT_TRUE(has("patrol"));
  EXPECT_FALSE(has("Collider")) << "an abstract base cannot be placed and is not reported";
}

}  // namespace
