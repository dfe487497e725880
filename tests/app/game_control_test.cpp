// The runner's game actions on the real content, where the game itself can stop them.
#include <gtest/gtest.h>

#include "app/scenario/parser.h"
#include "app/scenario/runner.h"
#include "platform/engine/content/content.h"

namespace {

TEST(GameControl, WinLevelGivesUpWhenThePausedGameClockStandsStill) {
  ft::scenario::Runner runner(ft::Content::loadAndValidate(FIRETEAM_CONTENT_DIR));
  auto r = runner.runScript(ft::scenario::Parser::parse(R"(
load Map1
until loaded GamePlay within 10
frames 2
call GamePlayManger.GamePausePanel
win-level
expect timescale = 1
)",
                                                        "pause.scn"));
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0],
            "pause.scn:6: win-level: the game clock stood still for 600 s (time scale 0) (frame "
            "36034, game time 0.567 s)");
}

}  // namespace
