/*
 * Fills the hook tables of the NPC kit and the first-person kit with lambdas that forward to the
 * level manager, so the kits can call into the game without knowing its types. The tables are
 * services of the world, and registering again replaces the lambdas set before. When the manager
 * is gone, hooks without a result do nothing, while those with one return a neutral answer.
 */
#include "level/level_hooks.h"

#include "aim/aim_manager1.h"
#include "behaviours/patrol.h"
#include "level/companion.h"
#include "level/game_play_manger.h"
#include "level/hud_widgets.h"
#include "level/impact_root.h"
#include "level/spawner_script.h"
#include "level/weapon_spawn.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/core/world.h"
#include "platform/fpskit/game_hooks.h"
#include "platform/npcai/npc_game_hooks.h"
#include "state/daily_reward_grants.h"

namespace game {

namespace {

// The auto-assist registry on the parent of the main camera (the player's rig).
AimManager1* registryOnCameraRig(ft::World& world) {
  // A tagged camera without a parent, or whose parent has no registry, is passed over and the next
  // one is tried.
  for (ft::GameObject* camera : world.findGameObjectsWithTag("MainCamera"))
    if (ft::GameObject* rig = camera->parent())
      if (auto* registry = rig->getComponent<AimManager1>()) return registry;
  return nullptr;
}

void henHit(GamePlayManger& gp, ft::GameObject& hen) {
  ft::World& world = gp.world();
  world.log().info("HEN");
  hud::play(gp.HenKillSound);
  if (auto* animator = hen.getComponent<ft::Animator>()) animator->play("die");
  if (auto* wander = hen.getComponent<patrol>(); wander && wander->DieEffect)
    world.instantiate(*wander->DieEffect.tmpl, hen.transform().position(),
                      hen.transform().rotation());
  // The short delay keeps the hen in the scene long enough for the animation started above to
  // show.
  world.destroy(hen, 0.1f);
}

}  // namespace

void registerLevelHooks(GamePlayManger& manager) {
  ft::World& world = manager.world();
  // The lambdas copy this handle because they outlive the call. It tests false once the manager is
  // destroyed, where a captured reference would dangle.
  const ft::Handle<GamePlayManger> gp(&manager);

  auto& npc = world.service<ft::NpcGameHooks>();
  npc.countKill = [gp] {
    if (gp) gp->CalculateKills();
  };
  npc.respawnCompanion = [gp] {
    if (gp) gp->RepawnCompanion();
  };
  npc.playKillSound = [gp] {
    if (gp) gp->PlayKillsound();
  };
  npc.headHit = [gp] {
    if (gp) gp->PlayHeadShotSound();
  };
  npc.removeAutoAssistTarget = [gp] {
    if (!gp) return;
    // The registry is looked up on each call, so a changed camera rig is picked up.
    if (AimManager1* registry = registryOnCameraRig(gp->world())) registry->RemoveEnemies();
  };
  npc.enableItemDropper = [gp](ft::GameObject& ragdoll) {
    if (!gp) return;
    if (auto* dropper = ragdoll.getComponentInChildren<WeaponSpawn>(true))
      dropper->setEnabled(true);
  };
  npc.isCompanion = [](ft::GameObject& soldier) {
    // Needs no manager, since the answer depends on the soldier's own components.
    return soldier.getComponent<companion>() != nullptr;
  };
  npc.waveAgentDied = [gp](ft::Component& spawner) {
    if (!gp) return;
    // The kit hands over a plain component. This is the spawner that StartWave sent to the
    // soldier, and a component of another type is ignored.
    if (auto* waves = dynamic_cast<SpawnerScript*>(&spawner)) waves->AgentDied();
  };

  auto& fps = world.service<ft::FpsGameHooks>();
  fps.playerDiedAfterFade = [gp] {
    if (gp) gp->GameOverPopup();
  };
  // With no manager the answer is false, so assist counts as off.
  fps.autoAssistOn = [gp] { return gp && gp->AutoAssist; };
  // reportAimedEnemy belongs to the auto-assist registry (AimManager1), which sets it when it
  // starts; before that nothing could take the report.
  fps.henHit = [gp](ft::GameObject& hen) {
    if (gp) henHit(*gp, hen);
  };
  fps.reloadStarted = [gp] {
    if (gp) gp->Reload = true;
  };
  fps.bulletMarkPlaced = [gp](ft::GameObject& mark, ft::GameObject& hitRoot) {
    if (gp) ImpactRoot::applyTo(mark, hitRoot);
  };
  fps.ammoDisplays = [gp] {
    ft::AmmoDisplayObjects objects;
    if (gp) objects = {gp->ammoUiObj.get(), gp->ammoUiObjShadow.get()};
    return objects;
  };

  DailyRewardGrants::registerWith(world, manager);
}

}  // namespace game
