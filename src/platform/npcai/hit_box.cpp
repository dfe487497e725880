/*
 * Passes damage on a body part to the soldier's AiHealth, scaled by damageMultiplier. start stores
 * the health that owner finds, and owner searches the parents again whenever the handle is empty.
 * Both applyDamage overloads stop at a missing or dead health; only the plain one calls the game's
 * headHit hook.
 */
#include "platform/npcai/hit_box.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"
#include "platform/npcai/ai_health.h"
#include "platform/npcai/npc_game_hooks.h"

namespace ft {

AiHealth* HitBox::owner() const {
  if (AiHealth* h = health.get()) return h;
  return gameObject().getComponentInParent<AiHealth>();
}

void HitBox::start() {
  if (!health) health = owner();
}

void HitBox::applyDamage(float amount) {
  AiHealth* h = owner();
  if (!h || h->dead) return;
  if (isHead) {
    world().log().info("HeadShot Sound Play");
    NpcGameHooks& hooks = world().service<NpcGameHooks>();
    if (hooks.headHit) hooks.headHit();
  }
  // The hook may have run anything; take the health again through its handle.
  if (AiHealth* after = owner()) after->damage(amount * damageMultiplier);
}

void HitBox::applyDamage(float amount, glm::vec3 force) {
  AiHealth* h = owner();
  if (!h || h->dead) return;
  world().log().info("HeadShot Sound Play");
  // Only the amount is scaled: with a multiplier of 2, 30 becomes 60 while the force goes on
  // unchanged.
  h->damage(amount * damageMultiplier, force);
}

namespace {
const auto hitBoxReflection = ft::reflect<HitBox>("HitBox")
                                  .field("isHead", &HitBox::isHead)
                                  .field("damageMultiplier", &HitBox::damageMultiplier)
                                  .field("health", &HitBox::health)
                                  .op("ApplyDamage", &HitBox::ApplyDamage);
}  // namespace

}  // namespace ft
