/*
 * Resolves the player's camera, body and weapons once at start, then turns objects that enter the
 * trigger into weapons, health or grenades. The lookup is a chain from the tagged camera to the
 * objects its component names and on to their components, and the pickup code tests each handle it
 * uses because a link may be missing. Pickups are told apart by tag. Their effects go to the
 * weapons component, the level manager and the stored grenade count.
 */
#include "level/player.h"

#include "level/game_play_manger.h"
#include "level/hud_widgets.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/fpskit/fps_camera.h"
#include "platform/fpskit/player_controller.h"
#include "platform/fpskit/weapon_behavior.h"
#include "state/pref_keys.h"
#include "state/stored_values.h"
#include "weapons/collect_guns.h"
#include "weapons/player_weapons.h"
#include "weapons/weapon_slots.h"

namespace game {

ft::RunInstance<Player> Player::Instance;

namespace {
const auto playerReflection = ft::reflect<Player>("Player")
                                  .instance(&Player::Instance)
                                  .field("playerController", &Player::playerController)
                                  .field("weaponBehavior", &Player::weaponBehavior)
                                  .field("PlayerWeaponsComponent", &Player::PlayerWeaponsComponent)
                                  .field("cameraComponent", &Player::cameraComponent)
                                  .field("mainCamera", &Player::mainCamera)
                                  .field("weaponObj", &Player::weaponObj)
                                  .field("playerObj", &Player::playerObj);

void playPickupSound(ft::GameObject& pickup) { hud::playOn(&pickup); }
}  // namespace

void Player::start() {
  Instance = this;
  auto cameras = world().findGameObjectsWithTag("MainCamera");
  // With several tagged cameras the first one found is used.
  mainCamera = cameras.empty() ? nullptr : cameras.front();
  cameraComponent = mainCamera ? mainCamera->getComponent<ft::FpsCamera>() : nullptr;
  // Without a camera component, playerObj and weaponObj keep the values they already had, and the
  // lookups below work from those.
  if (cameraComponent) {
    playerObj = cameraComponent->playerObj;
    weaponObj = cameraComponent->weaponObj;
  }
  PlayerWeaponsComponent = weaponObj ? weaponObj->getComponent<PlayerWeapons>() : nullptr;
  playerController = playerObj ? playerObj->getComponent<ft::PlayerController>() : nullptr;
  weaponBehavior =
      PlayerWeaponsComponent ? PlayerWeaponsComponent->weaponBehaviorInHand() : nullptr;
  // The weapons put their first gun in hand after this start step: record the weapon in hand
  // as soon as there is one, which is the weapon the level started with.
  if (!weaponBehavior && PlayerWeaponsComponent) startRoutine(RecordWeaponInHand());
}

ft::Routine Player::RecordWeaponInHand() {
  // An upper limit on the wait, about 10 seconds at 60 frames a second, so the routine ends even
  // if no weapon is ever taken in hand.
  constexpr int kMaxFrames = 600;
  for (int frame = 0; frame < kMaxFrames && !weaponBehavior; ++frame) {
    co_await ft::nextFrame();
    // The handle is read again after each wait, because the weapons object may be destroyed
    // between frames.
    if (PlayerWeapons* weapons = PlayerWeaponsComponent.get())
      weaponBehavior = weapons->weaponBehaviorInHand();
  }
}

void Player::onTriggerEnter(ft::Collider& other) {
  world().log().info("fsdfsdfsd");
  ft::GameObject& pickup = other.gameObject();
  auto heal = [this] {
    // Sets full health rather than adding to it, so 30 and 90 both become 100. The medkit button
    // uses the same value.
    if (playerController) playerController->hitPoints = 100.0f;
  };
  if (pickup.compareTag(pickup_tags::Gun)) {
    auto* gun = pickup.getComponent<CollectGuns>();
    // A tagged object without CollectGuns is left in the scene untouched.
    if (!gun) return;
    const int slot = gun->SwitchGunNumber;
    PlayerWeapons* weapons = PlayerWeaponsComponent.get();
    // The weapon is marked as owned before the selection routine starts, so the routine finds it
    // already in the player's possession.
    if (weapons)
      if (auto* behaviour = weapons->behaviorInSlot(slot)) behaviour->haveWeapon = true;
    // Slots are appended without a search, so taking the same gun twice lists its slot twice.
    if (GamePlayManger::GP) GamePlayManger::GP->CollectedGuns.push_back(slot);
    if (weapons) weapons->startRoutine(weapons->SelectWeapon(slot, false, false));
    if (ft::GameObject* parent = pickup.parent())
      world().destroy(*parent);
    else
      world().destroy(pickup);
  } else if (pickup.compareTag(pickup_tags::Health)) {
    heal();
    playPickupSound(pickup);
    world().destroy(pickup);
  } else if (pickup.compareTag(pickup_tags::Crate)) {
    // Children count from zero, so this hides the second child of the topmost object. Reordering
    // the children of a crate template changes what is hidden.
    if (ft::GameObject* lid = pickup.root()->child(1)) lid->setActive(false);
    heal();
    playPickupSound(pickup);
    if (ft::GameObject* parent = pickup.parent())
      world().destroy(*parent);
    else
      world().destroy(pickup);
  } else if (pickup.compareTag(pickup_tags::Grenade)) {
    PlayerWeapons* weapons = PlayerWeaponsComponent.get();
    ft::WeaponBehavior* grenades =
        weapons ? weapons->behaviorInSlot(weapon_slots::kGrenade) : nullptr;
    world().log().info(std::to_string(grenades ? grenades->ammo : 0));
    // The store must change before GrenadeRefresh, which reads the count back from it: with 2
    // stored, the text then shows 3.
    addToStored(world().prefs(), keys::GrenadeAmmo, 1);
    // GrenadeRefresh also updates the ammo of the weapons, so the direct call is needed just when
    // there is no level manager.
    if (GamePlayManger::GP)
      GamePlayManger::GP->GrenadeRefresh();
    else if (weapons)
      weapons->GranedeUpdateAmmo();
    playPickupSound(pickup);
    world().destroy(pickup);
  }
}

}  // namespace game
