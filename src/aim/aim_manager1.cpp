/*
 * Passes one target from the weapon's aim readout to the aids found at start. The hook calls
 * CurrentEnemy, which stores the target and copies it to each live aid; Shoot and the remove
 * methods then work on the stored target. The lists hold handles, so an aid that no longer exists
 * is skipped.
 */
#include "aim/aim_manager1.h"

#include <algorithm>

#include "aim/enemy1.h"
#include "aim/look_at_enemy.h"
#include "aim/look_at_enemy1.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/fpskit/game_hooks.h"

namespace game {

ft::RunInstance<AimManager1> AimManager1::Aimmanager;

namespace {
const auto aimManager1Reflection = ft::reflect<AimManager1>("AimManager1")
                                       .instance(&AimManager1::Aimmanager)
                                       .field("lookAtEnemies", &AimManager1::lookAtEnemies)
                                       .field("enemiesList", &AimManager1::enemiesList)
                                       .field("closestEnemy", &AimManager1::closestEnemy)
                                       .op("CurrentEnemy", &AimManager1::CurrentEnemy)
                                       .op("Shoot", &AimManager1::Shoot)
                                       .op("AddEnemies", &AimManager1::AddEnemies)
                                       .op("RemoveEnemies", &AimManager1::RemoveEnemies)
                                       .op("RemoveCurrentEnemy", &AimManager1::RemoveCurrentEnemy)
                                       .op("AutoAssistON", &AimManager1::AutoAssistON)
                                       .op("AutoAssistOFF", &AimManager1::AutoAssistOFF);
}  // namespace

void AimManager1::start() {
  // Drops whatever the reflected field already held. The list is filled once, so an aid created
  // after this step gets neither targets nor the on and off switches.
  lookAtEnemies.clear();
  for (LookAtEnemy1* aid : world().findObjectsOfType<LookAtEnemy1>()) lookAtEnemies.push_back(aid);
  Aimmanager = this;

  // The weapon's aim readout reports the root of the soldier it rests on; the aids aim at the
  // root's first child. The handle check keeps a hook left by an unloaded scene harmless.
  world().service<ft::FpsGameHooks>().reportAimedEnemy =
      [self = ft::Handle<AimManager1>(this)](ft::GameObject& enemyRoot) {
        AimManager1* registry = self.get();
        ft::GameObject* body = enemyRoot.child(0);
        // A soldier without children has no body to aim at, and the previous target then stays.
        if (registry && body) registry->CurrentEnemy(body);
      };
}

void AimManager1::CurrentEnemy(ft::Handle<ft::GameObject> CurrentEnemy) {
  // Inside this body the name CurrentEnemy means the parameter, which hides the method.
  closestEnemy = CurrentEnemy;
  for (auto& aid : lookAtEnemies)
    if (LookAtEnemy1* a = aid.get()) a->enemy = closestEnemy;
}

void AimManager1::Shoot() {
  world().log().info("Fire!");
  ft::GameObject* target = closestEnemy.get();
  // The canShoot flag is shared by the whole LookAtEnemy1 class, so it does not tell which aid is
  // on target.
  if (!target || !LookAtEnemy1::canShoot) return;
  world().log().info(target->name());
  world().log().info("True");
  // The lines above are logged for whatever target is set, but only one that itself carries Enemy1
  // dies; its parents and children are not searched.
  if (Enemy1* e = target->getComponent<Enemy1>()) e->Die();
}

// Nothing prevents the same enemy from being listed twice.
void AimManager1::AddEnemies(ft::Handle<ft::GameObject> Enemy) { enemiesList.push_back(Enemy); }

void AimManager1::RemoveEnemies() {
  if (!closestEnemy) return;
  // Only one entry goes per call: with the list A, B, A and the target A, the list becomes B, A.
  auto it = std::find(enemiesList.begin(), enemiesList.end(), closestEnemy);
  if (it != enemiesList.end()) enemiesList.erase(it);
}

// Clears the registry's own target only; the aids keep the enemy they were last given, and
// enemiesList is untouched.
void AimManager1::RemoveCurrentEnemy() { closestEnemy.reset(); }

// Switches the LookAtEnemy component that sits on the same object as each listed aid; the
// LookAtEnemy1 itself is left as it is.
void AimManager1::AutoAssistON() {
  for (auto& aid : lookAtEnemies)
    if (LookAtEnemy1* a = aid.get())
      if (LookAtEnemy* side = a->getComponent<LookAtEnemy>()) side->setEnabled(true);
}

// The list refers to the LookAtEnemy1 aids, not to the components disabled here, so AutoAssistON
// can still reach them afterwards.
void AimManager1::AutoAssistOFF() {
  for (auto& aid : lookAtEnemies)
    if (LookAtEnemy1* a = aid.get())
      if (LookAtEnemy* side = a->getComponent<LookAtEnemy>()) side->setEnabled(false);
}

}  // namespace game
