// The kit against a soldier of the NPC AI package (its own hit boxes and health): shots and
// blasts reach the health through the hit boxes' plain damage path, head hits are reported,
// and the readout reads the health that is left.
#include <gtest/gtest.h>

#include "platform/engine/math/math3d.h"
#include "platform/engine/ui/text.h"
#include "platform/fpskit/grenade_projectile.h"
#include "platform/fpskit/kit_fixture.h"
#include "platform/npcai/hit_box.h"
#include "platform/npcai/npc_game_hooks.h"

namespace fpskit_test {
namespace {

struct NpcSoldier {
  ft::GameObject* root;
  ft::AiHealth* health;
};

NpcSoldier npcSoldier(Rig& rig, glm::vec3 feet) {
  ft::GameObject& root = rig.world.createObject("EnemySoldier");
  root.setTag("Enemy");
  root.transform().setPosition(feet);
  auto* health = root.addComponent<ft::AiHealth>();
  ft::GameObject& body = rig.world.createObject("Body", &root);
  body.setTag("HitBox");
  body.transform().setLocalPosition({0, 1.0f, 0});
  auto* capsule = body.addComponent<ft::CapsuleCollider>();
  capsule->radius = 0.25f;
  capsule->height = 1.2f;
  capsule->refresh();
  body.addComponent<ft::HitBox>();
  ft::GameObject& head = rig.world.createObject("Head", &root);
  head.setTag("HitBox");
  head.transform().setLocalPosition({0, 1.7f, 0});
  auto* sphere = head.addComponent<ft::SphereCollider>();
  sphere->radius = 0.13f;
  sphere->refresh();
  head.addComponent<ft::HitBox>()->isHead = true;
  return {&root, health};
}

TEST(KitWithSoldier, ShotsAtTheBodyLowerItsHealthAndTheReadoutFollows) {
  Rig rig;
  auto* text = rig.world.createObject("EnemyHit").addComponent<ft::Text>();
  rig.controller->enemyHitText = text;
  int headHits = 0;
  rig.world.service<ft::NpcGameHooks>().headHit = [&] { ++headHits; };
  // The camera is at 1.7 m: aim at the body's centre, 1 m up, 8 m ahead.
  NpcSoldier s = npcSoldier(rig, {0, 0.0f, 8.0f});
  rig.camera->transform().setLocalRotation(
      ft::math::euler({glm::degrees(std::atan2(0.7f, 8.0f)), 0, 0}));
  rig.gun->damage = 50.0f;
  rig.gun->fireRate = 0.1f;
  rig.frames(1);
  ASSERT_TRUE(rig.gun->fire());
  rig.frames(6);
  ASSERT_TRUE(rig.gun->fire());
  EXPECT_EQ(s.health->health, 100.0f);
  rig.frames(1);
  EXPECT_EQ(text->text, "HP: 50%");
  EXPECT_EQ(headHits, 0);
}

TEST(KitWithSoldier, AHeadShotIsReportedBeforeTheDamage) {
  Rig rig;
  int headHits = 0;
  rig.world.service<ft::NpcGameHooks>().headHit = [&] { ++headHits; };
  NpcSoldier s = npcSoldier(rig, {0, 0.0f, 8.0f});  // the head is at eye height
  rig.gun->damage = 30.0f;
  rig.frames(1);
  ASSERT_TRUE(rig.gun->fire());
  EXPECT_EQ(headHits, 1);
  EXPECT_EQ(s.health->health, 170.0f);
}

TEST(KitWithSoldier, AGrenadeHitsEveryHitBoxOfASoldierInRange) {
  Rig rig;
  int headHits = 0;
  rig.world.service<ft::NpcGameHooks>().headHit = [&] { ++headHits; };
  NpcSoldier s = npcSoldier(rig, {0, 0.0f, 20.0f});
  ft::GameObject& g = rig.world.createObject("Grenade");
  g.transform().setPosition({0, 1.3f, 20.0f});
  auto* grenade = g.addComponent<ft::GrenadeProjectile>();
  grenade->damage = 40.0f;
  grenade->radius = 6.0f;
  rig.frames(1);
  grenade->explode();
  EXPECT_EQ(headHits, 1);
  EXPECT_LT(s.health->health, 200.0f - 40.0f) << "body and head both take blast damage";
}

}  // namespace
}  // namespace fpskit_test
