/*
 * Builds a small game world in code so that inventory tests can drive PlayerWeapons without
 * loading a real scene. A test calls build first, which registers content, creates the world, adds
 * the optional level manager, assembles the player and its weapon slots, then activates the player
 * and runs one frame. The slot number ties it together: it indexes the name table, weaponOrder and
 * the accessors. Tests then set flags through the stored pointers, advance time in fixed steps and
 * read the results back, until TearDown drops the world.
 */
#include "weapons_fixture.h"

#include <nlohmann/json.hpp>

#include "level/game_play_manger.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio_service.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/fpskit/fps_camera.h"
#include "platform/fpskit/fps_input.h"
#include "platform/fpskit/fps_movement.h"
#include "platform/fpskit/iron_sights.h"
#include "platform/fpskit/player_controller.h"
#include "platform/fpskit/weapon_behavior.h"
#include "weapons/player_weapons.h"

namespace game::test {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Slots 0 and 10 hold no gun, which leaves 15 of the 17 slots with a picture and a drop template.
bool isGunSlot(int i) { return i != 0 && i != kGrenadeSlot; }

}  // namespace

// The position in this list is the slot number, so its order and length must stay in step with
// kSlots. The vector is built on the first call and shared by later ones.
const std::vector<std::string>& slotNames() {
  static const std::vector<std::string> names{
      "Holster", "Pistol",  "M4",      "UMP45", "AWM", "AS50",  "SVD", "SCAR",   "M249",
      "MP5",     "Grenade", "Shotgun", "RPG",   "AUG", "FAMAS", "G36", "Barrett"};
  return names;
}

void WeaponsFixture::build(FixtureOptions options) {
  content = std::make_shared<ft::Content>();
  content->addAudioClip("weapon_switch");
  content->addAudioClip("weapon_loop");
  for (int i = 0; i < kSlots; ++i) {
    if (!isGunSlot(i)) continue;
    content->addSprite(slotNames()[i]);
    // The prefix plus the slot name is the key that the weapon loop looks up again, for example
    // "DropM4" for slot 2.
    content->addTemplate("Drop" + slotNames()[i],
                         {{"name", "Drop" + slotNames()[i]},
                          {"components",
                           {{{"type", "BoxCollider"}, {"size", {0.2, 0.2, 0.8}}},
                            {{"type", "Rigidbody"}, {"mass", 1.0}, {"useGravity", false}}}}});
  }
  content->addTemplate("GunButton",
                       {{"name", "GunButton"},
                        {"components", {{{"type", "Button"}}, {{"type", "guninfo"}}}},
                        {"children", {{{"name", "Face"}, {"components", {{{"type", "Image"}}}}}}}});

  world = std::make_unique<ft::World>(ft::WorldOptions{content, nullptr, 0});
  world->createScene("GamePlay");
  // Written ahead of every object below, so code that reads preferences on activation finds them.
  for (const auto& [key, value] : options.prefs) world->prefs().setInt(key, value);

  if (options.levelManager) {
    ft::GameObject& manager = world->createObject("LevelManager");
    // The manager stays inactive until its widgets are assigned, so nothing in it goes live half
    // wired.
    manager.setActive(false);
    gp = manager.addComponent<GamePlayManger>();
    // Only the widgets matter here; the level start is another suite's business.
    gp->setEnabled(false);
    ft::GameObject& picture = world->createObject("GunPicture", &manager);
    gp->CurrentGunImage = picture.addComponent<ft::Image>();
    picture.addComponent<ft::Button>();
    gp->CG_Name = world->createObject("GunName", &manager).addComponent<ft::Text>();
    panel = &world->createObject("GunPanel", &manager);
    panel->setActive(false);
    buttons = &world->createObject("Buttons", panel);
    gp->GunSelectionPanel = panel;
    gp->panelToAttachunlockGunsButtons = buttons;
    gp->GunButtonTemplate.tmpl = content->findTemplate("GunButton");
    // Skipping the two gunless slots shifts the list against the slot numbers: slots 1 to 9 land
    // at indexes 0 to 8, and slots 11 to 16 at 9 to 14.
    for (int i = 0; i < kSlots; ++i)
      if (isGunSlot(i)) gp->AllGunsImage.push_back(ft::Sprite{slotNames()[i]});
    gp->useGrenadeBtn = &world->createObject("UseGrenade", &manager);
    gp->granadesLeftText = world->createObject("GrenadesLeft", &manager).addComponent<ft::Text>();
    manager.setActive(true);
    GamePlayManger::GP = gp;
  }

  root = &world->createObject("Player");
  // Children are attached under an inactive root, so the player goes live in one step at the end,
  // once all fields and slot overrides are set.
  root->setActive(false);
  player = &world->createObject("FPS Player", root);
  player->setTag("Player");
  input = player->addComponent<ft::FpsInput>();
  movement = player->addComponent<ft::FpsMovement>();
  movement->setEnabled(false);
  controller = player->addComponent<ft::PlayerController>();
  controller->setEnabled(false);
  ft::GameObject& rig = world->createObject("CameraRig", player);
  rig.transform().setLocalPosition({0.0f, 1.6f, 0.0f});
  camera = &world->createObject("Main Camera", &rig);
  camera->setTag("MainCamera");
  fpsCamera = camera->addComponent<ft::FpsCamera>();
  fpsCamera->setEnabled(false);
  sights = camera->addComponent<ft::IronSights>();
  sights->setEnabled(false);
  cameraAnimator = camera->addComponent<ft::Animator>();

  weapons = &world->createObject("Weapons", root);
  pw = weapons->addComponent<PlayerWeapons>();
  pw->firstWeapon = options.firstWeapon;
  pw->changesnd = ft::AudioClip{"weapon_switch"};
  weapons->addComponent<ft::AudioSource>()->playOnAwake = false;
  ft::AudioSource* loop = weapons->addComponent<ft::AudioSource>();
  loop->clip = ft::AudioClip{"weapon_loop"};
  loop->loop = true;
  loop->playOnAwake = false;
  fpsCamera->playerObj = player;
  fpsCamera->weaponObj = weapons;

  for (int i = 0; i < kSlots; ++i) {
    ft::GameObject& obj = world->createObject(slotNames()[i], weapons);
    obj.setActive(false);
    auto* wb = obj.addComponent<ft::WeaponBehavior>();
    wb->setEnabled(false);
    auto* animator = obj.addComponent<ft::Animator>();
    wb->weaponAnimator = animator;
    wb->cameraAnimator = cameraAnimator;
    wb->isGun = isGunSlot(i);
    wb->haveWeapon = false;
    // Matching by value makes repeated entries harmless, and a number outside 0 to 16 gives no
    // weapon.
    for (int s : options.owned)
      if (s == i) wb->haveWeapon = true;
    if (i == 0) {
      wb->droppable = false;
      wb->addsToTotalWeaps = false;
    }
    if (i == kGrenadeSlot) {
      wb->cycleSelect = false;
      wb->droppable = false;
      wb->addsToTotalWeaps = false;
      wb->grenade = true;
    }
    if (options.dropTemplates && isGunSlot(i))
      wb->weaponDropObj.tmpl = content->findTemplate("Drop" + slotNames()[i]);
    // Appending once per pass keeps the index in weaponOrder equal to the slot number, which
    // slot(), active() and the grenade list rely on.
    pw->weaponOrder.push_back(&obj);
  }
  pw->grenadeOrder.push_back(pw->weaponOrder[kGrenadeSlot]);
  // Runs after the slot loop because it overrides the gun settings made there. With {11},
  // grenadeOrder holds slots 10 and 11. Slot 11 keeps its drop template and its picture in
  // AllGunsImage.
  for (int s : options.extraGrenades) {
    auto* wb = pw->weaponOrder[s]->getComponent<ft::WeaponBehavior>();
    wb->cycleSelect = false;
    wb->isGun = false;
    wb->grenade = true;
    pw->grenadeOrder.push_back(pw->weaponOrder[s]);
  }
  // The callback comes last, so its changes win over the defaults and the grenade conversion.
  if (options.configureSlot)
    for (int i = 0; i < kSlots; ++i) options.configureSlot(i, slot(i));

  root->setActive(true);
  // Tests therefore start with one frame already run.
  frames(1);
}

void WeaponsFixture::TearDown() {
  world.reset();
  // GP is static and outlives the fixture, so it is cleared here to keep a later test built
  // without a level manager from seeing this one's.
  GamePlayManger::GP.reset();
}

void WeaponsFixture::frames(int n) { world->stepFrames(n, kFrame); }

// Steps whole frames, so it can stop up to one frame past the target. A time already reached runs
// no frame.
void WeaponsFixture::runUntilLevelTime(double seconds) {
  while (levelTime() < seconds) world->step(kFrame);
}

double WeaponsFixture::levelTime() const { return world->time().timeSinceLevelLoad(); }

// Needs a finished slot loop in build and an index from 0 to 16, as neither the index nor the
// component is checked.
ft::WeaponBehavior& WeaponsFixture::slot(int i) const {
  return *pw->weaponOrder[i]->getComponent<ft::WeaponBehavior>();
}

ft::Animator& WeaponsFixture::animatorOf(int i) const {
  return *pw->weaponOrder[i]->getComponent<ft::Animator>();
}

bool WeaponsFixture::active(int i) const { return pw->weaponOrder[i]->activeSelf(); }

bool WeaponsFixture::triggered(const ft::Animator& animator, const std::string& trigger) const {
  return animator.wasTriggered(trigger);
}

void WeaponsFixture::clearRecords() {
  ft::Animator::clearAllRecords(*world);
  world->service<ft::AudioService>().clearRecord();
}

// Counts direct children only, and needs a build with levelManager on, since buttons is null
// otherwise.
int WeaponsFixture::buttonCount() const { return static_cast<int>(buttons->childCount()); }

}  // namespace game::test
