// The kit's classes as data files and scenarios see them: names, fields and operations by
// name, and the input flags' frame lifetime.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/content/content.h"
#include "platform/engine/reflect/type_info.h"
#include "platform/fpskit/kit_fixture.h"
#include "platform/fpskit/look_controller.h"

namespace fpskit_test {
namespace {

// Finds each class by name in the global registry, then its fields and operations by name. Only
// presence is checked: a member missing from the lists does not fail the test, and neither does a
// field of another kind. Templates refer to members by these strings, so renaming one breaks data
// that the C++ compiler cannot check.
TEST(KitReflection, EveryClassDeclaresItsFieldsAndOperations) {
  struct Expect {
    const char* type;
    std::vector<const char*> fields;
    std::vector<const char*> ops;
  };
  const std::vector<Expect> expected{
      {"PlayerController",
       {"hitPoints", "maximumHitPoints", "autoFire", "zoomed", "dead", "weapon", "ammoDisplay",
        "ammoDisplayShadow", "fadeAlpha", "coverShown", "cover", "crosshair", "enemyHitText"},
       {"applyDamage", "healFull"}},
      {"FpsMovement",
       {"grounded", "sprintActive", "canRun", "proneMove", "hideWeapon", "holdingObject", "inputX",
        "inputY", "walkSpeed", "sprintSpeed", "capsuleRadius", "capsuleHeight"},
       {}},
      {"FpsInput",
       {"selectNextPress",
        "selectPrevPress",
        "holsterPress",
        "selectWeaponPress",
        "dropPress",
        "selectGrenPress",
        "dpadLeftPress",
        "dpadRightPress",
        "dpadDownPress",
        "firePress",
        "reloadPress",
        "fireHold",
        "grenadeHold",
        "toggleCameraHold",
        "zoomHold",
        "sprintHold",
        "scroll",
        "lookX",
        "lookY",
        "moveX",
        "moveY"},
       {"clearPresses"}},
      {"IronSights", {"reloading", "switchMove", "gunObj", "gun", "weapon"}, {}},
      {"FpsCamera",
       {"playerObj", "weaponObj", "rotating", "thirdPersonActive", "animAngles", "gun"},
       {}},
      {"LookController", {"sensitivity", "minPitch", "maxPitch", "yaw", "pitch"}, {"facePoint"}},
      {"WeaponBehavior",
       {"haveWeapon",     "cycleSelect",     "droppable",    "addsToTotalWeaps", "dropWillDupe",
        "isGun",          "weaponNumber",    "ammo",         "maxAmmo",          "bulletsToReload",
        "bulletsPerMag",  "bulletsReloaded", "useLight",     "lightConeMesh",    "spot",
        "point",          "verticalWeapon",  "offhandThrow", "sprintAnim",       "sprint",
        "shooting",       "targetGunAngles", "muzzleFlash",  "weaponDropObj",    "gunDetails",
        "weaponAnimator", "cameraAnimator",  "damage",       "fireRate",         "range",
        "reloadTime",     "spread",          "grenade",      "grenadeTemplate",  "throwForce",
        "crosshair",      "enemyHitText",    "aimRestTime"},
       {"initialize", "fire", "startReload", "cancelWeaponPull", "throwGrenade"}},
      {"WeaponPickup", {"slot", "ammo", "removeOnPickup"}, {}},
      {"GrenadeProjectile", {"fuse", "radius", "damage", "exploded"}, {"explode"}},
  };
  for (const Expect& e : expected) {
    const ft::TypeInfo* t = ft::TypeRegistry::global().find(e.type);
    // Stops the test at an unknown class, because the next lines read through `t`. Missing fields
    // and operations are only expected, so one run lists all of those in the classes it reaches.
    ASSERT_NE(t, nullptr) << e.type;
    for (const char* f : e.fields) EXPECT_NE(t->field(f), nullptr) << e.type << "." << f;
    for (const char* o : e.ops) EXPECT_NE(t->op(o), nullptr) << e.type << "." << o;
  }
  // find() is used without a null check here because the loop has already asserted that this class
  // is registered.
  EXPECT_TRUE(ft::TypeRegistry::global().find("LookController")->instance);
}

// Follows a player from JSON to running objects: the template is stored in the content,
// instantiated in a world, checked for plain values and for references given as paths, and then
// stepped once so that its components start.
TEST(KitReflection, APlayerRigLoadsFromATemplate) {
  auto content = std::make_shared<ft::Content>();
  // In these JSON initializers a list whose items are all pairs beginning with a string becomes an
  // object, and any other list an array, so the depth of the braces decides the shape.
  // `weaponAnimator` is written as the path of the pistol's own object, and it can resolve only
  // because an Animator is added to that same object.
  nlohmann::json weapon = {{"name", "Pistol"},
                           {"components",
                            {{{"type", "WeaponBehavior"},
                              {"haveWeapon", true},
                              {"bulletsPerMag", 12},
                              {"bulletsToReload", 12},
                              {"fireRate", 0.3},
                              {"weaponAnimator", "Main Camera/Weapons/Pistol"}},
                             {{"type", "Animator"}}}}};
  // Reference paths start at the template's root, not at the object that holds the field:
  // `weaponObj` belongs to the camera but is still written "Main Camera/Weapons". Moving or
  // renaming a node means changing the paths that lead through it.
  content->addTemplate(
      "Rig",
      {{"name", "FPS Player"},
       {"components",
        {{{"type", "PlayerController"}, {"autoFire", true}},
         {{"type", "FpsInput"},
          {"selectWeaponPress",
           {false, false, true, false, false, false, false, false, false, false}}},
         {{"type", "LookController"}, {"sensitivity", 2.0}}}},
       {"children",
        {{{"name", "Main Camera"},
          {"tag", "MainCamera"},
          {"position", {0, 0.7, 0}},
          {"components",
           {{{"type", "FpsCamera"}, {"playerObj", "."}, {"weaponObj", "Main Camera/Weapons"}}}},
          {"children", {{{"name", "Weapons"}, {"children", {weapon}}}}}}}}});
  ft::World world(withContent(content));
  // glm's quaternion constructor takes w first, so (1, 0, 0, 0) is the identity and the rig keeps
  // its orientation.
  ft::GameObject* rig =
      world.instantiate(*content->findTemplate("Rig"), {0, 1, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(rig, nullptr);
  auto* input = rig->getComponent<ft::FpsInput>();
  ASSERT_NE(input, nullptr);
  // Index 2 is the only true entry in the template's list, so this shows that the list is loaded
  // in order.
  EXPECT_TRUE(input->selectWeaponPress[2]);
  EXPECT_TRUE(rig->getComponent<ft::PlayerController>()->autoFire);
  auto* pistol = rig->findChild("Main Camera/Weapons/Pistol")->getComponent<ft::WeaponBehavior>();
  ASSERT_NE(pistol, nullptr);
  EXPECT_EQ(pistol->bulletsPerMag, 12);
  // Not null only if the path was resolved to the Animator component; a path that led nowhere
  // would leave the handle empty.
  EXPECT_NE(pistol->weaponAnimator.get(), nullptr);
  auto* view = rig->findChild("Main Camera")->getComponent<ft::FpsCamera>();
  EXPECT_EQ(view->weaponObj.get(), rig->findChild("Main Camera/Weapons"));
  // The look controller publishes itself when it starts, which takes a frame; before this step
  // `live` cannot be expected to name it.
  world.step(kFrame);
  EXPECT_EQ(ft::LookController::live.get(), rig->getComponent<ft::LookController>());
  // The template gives the weapon no camera, so the weapon has to find the FpsCamera above it by
  // itself.
  EXPECT_EQ(pistol->viewCamera(), view);
}

// Flags are written between frames, as an input source would do it. Presses, scroll and look
// values are gone after the next frame, while holds and move axes keep their value until somebody
// writes them again, so the source has to release those itself.
TEST(FpsInput, PressesLastOneFrameAndHoldsStay) {
  Rig rig;
  // Lets the components start before any flag is set, so the frame under test is an ordinary one.
  rig.frames(1);
  rig.input->firePress = true;
  rig.input->selectWeaponPress[3] = true;
  rig.input->scroll = 1.0f;
  rig.input->fireHold = true;
  rig.input->moveY = 0.5f;
  // Reads the array through the registry, the way data and scenarios reach it, instead of through
  // the C++ member.
  const ft::FieldInfo* presses =
      ft::TypeRegistry::global().find("FpsInput")->field("selectWeaponPress");
  ft::Dyn list = presses->get(rig.input);
  // Asserted first because `list` and `ptr` are used as a list right below, which makes sense only
  // for this kind.
  ASSERT_EQ(list.kind, ft::Dyn::Kind::List);
  ASSERT_EQ(list.list->size(list.ptr), 10u);
  // Has to be read before the next frame, which clears the flag. Index 3 matches the entry set
  // above.
  EXPECT_TRUE(list.list->element(list.ptr, 3).b);
  rig.frames(1);
  EXPECT_FALSE(rig.input->firePress);
  EXPECT_FALSE(rig.input->selectWeaponPress[3]);
  EXPECT_EQ(rig.input->scroll, 0.0f);
  // Neither value was written again after the frame, so anything but the old value would mean that
  // the clearing reaches too far.
  EXPECT_TRUE(rig.input->fireHold);
  EXPECT_EQ(rig.input->moveY, 0.5f);
}

}  // namespace
}  // namespace fpskit_test
