// The auto-assist registry: handing the target to the LookAtEnemy1 aids, the enemy list,
// Shoot's guard on the aids' flag, switching the LookAtEnemy aids, and the kit's report hook.
#include "aim/aim_manager1.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "aim/enemy1.h"
#include "aim/look_at_enemy.h"
#include "aim/look_at_enemy1.h"
#include "platform/engine/core/world.h"
#include "platform/fpskit/game_hooks.h"

namespace {

using game::AimManager1;
using game::LookAtEnemy;
using game::LookAtEnemy1;

// Runs AimManager1 in a scene of three objects, each carrying a LookAtEnemy1 and a LookAtEnemy.
// SetUp builds them before the registry and steps one frame, so the registry's start finds all
// three, then empties the log so that tests compare only their own lines. Tests hand over a target
// through CurrentEnemy or the kit's hook and check the registry, the aids, the log and what
// survives the next frame. LookAtEnemy1::canShoot is shared by the whole class, so it is reset
// before and after each test.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    LookAtEnemy1::canShoot = false;
    for (const char* name : {"leftArm", "rightArm", "spine"}) {
      auto& o = world.createObject(name);
      aids.push_back(o.addComponent<LookAtEnemy1>());
      o.addComponent<LookAtEnemy>();
    }
    registry = world.createObject("rig").addComponent<AimManager1>();
    world.step(1 / 60.f);
    world.log().clear();
  }
  void TearDown() override { LookAtEnemy1::canShoot = false; }

  // The component's me is wired by hand to the object that carries it; with killable false there
  // is no Enemy1, the case Shoot has to leave alone.
  ft::GameObject& soldier(const char* name, bool killable = true) {
    auto& o = world.createObject(name);
    if (killable) o.addComponent<game::Enemy1>()->me = &o;
    return o;
  }
  std::vector<std::string> logLines() {
    std::vector<std::string> out;
    for (auto& l : world.log().lines()) out.push_back(l.text);
    return out;
  }

  ft::World world;
  std::vector<LookAtEnemy1*> aids;
  AimManager1* registry = nullptr;
};

TEST_F(Registry, StartPublishesAndCollectsTheAidsOfTheScene) {
  EXPECT_EQ(AimManager1::Aimmanager.get(), registry);
  ASSERT_EQ(registry->lookAtEnemies.size(), 3u);
  for (size_t i = 0; i < aids.size(); ++i) EXPECT_EQ(registry->lookAtEnemies[i].get(), aids[i]);

  // An aid made later is never handed targets.
  auto* late = world.createObject("late").addComponent<LookAtEnemy1>();
  auto& target = soldier("soldier");
  registry->CurrentEnemy(&target);
  EXPECT_FALSE(late->enemy);
  for (auto* aid : aids) EXPECT_EQ(aid->enemy.get(), &target);
  EXPECT_EQ(registry->closestEnemy.get(), &target);
}

TEST_F(Registry, RemoveEnemiesDropsOneOccurrenceOfTheTarget) {
  auto& a = soldier("a");
  auto& b = soldier("b");
  registry->AddEnemies(&a);
  registry->AddEnemies(&b);
  registry->AddEnemies(&a);

  registry->RemoveEnemies();  // no target yet: nothing happens
  EXPECT_EQ(registry->enemiesList.size(), 3u);

  registry->CurrentEnemy(&a);
  // The list is a, b, a at this point. Only the first a goes, leaving b, a, so an enemy added
  // twice needs two removals.
  registry->RemoveEnemies();
  ASSERT_EQ(registry->enemiesList.size(), 2u);
  EXPECT_EQ(registry->enemiesList[0].get(), &b);
  EXPECT_EQ(registry->enemiesList[1].get(), &a);
  EXPECT_EQ(registry->closestEnemy.get(), &a) << "the target stays";
  EXPECT_EQ(aids[0]->enemy.get(), &a);

  registry->RemoveCurrentEnemy();
  EXPECT_FALSE(registry->closestEnemy);
  EXPECT_EQ(aids[2]->enemy.get(), &a) << "the aids keep their target";
  // The a still in the list stays, because removal goes by the registry's own target, now empty,
  // and not by what the aids hold.
  registry->RemoveEnemies();
  EXPECT_EQ(registry->enemiesList.size(), 2u);
}

TEST_F(Registry, ShootKillsOnlyWhileAnArmIsOnTarget) {
  auto& target = soldier("Soldier_3");
  registry->CurrentEnemy(&target);

  // With the flag false the shot is still logged but the target lives; the frame runs before the
  // check because a destroy would only show after it.
  registry->Shoot();
  world.step(1 / 60.f);
  EXPECT_EQ(logLines(), std::vector<std::string>{"Fire!"});
  EXPECT_TRUE(world.find("Soldier_3"));

  LookAtEnemy1::canShoot = true;
  world.log().clear();
  registry->Shoot();
  EXPECT_EQ(logLines(), (std::vector<std::string>{"Fire!", "Soldier_3", "True"}));
  // The object exists until the frame ends, so a handle can still be taken after Shoot. It goes
  // empty on destruction, whereas the reference target would dangle.
  ft::Handle<ft::GameObject> h = &target;
  world.step(1 / 60.f);
  EXPECT_FALSE(h) << "Die destroyed the target";

  // A destroyed target counts as none; one without Enemy1 is left alone.
  world.log().clear();
  registry->Shoot();
  EXPECT_EQ(logLines(), std::vector<std::string>{"Fire!"});
  auto& plain = soldier("plain", false);
  registry->CurrentEnemy(&plain);
  registry->Shoot();
  world.step(1 / 60.f);
  EXPECT_TRUE(world.find("plain"));
}

TEST_F(Registry, AutoAssistSwitchesTheLookAtEnemyBesideEachAid) {
  registry->AutoAssistOFF();
  for (auto* aid : aids) EXPECT_FALSE(aid->getComponent<LookAtEnemy>()->enabled());
  EXPECT_TRUE(aids[0]->enabled()) << "the LookAtEnemy1 aids themselves stay on";
  // Leaves a dead entry that AutoAssistON has to pass over. The raw pointer aids[1] must not be
  // used after the next step.
  world.destroy(aids[1]->gameObject());
  world.step(1 / 60.f);
  registry->AutoAssistON();
  EXPECT_TRUE(aids[0]->getComponent<LookAtEnemy>()->enabled());
  EXPECT_TRUE(aids[2]->getComponent<LookAtEnemy>()->enabled());
}

TEST_F(Registry, TheKitsReportGivesTheRootsFirstChild) {
  auto& hooks = world.service<ft::FpsGameHooks>();
  ASSERT_TRUE(hooks.reportAimedEnemy);
  auto& root = world.createObject("soldierRoot");
  auto& body = world.createObject("body", &root);
  world.createObject("gun", &root);
  hooks.reportAimedEnemy(root);
  EXPECT_EQ(registry->closestEnemy.get(), &body);
  EXPECT_EQ(aids[1]->enemy.get(), &body);

  auto& bare = world.createObject("bare");
  hooks.reportAimedEnemy(bare);  // nothing to aim at: the target stays
  EXPECT_EQ(registry->closestEnemy.get(), &body);

  // Once the registry is gone the hook it left does nothing.
  world.destroy(registry->gameObject());
  world.step(1 / 60.f);
  // The root still has a first child, so only the missing registry can stop the hook here.
  hooks.reportAimedEnemy(root);
  EXPECT_FALSE(AimManager1::Aimmanager);
}

}  // namespace
