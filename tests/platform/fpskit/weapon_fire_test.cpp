// Shots of a weapon: the rate of fire, what may stop a shot, the damage path, bullet marks,
// hens, the muzzle flash, and the "Reload" routine.
#include <gtest/gtest.h>

#include "platform/fpskit/fps_movement.h"
#include "platform/fpskit/kit_fixture.h"

namespace fpskit_test {
namespace {

// The shots fall on frames 1, 9, 17 and so on up to 57, eight within the 60, which leaves 22 of 30
// rounds. A shot can only happen on a frame, so the real interval is the rate rounded up to whole
// frames.
TEST(WeaponFire, TheRateOfFireLimitsShotsWhileTheTriggerIsHeld) {
  Rig rig;
  auto s = rig.soldier({0, 1.7f, 10.0f}, 200.0f);
  rig.gun->fireRate = 0.12f;  // 7.2 frames: a shot every 8th frame
  rig.gun->damage = 10.0f;
  rig.input->fireHold = true;
  rig.frames(60);
  EXPECT_EQ(rig.gun->shotsFired, 8);
  EXPECT_EQ(s.probe->plain.size(), 8u);
  EXPECT_EQ(rig.gun->bulletsToReload, 22);
  EXPECT_TRUE(rig.gun->shooting);
  rig.input->fireHold = false;
  rig.frames(10);
  EXPECT_FALSE(rig.gun->shooting);
  EXPECT_EQ(rig.gun->shotsFired, 8);
}

// Half a second is 30 frames. The refused attempts must not restart the wait: the try after 29
// frames fails, yet the shot one frame later goes off. Only real shots are counted.
TEST(WeaponFire, ASecondShotWithinTheRateIsRefused) {
  Rig rig;
  rig.frames(1);
  rig.gun->fireRate = 0.5f;
  EXPECT_TRUE(rig.gun->fire());
  EXPECT_FALSE(rig.gun->fire());
  rig.frames(29);  // 0.483 s
  EXPECT_FALSE(rig.gun->fire());
  rig.frames(1);
  EXPECT_TRUE(rig.gun->fire());
  EXPECT_EQ(rig.gun->shotsFired, 2);
}

// Each case gets a fresh rig, so no state carries over. The state is set after the starting frame
// and fire() is called with no frame in between, so the refusal has to come from what fire() reads
// at that moment.
TEST(WeaponFire, NoShotWhileSwitchingReloadingSprintingDeadOrNotInHand) {
  struct Case {
    const char* name;
    void (*set)(Rig&);
  };
  const Case cases[] = {
      {"switching", [](Rig& r) { r.inventory->switching = true; }},
      {"empty magazine", [](Rig& r) { r.gun->bulletsToReload = 0, r.gun->ammo = 0; }},
      {"holster slot", [](Rig& r) { r.gun->bulletsPerMag = 0, r.gun->bulletsToReload = 0; }},
      {"another weapon in hand", [](Rig& r) { r.inventory->inHand = nullptr; }},
      {"dead", [](Rig& r) { r.controller->applyDamage(100.0f); }},
      {"sprinting",
       [](Rig& r) {
         auto* m = r.player->addComponent<ft::FpsMovement>();
         m->sprintActive = true;
         m->setEnabled(false);  // keeps the flag as set
       }},
      {"reloading",
       [](Rig& r) {
         // A full magazine would refuse the reload and the case would test nothing, so it is
         // lowered to 10 first.
         r.gun->bulletsToReload = 10;
         r.gun->startReload();
       }},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.frames(1);
    c.set(rig);
    EXPECT_FALSE(rig.gun->fire()) << c.name;
    EXPECT_EQ(rig.gun->shotsFired, 0) << c.name;
  }
}

// The amount arrives unchanged and without a force vector.
TEST(WeaponFire, ShotsDamageThroughThePlainPath) {
  Rig rig;
  auto s = rig.soldier({0, 1.7f, 10.0f}, 200.0f);
  rig.gun->damage = 37.0f;
  rig.frames(1);
  ASSERT_TRUE(rig.gun->fire());
  EXPECT_EQ(s.probe->plain, (std::vector<float>{37.0f}));
  EXPECT_EQ(s.probe->forced, 0);
}

// Two objects are told apart here: the mark becomes a child of the object that was hit, so that it
// moves with it, while the hook is given the topmost object, the house.
TEST(WeaponFire, AShotIntoSceneryLeavesAMarkOnTheHitObject) {
  Rig rig;
  ft::GameObject& house = rig.world.createObject("House");
  house.transform().setLocalScale({2, 2, 2});
  ft::GameObject& wall = rig.box("Wall", {0, 1.7f, 6.0f}, {4, 4, 0.5f}, &house);
  ft::GameObject* markSeen = nullptr;
  ft::GameObject* rootSeen = nullptr;
  // Runs inside fire(), so both pointers are set as soon as the shot returns.
  rig.hooks().bulletMarkPlaced = [&](ft::GameObject& mark, ft::GameObject& root) {
    markSeen = &mark;
    rootSeen = &root;
    mark.transform().setLocalScale({0.5f, 0.5f, 0.5f});  // the game's override wins
  };
  rig.gun->markLifetime = 1.0f;
  rig.frames(1);
  ASSERT_TRUE(rig.gun->fire());
  ASSERT_NE(markSeen, nullptr);
  EXPECT_EQ(rootSeen, &house);
  EXPECT_EQ(markSeen->parent(), &wall);
  glm::vec3 p = markSeen->transform().position();
  // A depth of 0.5 doubled by the house's scale puts the front face at 6 - 0.5 = 5.5.
  EXPECT_NEAR(p.z, 6.0f - 0.5f, 0.01f);  // the wall is 1 m thick once scaled
  EXPECT_NEAR(p.y, 1.7f, 1e-3f);
  // Holds only if the kit has finished its own scaling before it calls the hook.
  EXPECT_EQ(markSeen->transform().localScale(), glm::vec3(0.5f));
  // A handle and not the raw pointer, because the mark is destroyed during the frames below and
  // the handle then reads as empty. One second is 60 frames, plus one to spare.
  ft::Handle<ft::GameObject> mark = markSeen;
  rig.frames(61);
  EXPECT_FALSE(mark) << "marks go after their lifetime";
}

TEST(WeaponFire, HitBoxesGetNoBulletMarks) {
  Rig rig;
  rig.soldier({0, 1.7f, 10.0f}, 200.0f);
  int marks = 0;
  rig.hooks().bulletMarkPlaced = [&](ft::GameObject&, ft::GameObject&) { ++marks; };
  rig.frames(1);
  ASSERT_TRUE(rig.gun->fire());
  EXPECT_EQ(marks, 0);
}

// The tag is on the root and the collider on a child, so the kit has to look from the hit object
// to its root. The hook gets that root and replaces the usual results: the probe on the body stays
// empty and no mark is made.
TEST(WeaponFire, AShotAtAHenGoesToTheGame) {
  Rig rig;
  ft::GameObject& hen = rig.world.createObject("Hen");
  hen.setTag("hen");
  hen.transform().setPosition({0, 1.7f, 5.0f});
  ft::GameObject& body = rig.box("HenBody", {0, 1.7f, 5.0f}, {0.5f, 0.5f, 0.5f}, &hen);
  auto* probe = body.addComponent<DamageProbe>();
  std::vector<ft::GameObject*> hens;
  int marks = 0;
  rig.hooks().henHit = [&](ft::GameObject& h) { hens.push_back(&h); };
  rig.hooks().bulletMarkPlaced = [&](ft::GameObject&, ft::GameObject&) { ++marks; };
  rig.frames(1);
  ASSERT_TRUE(rig.gun->fire());
  EXPECT_EQ(hens, (std::vector<ft::GameObject*>{&hen}));
  EXPECT_TRUE(probe->plain.empty());
  EXPECT_EQ(marks, 0);
}

TEST(WeaponFire, TheMuzzleFlashShowsBriefly) {
  Rig rig;
  ft::GameObject& flash = rig.world.createObject("Flash", rig.gunObject);
  rig.gun->muzzleFlash = &flash;
  // Three frames long. The checks are after two frames (0.033 s, still on) and four (0.067 s,
  // off), which avoids the frame that falls exactly on the limit.
  rig.gun->muzzleFlashTime = 0.05f;
  rig.frames(1);
  EXPECT_FALSE(flash.activeSelf());
  ASSERT_TRUE(rig.gun->fire());
  EXPECT_TRUE(flash.activeSelf());
  rig.frames(2);
  EXPECT_TRUE(flash.activeSelf());
  rig.frames(2);
  EXPECT_FALSE(flash.activeSelf());
}

TEST(WeaponSprint, StartingAndStoppingARunMarksASprintSwitch) {
  Rig rig;
  auto* move = rig.player->addComponent<ft::FpsMovement>();
  move->setEnabled(false);  // flags as the test sets them
  // Frames without a run must not mark anything, so the time is still the fake's starting value.
  rig.frames(2);
  EXPECT_EQ(rig.inventory->sprintSwitchTime, -1.0);
  move->sprintActive = true;
  rig.frames(1);
  // Read after the frame that saw the change. The comparison is exact because the mark carries
  // that frame's own time.
  double started = rig.world.time().time;
  EXPECT_EQ(rig.inventory->sprintSwitchTime, started);
  EXPECT_TRUE(rig.gun->sprint);
  EXPECT_TRUE(rig.gun->sprintAnim);
  rig.frames(5);
  EXPECT_EQ(rig.inventory->sprintSwitchTime, started) << "marked on the change only";
  move->sprintActive = false;
  rig.frames(1);
  // Stopping is a change too and gets its own mark with a new time.
  EXPECT_EQ(rig.inventory->sprintSwitchTime, rig.world.time().time);
  EXPECT_FALSE(rig.gun->sprintAnim);
}

// The magazine lacks 26 rounds but only 20 are in reserve, so a reload here cannot fill it.
class Reload : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counts the reloads that really begin; a refused request leaves it alone.
    rig.hooks().reloadStarted = [this] { ++started; };
    rig.gun->reloadTime = 1.5f;
    rig.gun->bulletsPerMag = 30;
    rig.gun->bulletsToReload = 4;
    rig.gun->ammo = 20;
    rig.frames(1);
  }
  Rig rig;
  int started = 0;
};

TEST_F(Reload, RefillsTheMagazineFromTheAmmunitionAfterTheReloadTime) {
  rig.input->reloadPress = true;
  rig.frames(1);
  EXPECT_TRUE(rig.gun->reloading());
  EXPECT_TRUE(rig.sights->reloading);
  EXPECT_EQ(started, 1);
  // The reload takes 1.5 s, or 90 frames from the press, so the magazine is still untouched after
  // 89.
  rig.frames(89);  // 1.483 s after the press
  EXPECT_EQ(rig.gun->bulletsToReload, 4);
  rig.frames(1);
  // Takes the smaller of the room left (30 - 4 = 26) and the reserve (20): 4 + 20 = 24, with
  // nothing left in reserve.
  EXPECT_EQ(rig.gun->bulletsToReload, 24);
  EXPECT_EQ(rig.gun->ammo, 0);
  EXPECT_EQ(rig.gun->bulletsReloaded, 20);
  EXPECT_FALSE(rig.gun->reloading());
  EXPECT_FALSE(rig.sights->reloading);
}

TEST_F(Reload, StopsByNameWithoutRefilling) {
  rig.gun->startReload();
  ASSERT_TRUE(rig.gun->reloading());
  rig.frames(30);
  rig.gun->stopRoutine("Reload");  // what a weapon switch does
  // The sights keep a flag of their own, so whoever cuts a reload short has to lower it as well as
  // stop the routine.
  rig.sights->reloading = false;
  EXPECT_FALSE(rig.gun->reloading());
  // Far longer than the 60 frames that were left, so a routine still running would have refilled
  // the magazine by now.
  rig.frames(120);
  EXPECT_EQ(rig.gun->bulletsToReload, 4);
  EXPECT_EQ(rig.gun->ammo, 20);
  EXPECT_TRUE(rig.gun->fire()) << "a cut-short reload leaves the weapon usable";
}

// No reload is pressed: the weapon's own frame step starts it. The reserve covers the whole
// magazine, so 30 go in and 50 - 30 = 20 remain.
TEST_F(Reload, AnEmptyMagazineReloadsByItself) {
  rig.gun->bulletsToReload = 0;
  rig.gun->ammo = 50;
  rig.frames(1);
  EXPECT_TRUE(rig.gun->reloading());
  rig.frames(90);
  EXPECT_EQ(rig.gun->bulletsToReload, 30);
  EXPECT_EQ(rig.gun->ammo, 20);
}

// The three reasons are tried in turn on one weapon: full, nothing in reserve, already reloading.
// The single start counted at the end is the first call with 5 in reserve, so the two refusals
// before it and the repeated call after it did not reach the hook.
TEST_F(Reload, IsRefusedWhenFullWithoutAmmunitionOrAlreadyReloading) {
  rig.gun->bulletsToReload = 30;
  rig.gun->startReload();
  EXPECT_FALSE(rig.gun->reloading());
  rig.gun->bulletsToReload = 10;
  rig.gun->ammo = 0;
  rig.gun->startReload();
  EXPECT_FALSE(rig.gun->reloading());
  rig.gun->ammo = 5;
  rig.gun->startReload();
  rig.gun->startReload();
  EXPECT_EQ(started, 1);
}

}  // namespace
}  // namespace fpskit_test
