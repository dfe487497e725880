/*
 * Constructing a Rig creates the player, camera, weapon holder and rifle in a world of its own and
 * links them, and the test then sets fields or input flags and steps that world. FakeInventory
 * keeps its state in plain public fields, so a test can pose a situation directly and afterwards
 * read what the kit asked for. Targets come from box() and soldier(), and a soldier's DamageProbe
 * keeps the damage that reaches it. No frame has run when the constructor returns, so a test that
 * needs started components steps one frame first.
 */
#pragma once
// A player rig built in code for the kit's tests, with a fake game: an inventory component
// that records what the kit asks of it, damage receivers that record hits, and the game
// hooks set to lambdas by each test.
//
//   "FPS Player" (PlayerController, FpsInput, IronSights, capsule on the Player layer)
//     "Main Camera" at (0, 0.7, 0) (FpsCamera, tag MainCamera)
//       "Weapons" (FakeInventory)
//         "Rifle" (WeaponBehavior, slot 1, in hand)

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/content/content.h"
#include "platform/engine/core/damageable.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/fpskit/fps_camera.h"
#include "platform/fpskit/fps_input.h"
#include "platform/fpskit/game_hooks.h"
#include "platform/fpskit/inventory.h"
#include "platform/fpskit/iron_sights.h"
#include "platform/fpskit/player_controller.h"
#include "platform/fpskit/weapon_behavior.h"
#include "platform/npcai/ai_health.h"

namespace fpskit_test {

// Sixty of these steps make one second of game time, so a duration turns into a frame count: 0.5 s
// is 30 frames.
constexpr float kFrame = 1.0f / 60.0f;

// The setters store a value or log a call and do nothing else. No switch, throw or drop is carried
// out, so a state that a test poses holds until the test or a setter changes it.
class FakeInventory : public ft::Component, public ft::Inventory {
 public:
  std::vector<ft::Handle<ft::WeaponBehavior>> slots;
  // Kept apart from `slots`: changing one does not update the other, so a test that empties the
  // hand sets this field itself.
  ft::Handle<ft::WeaponBehavior> inHand;
  bool switching = false;
  bool displayingGrenade = false;
  bool pullingGrenade = false;
  bool offhandThrowActive = false;
  bool grenadeThrown = false;
  // Lies beyond the two slots the rig makes, so weaponBehaviorInSlot(10) gives null unless a test
  // enlarges `slots`.
  int grenadeSlotIndex = 10;
  // Stays at -1 until a sprint switch is marked, which lets a test tell "not marked" from a real
  // game time.
  double sprintSwitchTime = -1.0;
  int selected = -1;
  int recounts = 0;
  // Every call that changes state, in order.
  std::vector<std::string> calls;

  bool isSwitching() const override { return switching; }
  double lastSwitchTime() const override { return 0.0; }
  // Leaves no entry in `calls`, so a run that starts or stops does not upset a test comparing the
  // whole list.
  void markSprintSwitch(double t) override { sprintSwitchTime = t; }
  int weaponInHand() const override { return inHand ? inHand->weaponNumber : 0; }
  ft::WeaponBehavior* weaponBehaviorInHand() const override { return inHand.get(); }
  int grenadeSlot() const override { return grenadeSlotIndex; }
  bool isDisplayingGrenade() const override { return displayingGrenade; }
  bool isPullingGrenade() const override { return pullingGrenade; }
  // The argument also picks the log text, so raising and clearing the flag are told apart: true,
  // then false, leaves "pull", "clear pull". The two setters below work the same way.
  void setPullingGrenade(bool p) override {
    pullingGrenade = p;
    calls.push_back(p ? "pull" : "clear pull");
  }
  bool isOffhandThrowActive() const override { return offhandThrowActive; }
  void setOffhandThrowActive(bool a) override {
    offhandThrowActive = a;
    calls.push_back(a ? "offhand" : "clear offhand");
  }
  void setGrenadeThrown(bool t) override {
    grenadeThrown = t;
    calls.push_back(t ? "thrown" : "clear thrown");
  }
  // The time argument is dropped and the grenade flags keep their values; the log entry is the
  // only effect.
  void cancelActions(double) override { calls.push_back("cancel actions"); }
  int slotCount() const override { return static_cast<int>(slots.size()); }
  ft::WeaponBehavior* weaponBehaviorInSlot(int slot) const override {
    // The range is checked before the cast, because a negative slot would turn into a huge index.
    // In the rig, slot 1 gives the rifle, slot 0 is in range but holds an empty handle, and slot 2
    // is out of range; the last two give null.
    return slot >= 0 && slot < slotCount() ? slots[static_cast<size_t>(slot)].get() : nullptr;
  }
  // Does not touch `inHand` or `switching`: the request is recorded, and the weapon in hand stays
  // the same.
  void selectSlot(int slot) override {
    selected = slot;
    calls.push_back("select " + std::to_string(slot));
  }
  void recountWeapons() override { ++recounts; }
  void dropSlot(int slot) override { calls.push_back("drop " + std::to_string(slot)); }
};

// Records every hit taken, by path.
class DamageProbe : public ft::Component, public ft::Damageable {
 public:
  std::vector<float> plain;
  // Hits that arrive with a force vector are counted here without their amount, so total() leaves
  // them out. Tests expect 0 to prove that the kit took the plain overload.
  int forced = 0;
  void applyDamage(float amount) override { plain.push_back(amount); }
  void applyDamage(float, glm::vec3) override { ++forced; }
  float total() const {
    float t = 0.0f;
    for (float a : plain) t += a;
    return t;
  }
};

// The world takes its options when it is constructed, so Rig needs them as one expression in its
// initializer list.
inline ft::WorldOptions withContent(std::shared_ptr<const ft::Content> content) {
  ft::WorldOptions o;
  o.content = std::move(content);
  return o;
}

// The raw pointers own nothing. The objects belong to `world`, so a pointer is good only while its
// object exists there.
struct Rig {
  ft::World world;
  ft::GameObject* player = nullptr;
  ft::GameObject* camera = nullptr;
  ft::GameObject* weapons = nullptr;
  ft::GameObject* gunObject = nullptr;
  ft::PlayerController* controller = nullptr;
  ft::FpsInput* input = nullptr;
  ft::IronSights* sights = nullptr;
  ft::FpsCamera* view = nullptr;
  FakeInventory* inventory = nullptr;
  ft::WeaponBehavior* gun = nullptr;

  explicit Rig(std::shared_ptr<const ft::Content> content = nullptr)
      : world(withContent(std::move(content))) {
    player = &world.createObject("FPS Player");
    player->transform().setPosition({0.0f, 1.0f, 0.0f});
    // Set before the capsule is added, for the same reason as in box().
    player->setLayer(ft::layers::Player);
    controller = player->addComponent<ft::PlayerController>();
    input = player->addComponent<ft::FpsInput>();
    sights = player->addComponent<ft::IronSights>();
    auto* capsule = player->addComponent<ft::CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    // The radius and height were written after the collider was added, so it has to be refreshed
    // to take them up.
    capsule->refresh();

    camera = &world.createObject("Main Camera", player);
    camera->setTag("MainCamera");
    // With the player at y = 1 this puts the eye at y = 1.7, looking along +Z, which is why many
    // targets stand at (0, 1.7, z).
    camera->transform().setLocalPosition({0.0f, 0.7f, 0.0f});
    view = camera->addComponent<ft::FpsCamera>();
    weapons = &world.createObject("Weapons", camera);
    inventory = weapons->addComponent<FakeInventory>();
    view->playerObj = player;
    view->weaponObj = weapons;

    gunObject = &world.createObject("Rifle", weapons);
    gun = gunObject->addComponent<ft::WeaponBehavior>();
    gun->haveWeapon = true;
    gun->weaponNumber = 1;
    // The rifle's index equals its weaponNumber of 1, and slot 0 stays empty.
    inventory->slots.resize(2);
    inventory->slots[1] = gun;
    inventory->inHand = gun;
  }

  ft::FpsGameHooks& hooks() { return world.service<ft::FpsGameHooks>(); }
  void frames(int n, float dt = kFrame) { world.stepFrames(n, dt); }

  // A static box; `layer` is set before the collider so the body is made on it.
  ft::GameObject& box(const std::string& name, glm::vec3 position, glm::vec3 size,
                      ft::GameObject* parent = nullptr, int layer = ft::layers::Default) {
    ft::GameObject& o = world.createObject(name, parent);
    o.setLayer(layer);
    // A world position even when there is a parent: soldier() passes the same point for the root
    // and the body, and the body must not end up at twice that offset.
    o.transform().setPosition(position);
    auto* c = o.addComponent<ft::BoxCollider>();
    // The size is in local units and grows with a scaled parent: 0.5 deep under a parent of scale
    // 2 is 1 deep in the world.
    c->size = size;
    c->refresh();
    return o;
  }

  // A soldier: a root tagged "Enemy" with its health (disabled, so it only holds the value)
  // and a body hit box that records damage.
  struct Soldier {
    ft::GameObject* root;
    ft::GameObject* body;
    ft::AiHealth* health;
    DamageProbe* probe;
  };
  // `position` is the centre of the hit box, not the feet. At (0, 1.7, 5) the box spans y 0.8 to
  // 2.6 and its front face is at z = 4.7, so the level ray from the camera meets it. Another
  // `rootTag` gives a hit box that does not belong to an enemy.
  Soldier soldier(glm::vec3 position, float health, const std::string& rootTag = "Enemy") {
    ft::GameObject& root = world.createObject("Soldier");
    root.setTag(rootTag);
    root.transform().setPosition(position);
    auto* h = root.addComponent<ft::AiHealth>();
    h->setEnabled(false);
    // The probe records hits without lowering this value, so a soldier can take more damage than
    // it has health and still be a valid target.
    h->health = health;
    ft::GameObject& body = box("Body", position, {0.6f, 1.8f, 0.6f}, &root);
    body.setTag("HitBox");
    return {&root, &body, h, body.addComponent<DamageProbe>()};
  }
};

}  // namespace fpskit_test
