// The bot sees only what the view camera can see, and buys through the store's own buttons.
#include "app/bot.h"

#include <gtest/gtest.h>

#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/navigation/nav_mesh_agent.h"
#include "platform/engine/physics/collider.h"
#include "platform/fpskit/fps_camera.h"
#include "platform/fpskit/fps_input.h"
#include "platform/fpskit/look_controller.h"
#include "platform/fpskit/weapon_behavior.h"
#include "platform/npcai/soldier.h"
#include "state/pref_keys.h"
#include "support/shipped_content.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Level 1 of map 1 with its first soldier standing still 14 m in front of the player, and
// no more soldiers to come; a wall 7 m out when `wall` is set.
struct StandingSoldier {
  ft::World world{ft::WorldOptions{ft::test::shippedContent(), nullptr, 5}};
  ft::app::Bot bot{world};
  ft::Soldier* soldier = nullptr;

  explicit StandingSoldier(bool wall) {
    world.loadScene("Map1");
    for (int i = 0; i < 60 * 20 && ft::Soldier::living(world, ft::Soldier::Team::Enemy).empty();
         ++i)
      world.step(kDt);
    auto living = ft::Soldier::living(world, ft::Soldier::Team::Enemy);
    if (living.empty()) return;
    soldier = living.front();
    for (auto* s : ft::Soldier::living(world, ft::Soldier::Team::Enemy))
      if (s != soldier) s->gameObject().setActive(false);
    soldier->setEnabled(false);
    if (auto* agent = soldier->getComponent<ft::NavMeshAgent>()) agent->setEnabled(false);
    auto* look = ft::LookController::live.get();
    const glm::vec3 eye = look->viewCamera()->transform().position();
    look->faceTowards(eye + glm::vec3(0, 0, 10));
    glm::vec3 feet = look->transform().position();
    soldier->transform().setPosition(feet + glm::vec3(0, 0, 14));
    if (wall) {
      ft::GameObject& w = world.createObject("TestWall");
      w.transform().setPosition(feet + glm::vec3(0, 1.5f, 7));
      auto* box = w.addComponent<ft::BoxCollider>();
      box->size = {6.0f, 3.0f, 0.5f};
      box->refresh();
    }
  }

  // Plays `seconds` of game time; returns the shots the gun in hand fired.
  int play(float seconds) {
    auto* input = world.findObjectOfType<ft::FpsInput>();
    int held = 0;
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      bot.think();
      if (input && input->fireHold) ++held;
      world.step(kDt);
    }
    return held;
  }
};

TEST(Bot, DoesNotFireAtASoldierHiddenBehindCover) {
  StandingSoldier hidden(true);
  ASSERT_NE(hidden.soldier, nullptr);
  EXPECT_EQ(hidden.play(4.0f), 0) << "the bot held the trigger at a soldier behind a wall";

  // The same soldier in the open is seen, aimed at and shot.
  StandingSoldier open(false);
  ASSERT_NE(open.soldier, nullptr);
  EXPECT_GT(open.play(4.0f), 0) << "the bot never fired at a soldier in plain sight";
}

TEST(Bot, BuysTheDearestAffordableGunThroughTheStore) {
  ft::World world{ft::WorldOptions{ft::test::shippedContent(), nullptr, 3}};
  world.prefs().setInt(game::keys::HighScore, 5500);
  ft::app::Bot bot(world);
  world.loadScene(0);
  for (int i = 0; i < 60 * 90 && !bot.inLevel(); ++i) {
    bot.think();
    world.step(kDt);
  }
  ASSERT_TRUE(bot.inLevel()) << "the bot did not get from the hub into a level";
  // The store's dearest entry within 5,500 coins is the M4A1 at 5,000 (entry 6).
  EXPECT_EQ(world.prefs().getInt(game::keys::unlockKey(6)), 1);
  EXPECT_EQ(world.prefs().getInt(game::keys::unlockKey(7)), 0);
  EXPECT_EQ(world.prefs().getInt(game::keys::HighScore), 500);
}

TEST(Bot, ASeedPlaysTheSameAtEverySkill) {
  for (auto skill : {ft::app::Skill::Novice, ft::app::Skill::Regular, ft::app::Skill::Veteran}) {
    auto run = [&] {
      ft::World world{ft::WorldOptions{ft::test::shippedContent(), nullptr, 11}};
      ft::app::Bot bot(world, skill, 11);
      world.loadScene(0);
      for (int i = 0; i < 60 * 240 && bot.stats().levelsPlayed == 0; ++i) {
        bot.think();
        world.step(kDt);
      }
      return std::make_pair(world.time().frameCount, world.prefs().getInt(game::keys::HighScore));
    };
    EXPECT_EQ(run(), run()) << ft::app::skillName(skill);
  }
}

}  // namespace
