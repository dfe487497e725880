// The player's pickups, the item dropper, the crate landing, the carried-pickup release, the
// enemy health bar, the bullet-mark size and the clock reset.

#include <gtest/gtest.h>

#include "level/active_grande.h"
#include "level/counter.h"
#include "level/enemy_health_counter.h"
#include "level/game_play_manger.h"
#include "level/impact_root.h"
#include "level/level_fixture.h"
#include "level/player.h"
#include "level/weapon_spawn.h"
#include "platform/engine/content/content.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/ui/image.h"
#include "platform/fpskit/player_controller.h"
#include "platform/npcai/ai_health.h"

namespace game::test {
namespace {

// The pickup handling is a contact callback; the probe lets a test deliver the contact.
class PlayerProbe : public Player {
 public:
  void touch(ft::Collider& other) { onTriggerEnter(other); }
};

struct Pickups : ::testing::Test {
  LevelFixture f;
  PlayerProbe* player = nullptr;
  ft::PlayerController* pc = nullptr;

  void SetUp() override {
    f.startLevel(1);
    pc = f.gp().CurrentPlayer->getComponent<ft::PlayerController>();
    player = f.gp().CurrentPlayer->addComponent<PlayerProbe>();
    // The frame lets the new component start before its controller is assigned, so nothing it does
    // at startup can replace the test's value.
    f.frames(1);
    player->playerController = pc;
    // 20 lies well below full health, so a heal to 100 and an untouched value are easy to tell
    // apart.
    pc->hitPoints = 20.0f;
  }
  // A pickup tagged `tag` with a collider to touch: child 0 of a holder whose child 1 is a
  // parachute, as a supply crate is built.
  ft::Collider& pickup(const std::string& tag) {
    ft::GameObject& holder = f.world().createObject("Holder");
    // Creation order sets the child index: the item has to come before the parachute, or the crate
    // test would look at the wrong child.
    ft::GameObject& item = f.world().createObject("Item", &holder);
    f.world().createObject("Parachute", &holder);
    item.setTag(tag);
    return *item.addComponent<ft::SphereCollider>();
  }
};

TEST_F(Pickups, PowerHealsAndRemovesOnlyItself) {
  ft::Collider& c = pickup("power");
  ft::Handle<ft::GameObject> holder = c.gameObject().parent();
  // Handles are taken before the contact, since the collider goes away with its item. Only the
  // item may disappear; the holder has to survive.
  ft::Handle<ft::GameObject> item = &c.gameObject();
  player->touch(c);
  f.frames(1);
  EXPECT_EQ(pc->hitPoints, 100.0f);
  EXPECT_FALSE(item);
  EXPECT_TRUE(holder);
  EXPECT_EQ(f.logCount("fsdfsdfsd"), 1u);
}

TEST_F(Pickups, CrateHealsHidesItsSecondChildAndRemovesItsParent) {
  ft::Collider& c = pickup("Crate");
  ft::Handle<ft::GameObject> holder = c.gameObject().parent();
  player->touch(c);
  // The parachute is hidden during the contact itself, before a frame has run. The holder can
  // still be read here and is gone only after the next frame.
  EXPECT_FALSE(holder->child(1)->activeSelf());
  f.frames(1);
  EXPECT_EQ(pc->hitPoints, 100.0f);
  EXPECT_FALSE(holder);
}

TEST_F(Pickups, GrenadeRaisesTheStockAndShowsTheButton) {
  EXPECT_FALSE(f.object("Hud/UseGrenade")->activeSelf());
  ft::Collider& c = pickup("grenadepick");
  ft::Handle<ft::GameObject> item = &c.gameObject();
  player->touch(c);
  f.frames(1);
  EXPECT_EQ(f.prefs().getInt("grenade_ammo"), 1);
  EXPECT_TRUE(f.object("Hud/UseGrenade")->activeSelf());
  EXPECT_EQ(f.text("Hud/UseGrenade/Count"), "1");
  EXPECT_FALSE(item);
  // A grenade must not heal, so health stays at the 20 from SetUp.
  EXPECT_EQ(pc->hitPoints, 20.0f);
}

TEST_F(Pickups, OtherTagsOnlyLog) {
  ft::Collider& c = pickup("Wood");
  ft::Handle<ft::GameObject> item = &c.gameObject();
  player->touch(c);
  f.frames(1);
  EXPECT_TRUE(item);
  // The line is logged for a tag without any effect as well, so it shows the contact arrived, not
  // that something was picked up.
  EXPECT_EQ(f.logCount("fsdfsdfsd"), 1u);
}

nlohmann::json dropperScene() {
  // All three item kinds use the same template, so the test can count the result by one tag
  // whichever kind is chosen. The spawn point is turned by 45 degrees to show that its heading is
  // carried over.
  return nlohmann::json::parse(R"([
    {"name": "Ragdoll", "components": [{"type": "WeaponSpawn", "enabled": false, "spawnTime": 5,
      "gunTemplate": "Item", "healthTemplate": "Item", "grenadeTemplate": "Item",
      "SpawnPosition": "Ragdoll/At"}],
     "children": [{"name": "At", "position": [2, 0, 3], "rotation": [0, 45, 0]}]}])");
}

// A bare world without a level, for components that need no manager. There is no world until load
// has been called, and load also runs one frame, so the scene's enabled components have had a
// first update when a test goes on.
struct Props : ::testing::Test {
  std::unique_ptr<ft::World> world;
  void load(nlohmann::json objects) {
    auto content = std::make_shared<ft::Content>();
    content->addTemplate("Item", nlohmann::json::parse(R"({"name": "Item", "tag": "power"})"));
    content->addScene("Props", std::move(objects));
    content->setBuildList({"Props"});
    ft::WorldOptions o;
    o.content = content;
    world = std::make_unique<ft::World>(std::move(o));
    world->loadSceneNow("Props");
    world->step(1.0f / 60.0f);
  }
  int items() { return static_cast<int>(world->findGameObjectsWithTag("power").size()); }
};

TEST_F(Props, ItemDropperPlacesOneItemAndReplacesItOnlyWhenTaken) {
  load(dropperScene());
  EXPECT_EQ(items(), 0);  // switched off until the soldier dies
  auto* dropper = world->find("Ragdoll")->getComponent<WeaponSpawn>();
  dropper->setEnabled(true);
  world->step(1.0f / 60.0f);
  ASSERT_EQ(items(), 1);
  EXPECT_EQ(world->log().count("Item Number = " + std::to_string(dropper->SpawnItemNumb)), 1u);
  ft::GameObject* item = world->findGameObjectsWithTag("power").front();
  // The spawn point is at height 0, so the item floats 1 above it. It is tipped by 90 degrees
  // around x and keeps the point's 45 degrees around y.
  EXPECT_NEAR(item->transform().position().y, 1.0f, 1e-5);
  EXPECT_NEAR(item->transform().position().x, 2.0f, 1e-5);
  EXPECT_NEAR(item->transform().eulerAngles().x, 90.0f, 1e-3);
  EXPECT_NEAR(item->transform().eulerAngles().y, 45.0f, 1e-3);

  // 600 frames are 10 s, twice the spawnTime of 5, so an item left lying blocks the next one
  // however long it waits.
  world->stepFrames(600, 1.0f / 60.0f);
  EXPECT_EQ(items(), 1);  // never taken: no second item

  world->destroy(*item);
  // 240 frames are 4 s, still short of the 5 s wait. The next 70 bring the total to 310 frames,
  // about 5.17 s, and the replacement is there.
  world->stepFrames(60 * 4, 1.0f / 60.0f);
  EXPECT_EQ(items(), 0);
  world->stepFrames(70, 1.0f / 60.0f);
  EXPECT_EQ(items(), 1);
}

TEST_F(Props, CrateFreezesOnLandingUnlessChkIsSet) {
  load(nlohmann::json::parse(R"([
    {"name": "Floor", "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "Crate", "position": [0, 3, 0], "components": [{"type": "BoxCollider"},
      {"type": "Rigidbody"}, {"type": "cratesettings"}]},
    {"name": "Loose", "position": [5, 3, 0], "components": [{"type": "BoxCollider"},
      {"type": "Rigidbody"}, {"type": "cratesettings", "chk": true}]}])"));
  // Three seconds give both boxes time to fall from height 3. The floor spans -10 to 10 along x,
  // so the loose one at 5 lands on it too and differs from the first only in chk.
  world->stepFrames(180, 1.0f / 60.0f);
  EXPECT_TRUE(world->find("Crate")->getComponent<ft::Rigidbody>()->isKinematic());
  EXPECT_FALSE(world->find("Loose")->getComponent<ft::Rigidbody>()->isKinematic());
}

TEST_F(Props, CarriedPickupIsReleasedAfterThreeSeconds) {
  load(nlohmann::json::parse(R"([
    {"name": "Carrier", "position": [1, 2, 3], "children": [
      {"name": "Grenade", "position": [0, 1, 0], "components": [{"type": "activeGrande"}]}]}])"));
  ft::Handle<ft::GameObject> carrier = world->find("Carrier");
  ft::Handle<ft::GameObject> grenade = world->find("Carrier/Grenade");
  // 170 frames are about 2.83 s and the next 20 bring it to about 3.17 s, so the two checks lie on
  // either side of the 3 s limit.
  world->stepFrames(170, 1.0f / 60.0f);
  EXPECT_TRUE(carrier);
  world->stepFrames(20, 1.0f / 60.0f);
  EXPECT_FALSE(carrier);
  ASSERT_TRUE(grenade);
  // The grenade has to be detached before its carrier is destroyed, or it would go with it. It
  // keeps its world position: (1, 2, 3) plus the local (0, 1, 0) gives (1, 3, 3).
  EXPECT_EQ(grenade->parent(), nullptr);
  EXPECT_EQ(grenade->transform().position(), glm::vec3(1, 3, 3));
}

TEST_F(Props, EnemyHealthBarFollowsHealthAndGoesWithIt) {
  load(nlohmann::json::parse(R"([
    {"name": "Soldier", "components": [{"type": "AiHealth"}], "children": [
      {"name": "Bar", "components": [{"type": "Image"},
        {"type": "EnemyHealthCounter", "HS": "Soldier", "HealthBar": "Soldier/Bar"}]}]}])"));
  auto* health = world->find("Soldier")->getComponent<ft::AiHealth>();
  ft::Handle<ft::GameObject> bar = world->find("Soldier/Bar");
  health->health = 50.0f;
  world->step(1.0f / 60.0f);
  // 50 health fills a quarter of the bar, so a full bar stands for 200.
  EXPECT_FLOAT_EQ(bar->getComponent<ft::Image>()->fillAmount(), 0.25f);
  health->health = 0.0f;
  world->step(1.0f / 60.0f);
  // At zero health a single frame is enough to remove the bar's object.
  EXPECT_FALSE(bar);
}

TEST_F(Props, BulletMarksOnScaledRootsTakeTheOverride) {
  load(nlohmann::json::parse(R"([
    {"name": "Barrel", "scale": [2, 2, 2], "components": [{"type": "ImpactRoot", "SizeOfImapct": [0.1, 0.2, 0.3]}]},
    {"name": "Wall", "components": [{"type": "ImpactRoot", "SizeOfImapct": [0.1, 0.2, 0.3]}]},
    {"name": "Rock", "scale": [3, 3, 3]},
    {"name": "Mark"}])"));
  ft::GameObject& mark = *world->find("Mark");
  // An override needs both conditions: the wall has the component but a scale of 1, and the rock
  // is scaled but has no component. Both calls return false and leave the mark at its own size.
  EXPECT_FALSE(ImpactRoot::applyTo(mark, *world->find("Wall")));
  EXPECT_FALSE(ImpactRoot::applyTo(mark, *world->find("Rock")));
  EXPECT_EQ(mark.transform().localScale(), glm::vec3(1.0f));
  EXPECT_TRUE(ImpactRoot::applyTo(mark, *world->find("Barrel")));
  // The override replaces the mark's scale as written; the barrel's factor of 2 does not enter
  // into it.
  EXPECT_EQ(mark.transform().localScale(), glm::vec3(0.1f, 0.2f, 0.3f));
}

TEST_F(Props, CounterRestoresTheClockSpeed) {
  load(nlohmann::json::array());
  // The clock is stopped before the component exists, and the step still has to run it although no
  // game time passes.
  world->time().timeScale = 0.0f;
  world->createObject("Clock").addComponent<counter>();
  world->step(1.0f / 60.0f);
  EXPECT_EQ(world->time().timeScale, 1.0f);
}

}  // namespace
}  // namespace game::test
