// The kits' hooks reach the running level, and do nothing once its manager is gone.

#include <gtest/gtest.h>

#include "behaviours/patrol.h"
#include "level/game_play_manger.h"
#include "level/impact_root.h"
#include "level/level_fixture.h"
#include "level/weapon_spawn.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio_service.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/content/content.h"
#include "platform/fpskit/game_hooks.h"
#include "platform/fpskit/player_controller.h"
#include "platform/npcai/npc_game_hooks.h"
#include "platform/services/daily_reward_calendar.h"

namespace game::test {
namespace {

TEST(LevelHooks, FirstPersonKitHooksReachTheLevel) {
  LevelFixture f;
  f.startLevel(1);
  auto& fps = f.world().service<ft::FpsGameHooks>();
  GamePlayManger& gp = f.gp();

  fps.reloadStarted();
  EXPECT_TRUE(gp.Reload);
  // The hook reads the manager's current state: a single AutoAssistCheck turns the answer from off
  // to on.
  EXPECT_FALSE(fps.autoAssistOn());
  gp.AutoAssistCheck();
  EXPECT_TRUE(fps.autoAssistOn());

  // The player controller took the HUD's ammunition display when it started.
  auto* pc = gp.CurrentPlayer->getComponent<ft::PlayerController>();
  EXPECT_EQ(pc->ammoDisplay.get(), f.object("Hud/Ammo"));
  EXPECT_EQ(pc->ammoDisplayShadow.get(), f.object("Hud/AmmoShadow"));

  ft::GameObject& barrel = f.world().createObject("Barrel");
  // The barrel needs a scale other than 1, because an unscaled root leaves the mark alone. The
  // mark takes 0.5 as it stands, not multiplied by the barrel's 3.
  barrel.transform().setLocalScale(glm::vec3(3.0f));
  barrel.addComponent<ImpactRoot>()->SizeOfImapct = glm::vec3(0.5f);
  ft::GameObject& mark = f.world().createObject("Mark");
  fps.bulletMarkPlaced(mark, barrel);
  EXPECT_EQ(mark.transform().localScale(), glm::vec3(0.5f));

  // Kept last because it ends the level.
  fps.playerDiedAfterFade();
  EXPECT_TRUE(gp.GO);
}

TEST(LevelHooks, AHenHitPlaysItsDeathAndRemovesIt) {
  LevelFixture f;
  f.startLevel(1);
  ft::GameObject& hen = f.world().createObject("Hen");
  hen.setTag("hen");
  hen.transform().setPosition({4, 0, 6});
  auto* animator = hen.addComponent<ft::Animator>();
  // The handle turns false when the hen is destroyed, which a raw pointer could not show.
  ft::Handle<ft::GameObject> henHandle = &hen;
  f.frames(1);
  // The wandering component names the death effect.
  hen.addComponent<patrol>()->DieEffect.tmpl = f.world().content()->findTemplate("Feathers");

  f.world().service<ft::FpsGameHooks>().henHit(hen);
  EXPECT_EQ(f.logCount("HEN"), 1u);
  EXPECT_EQ(animator->lastPlayed(), "die");
  EXPECT_TRUE(f.world().service<ft::AudioService>().wasStarted(
      *f.object("Hud/HenSound")->getComponent<ft::AudioSource>()));
  // The effect is found by the name in its template and has to appear where the hen stood.
  ft::GameObject* effect = f.world().find("Feathers");
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->transform().position(), glm::vec3(4, 0, 6));
  // Three frames are 0.05 s, half of the delay; the further 0.1 s brings the total to 0.15 s and
  // passes it.
  f.frames(3);
  EXPECT_TRUE(henHandle);  // removed 0.1 s of game time later
  f.seconds(0.1f);
  EXPECT_FALSE(henHandle);
}

TEST(LevelHooks, TheDeadSoldiersItemDropperIsSwitchedOn) {
  LevelFixture f;
  f.startLevel(1);
  ft::GameObject& ragdoll = f.world().createObject("Ragdoll");
  auto* dropper = ragdoll.addComponent<WeaponSpawn>();
  // Starts switched off, so finding it enabled afterwards can only come from the hook.
  dropper->setEnabled(false);
  f.world().service<ft::NpcGameHooks>().enableItemDropper(ragdoll);
  EXPECT_TRUE(dropper->enabled());
}

TEST(LevelHooks, HooksOfAnUnloadedLevelDoNothing) {
  LevelFixture f;
  f.startLevel(1);
  // A plain load replaces both level scenes, and the two frames let the change finish. The hook
  // services belong to the world, so they are still there to be called when the manager is gone.
  f.world().loadScene("Hub");
  f.frames(2);
  ASSERT_FALSE(GamePlayManger::GP);
  auto& npc = f.world().service<ft::NpcGameHooks>();
  auto& fps = f.world().service<ft::FpsGameHooks>();
  npc.countKill();
  npc.respawnCompanion();
  npc.playKillSound();
  npc.headHit();
  npc.removeAutoAssistTarget();
  fps.playerDiedAfterFade();
  fps.reloadStarted();
  // Hooks that return something need a neutral answer without a level: assist off and no display.
  EXPECT_FALSE(fps.autoAssistOn());
  EXPECT_EQ(fps.ammoDisplays().display, nullptr);
  f.world().service<ft::DailyRewardCalendar>().reportClaimed(1);
  // The next test shows that a claim raises HighScore while a level runs, so 0 here means the
  // claim was dropped.
  EXPECT_EQ(f.prefs().getInt("HighScore"), 0);
  EXPECT_EQ(f.logCount("One More Killed"), 0u);
}

TEST(LevelHooks, DailyClaimsGrantWhileALevelRuns) {
  LevelFixture f;
  f.startLevel(1);
  // HighScore starts unset and reads as 0, so the whole 5000 comes from this claim.
  f.world().service<ft::DailyRewardCalendar>().reportClaimed(5);
  EXPECT_EQ(f.prefs().getInt("HighScore"), 5000);
}

}  // namespace
}  // namespace game::test
