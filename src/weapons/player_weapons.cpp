/*
 * Sets up the player's weapons and answers questions about their slots. A slot is an index into
 * weaponOrder, and checkSlots() states what a usable order looks like. awake() publishes the
 * instance and loads the grenade count; start() then finds the camera and player parts, numbers
 * the slots and begins the first weapon switch. Slot lookups go through behaviorInSlot() and
 * animatorInSlot(), which return null for a bad slot, so callers test the result.
 */
#include "weapons/player_weapons.h"

#include "level/game_play_manger.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/camera/light.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/fpskit/fps_camera.h"
#include "platform/fpskit/fps_input.h"
#include "platform/fpskit/fps_movement.h"
#include "platform/fpskit/iron_sights.h"
#include "platform/fpskit/player_controller.h"
#include "platform/fpskit/weapon_behavior.h"
#include "state/pref_keys.h"
#include "weapons/weapon_slots.h"

namespace game {

// Reached from other code as PlayerWeapons::PW; awake() fills it, and the reflection below
// registers it as the class's instance.
ft::RunInstance<PlayerWeapons> PlayerWeapons::PW;

namespace {

// The number of slots with a fixed role. Slots from this index on may hold weapons of any name.
constexpr int kFixedSlots = weapon_slots::count();

// Refuses a player whose slots the switch and the unlock flags could not work with.
std::string checkSlots(PlayerWeapons& pw) {
  // The length is tested first because later checks index weaponOrder by the fixed roles.
  const int n = pw.slotTotal();
  if (n < kFixedSlots)
    return "weaponOrder holds " + std::to_string(n) + " weapons; the slot roles need at least " +
           std::to_string(kFixedSlots);
  for (int i = 0; i < n; ++i) {
    // This test must come before the others in the loop, since their messages read the object's
    // name.
    if (!pw.weaponOrder[i]) return "weaponOrder[" + std::to_string(i) + "] names no object";
    if (!pw.behaviorInSlot(i))
      return "weaponOrder[" + std::to_string(i) + "] '" + pw.weaponOrder[i]->name() +
             "' has no WeaponBehavior";
    if (!pw.animatorInSlot(i))
      return "weaponOrder[" + std::to_string(i) + "] '" + pw.weaponOrder[i]->name() +
             "' has no Animator";
    // Code addresses these slots by number, so each one must hold the weapon the role table names.
    // Reordering weaponOrder in a scene means changing that table too.
    if (i < kFixedSlots && pw.weaponOrder[i]->name() != weapon_slots::kSlots[i].weapon)
      return "weaponOrder[" + std::to_string(i) + "] is '" + pw.weaponOrder[i]->name() +
             "'; slot " + std::to_string(i) + " holds '" +
             std::string(weapon_slots::kSlots[i].weapon) + "'";
  }
  if (pw.grenadeOrder.empty()) return "grenadeOrder is empty; it needs at least one grenade weapon";
  for (size_t g = 0; g < pw.grenadeOrder.size(); ++g) {
    bool found = false;
    // Empty slots are left out of the comparison, so an unset grenade entry cannot pass by
    // matching an unset slot.
    for (const auto& slot : pw.weaponOrder) found = found || (slot && slot == pw.grenadeOrder[g]);
    if (!found) return "grenadeOrder[" + std::to_string(g) + "] is not one of weaponOrder";
  }
  // GranedeUpdateAmmo() writes the count to the grenade slot while start() takes its grenade from
  // grenadeOrder[0]; this rule makes both the same weapon.
  if (pw.grenadeOrder[0] != pw.weaponOrder[weapon_slots::kGrenade])
    return "grenadeOrder[0] must be the grenade slot " + std::to_string(weapon_slots::kGrenade) +
           " of weaponOrder";
  // Both fields are used as slot indices, so with 10 weapons they may run from 0 to 9.
  for (auto [name, value] :
       {std::pair{"firstWeapon", pw.firstWeapon}, {"backupWeapon", pw.backupWeapon}})
    if (value < 0 || value >= n)
      return std::string(name) + " = " + std::to_string(value) + " is not a slot of weaponOrder";
  // An empty string accepts the player; the first problem found is otherwise the one reported.
  return {};
}

// The strings repeat the member names exactly, odd spellings included. start() also uses one of
// the op names as text in its invoke() call, so a rename has to cover both places.
const auto playerWeaponsReflection =
    ft::reflect<PlayerWeapons>("PlayerWeapons")
        .instance(&PlayerWeapons::PW)
        .field("playerObj", &PlayerWeapons::playerObj)
        .field("cameraObj", &PlayerWeapons::cameraObj)
        .field("firstWeapon", &PlayerWeapons::firstWeapon)
        .field("maxWeapons", &PlayerWeapons::maxWeapons)
        .field("backupWeapon", &PlayerWeapons::backupWeapon)
        .field("grenadeWeapon", &PlayerWeapons::grenadeWeapon)
        .field("totalWeapons", &PlayerWeapons::totalWeapons)
        .field("currentWeapon", &PlayerWeapons::currentWeapon)
        .field("currentGrenade", &PlayerWeapons::currentGrenade)
        .field("weaponOrder", &PlayerWeapons::weaponOrder)
        .field("grenadeOrder", &PlayerWeapons::grenadeOrder)
        .field("waterMuzzleFlashColor", &PlayerWeapons::waterMuzzleFlashColor)
        .field("switchTime", &PlayerWeapons::switchTime)
        .field("sprintSwitchTime", &PlayerWeapons::sprintSwitchTime)
        .field("switching", &PlayerWeapons::switching)
        .field("displayingGrenade", &PlayerWeapons::displayingGrenade)
        .field("grenDisplayTime", &PlayerWeapons::grenDisplayTime)
        .field("sprintSwitching", &PlayerWeapons::sprintSwitching)
        .field("proneMove", &PlayerWeapons::proneMove)
        .field("cameraToggleState", &PlayerWeapons::cameraToggleState)
        .field("cameraToggleTime", &PlayerWeapons::cameraToggleTime)
        .field("dropWeapon", &PlayerWeapons::dropWeapon)
        .field("deadDropped", &PlayerWeapons::deadDropped)
        .field("changesnd", &PlayerWeapons::changesnd)
        .field("audioPaused", &PlayerWeapons::audioPaused)
        .field("aSources", &PlayerWeapons::aSources)
        .field("aSource", &PlayerWeapons::aSource)
        .field("sunLightObj", &PlayerWeapons::sunLightObj)
        .field("shadeColor", &PlayerWeapons::shadeColor)
        .field("prevWepToGrenIndex", &PlayerWeapons::prevWepToGrenIndex)
        .field("pullGrenadeState", &PlayerWeapons::pullGrenadeState)
        .field("grenadeThrownState", &PlayerWeapons::grenadeThrownState)
        .field("offhandThrowActive", &PlayerWeapons::offhandThrowActive)
        .field("shellParentTime", &PlayerWeapons::shellParentTime)
        .field("shellDzParentTime", &PlayerWeapons::shellDzParentTime)
        .field("shellBtParentTime", &PlayerWeapons::shellBtParentTime)
        .field("inputComponent", &PlayerWeapons::inputComponent)
        .field("movementComponent", &PlayerWeapons::movementComponent)
        .field("playerController", &PlayerWeapons::playerController)
        .field("ironSights", &PlayerWeapons::ironSights)
        .field("cameraComponent", &PlayerWeapons::cameraComponent)
        .field("mainCamera", &PlayerWeapons::mainCamera)
        .field("weaponsRoot", &PlayerWeapons::weaponsRoot)
        .field("weaponBehavior", &PlayerWeapons::weaponBehavior)
        .field("grenadeBehavior", &PlayerWeapons::grenadeBehavior)
        .field("allWeaponBehaviors", &PlayerWeapons::allWeaponBehaviors)
        .field("outgoingAnimator", &PlayerWeapons::outgoingAnimator)
        .field("handledAnimator", &PlayerWeapons::handledAnimator)
        .field("cameraAnimator", &PlayerWeapons::cameraAnimator)
        .op("SelectWeapon", &PlayerWeapons::SelectWeapon)
        .op("UpdateTotalWeapons", &PlayerWeapons::UpdateTotalWeapons)
        .op("GiveAllWeaponsAndAmmo", &PlayerWeapons::GiveAllWeaponsAndAmmo)
        .op("GranedeUpdateAmmo", &PlayerWeapons::GranedeUpdateAmmo)
        .op("CheckGunAvailable", &PlayerWeapons::CheckGunAvailable)
        .op("CurrentGunStatLoadToGamePlay", &PlayerWeapons::CurrentGunStatLoadToGamePlay)
        .op("SelectUnlockedGuns", &PlayerWeapons::SelectUnlockedGuns)
        .op("OnClick", &PlayerWeapons::OnClick)
        .op("CheckForGUnsAvailability", &PlayerWeapons::CheckForGUnsAvailability)
        .op("DropWeapon", &PlayerWeapons::DropWeapon)
        .op("DisplayGrenadeSwitch", &PlayerWeapons::DisplayGrenadeSwitch)
        .validate(checkSlots);

}  // namespace

// PW is set before the two calls, so whatever they reach can already find this component. The
// grenade count is in place before start() begins the first weapon switch.
void PlayerWeapons::awake() {
  PW = this;
  GranedeUpdateAmmo();
  CheckGunAvailable();
}

// The order matters here: player parts are found through the camera, slots are numbered before the
// grenade's number is read, and the backup weapon's flags are set before the total is counted.
void PlayerWeapons::start() {
  invoke("CurrentGunStatLoadToGamePlay", 1.0f);

  weaponsRoot = &gameObject();
  for (ft::GameObject* cam : world().findGameObjectsWithTag("MainCamera")) {
    // Only the first object with the tag is used.
    mainCamera = cam;
    break;
  }
  if (mainCamera) cameraComponent = mainCamera->getComponent<ft::FpsCamera>();
  // The camera's links replace any player and camera objects set earlier. Without an FpsCamera
  // those fields keep their values, and the player lookup below works from them.
  if (cameraComponent) {
    playerObj = cameraComponent->playerObj;
    cameraObj = cameraComponent->gameObject().parent();
  }
  if (playerObj) {
    inputComponent = playerObj->getComponentInChildren<ft::FpsInput>(true);
    movementComponent = playerObj->getComponentInChildren<ft::FpsMovement>(true);
    playerController = playerObj->getComponentInChildren<ft::PlayerController>(true);
    ironSights = playerObj->getComponentInChildren<ft::IronSights>(true);
  }

  // Gives weaponBehavior a value before the first switch is started further down.
  weaponBehavior = behaviorInSlot(firstWeapon);

  // Rebuilt from the children, so entries set beforehand are dropped. The list follows the object
  // tree, not weaponOrder, and can therefore hold weapons that have no slot.
  allWeaponBehaviors.clear();
  for (ft::WeaponBehavior* wb : gameObject().getComponentsInChildren<ft::WeaponBehavior>(true))
    allWeaponBehaviors.push_back(wb);

  // aSources holds the sources on this object, while aSource is a new one added to the player
  // object.
  aSources.clear();
  for (ft::AudioSource* source : gameObject().getComponents<ft::AudioSource>())
    aSources.push_back(source);
  if (playerObj) {
    ft::AudioSource* source = playerObj->addComponent<ft::AudioSource>();
    source->spatialBlend = 0.0f;
    source->playOnAwake = false;
    aSource = source;
  }

  // Each behaviour learns its own slot index here. The grenade lookup just below depends on it.
  for (int i = 0; i < slotTotal(); ++i)
    if (ft::WeaponBehavior* wb = behaviorInSlot(i)) wb->weaponNumber = i;

  currentGrenade = 0;
  if (!grenadeOrder.empty() && grenadeOrder[0]) {
    grenadeBehavior = grenadeOrder[0]->getComponent<ft::WeaponBehavior>();
    // Reads the number assigned in the loop above: a grenade in slot 6 gives grenadeWeapon 6.
    if (grenadeBehavior) grenadeWeapon = grenadeBehavior->weaponNumber;
  }

  // If the configured first weapon is not owned, slot 0 is selected instead.
  StartSelectWeapon(owned(firstWeapon) ? firstWeapon : 0);

  // The backup weapon cannot be dropped and does not count towards the total. This has to come
  // before UpdateTotalWeapons(), which reads addsToTotalWeaps.
  if (ft::WeaponBehavior* backup = behaviorInSlot(backupWeapon)) {
    backup->droppable = false;
    backup->addsToTotalWeaps = false;
  }
  UpdateTotalWeapons();

  // A light already assigned is kept; the search for a directional light only fills a gap.
  if (!sunLightObj) {
    if (ft::Light* sun = ft::Light::firstDirectional(world())) sunLightObj = &sun->gameObject();
  }
}

// Moves the weapons object to the camera's position in the late step. Only the position is copied
// here, not the rotation.
void PlayerWeapons::lateUpdate() {
  if (mainCamera) gameObject().transform().setPosition(mainCamera->transform().position());
}

// Counts owned weapons from slot 1 up; slot 0 is left out. With slots 0, 1, 3 and 5 owned and 5
// the backup weapon, the total is 2. It is a stored count, so it needs another call after
// ownership changes.
void PlayerWeapons::UpdateTotalWeapons() {
  int total = 0;
  for (int i = 1; i < slotTotal(); ++i) {
    const ft::WeaponBehavior* wb = behaviorInSlot(i);
    if (wb && wb->haveWeapon && wb->addsToTotalWeaps) ++total;
  }
  totalWeapons = total;
}

// Works on the list gathered in start(), so it also reaches weapons without a slot. Ammo is set to
// the maximum, not added to: 10 of 30 becomes 30.
void PlayerWeapons::GiveAllWeaponsAndAmmo() {
  for (const auto& wb : allWeaponBehaviors) {
    // Entries are handles, and one whose weapon is gone is skipped.
    if (!wb) continue;
    wb->haveWeapon = true;
    wb->ammo = wb->maxAmmo;
  }
}

// Replaces the grenade weapon's count with the stored one, so the store wins over any count held
// by the weapon. Nothing happens if the slot has no behaviour.
void PlayerWeapons::GranedeUpdateAmmo() {
  if (ft::WeaponBehavior* grenades = behaviorInSlot(weapon_slots::kGrenade))
    grenades->ammo = world().prefs().getInt(keys::GrenadeAmmo);
}

// SelectWeapon() returns a routine, and startRoutine() takes it over on this component. The caller
// gets nothing back and should not assume that the switch is complete on return.
void PlayerWeapons::StartSelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow) {
  startRoutine(SelectWeapon(index, isOffhandThrow, endOffhandThrow));
}

// The range is tested before weaponOrder is indexed, so any int may be passed, including -1. An
// empty slot also gives null.
ft::WeaponBehavior* PlayerWeapons::behaviorInSlot(int slot) const {
  if (slot < 0 || slot >= slotTotal() || !weaponOrder[slot]) return nullptr;
  return weaponOrder[slot]->getComponent<ft::WeaponBehavior>();
}

// Follows the same rules as behaviorInSlot(), but looks for the Animator on the weapon object
// itself.
ft::Animator* PlayerWeapons::animatorInSlot(int slot) const {
  if (slot < 0 || slot >= slotTotal() || !weaponOrder[slot]) return nullptr;
  return weaponOrder[slot]->getComponent<ft::Animator>();
}

ft::WeaponBehavior* PlayerWeapons::weaponBehaviorInHand() const { return weaponBehavior.get(); }

// Takes the clock as a double and stores it as a float, the type of the time fields here.
void PlayerWeapons::markSprintSwitch(double gameTime) {
  sprintSwitchTime = static_cast<float>(gameTime);
}

// Sets the camera toggle flag and stamps its time together, so code reading the pair sees a toggle
// that happened at gameTime.
void PlayerWeapons::cancelActions(double gameTime) {
  cameraToggleState = true;
  cameraToggleTime = static_cast<float>(gameTime);
}

// False also covers a slot that is out of range or empty, which lets start() ask about firstWeapon
// without checking it first.
bool PlayerWeapons::owned(int slot) const {
  const ft::WeaponBehavior* wb = behaviorInSlot(slot);
  return wb && wb->haveWeapon;
}

// Stricter than owned(): a weapon the player has but whose cycleSelect is false does not qualify.
bool PlayerWeapons::qualifies(int slot) const {
  const ft::WeaponBehavior* wb = behaviorInSlot(slot);
  return wb && wb->haveWeapon && wb->cycleSelect;
}

// Counts from the level's load, whereas now() reads the world's clock. A time stamp has to be
// compared with the same one of the two that produced it.
float PlayerWeapons::levelTime() const {
  return static_cast<float>(world().time().timeSinceLevelLoad());
}

float PlayerWeapons::now() const { return static_cast<float>(world().time().time); }

}  // namespace game
