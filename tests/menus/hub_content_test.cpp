// The menu content as shipped, and the content checks that refuse screens which would stop
// on their first refresh.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/load_context.h"

namespace {

using nlohmann::json;

TEST(HubContent, ShippedContentLoadsAndPassesItsChecks) {
  auto content = ft::Content::loadAndValidate(FIRETEAM_CONTENT_DIR);
  ASSERT_EQ(content->buildList().size(), 10u);
  EXPECT_EQ(content->buildList()[0], "Splash");
  EXPECT_EQ(content->buildList()[1], "LevelSelection");
  EXPECT_EQ(content->buildList()[2], "ModeSelect");
  ASSERT_NE(content->findTemplate("AdsController"), nullptr);
}

}  // namespace
