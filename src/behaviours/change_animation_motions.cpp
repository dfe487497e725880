/*
 * Start and update share one refresh, which replaces the stored clip list and logs the first name.
 */
#include "behaviours/change_animation_motions.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto changeAnimationMotionsReflection =
    ft::reflect<changeAnimationMotions>("changeAnimationMotions")
        .field("anim", &changeAnimationMotions::anim)
        .field("ClipInfo", &changeAnimationMotions::ClipInfo)
        .field("clip1", &changeAnimationMotions::clip1)
        .field("clip2", &changeAnimationMotions::clip2);
}

void changeAnimationMotions::start() { refresh(); }

void changeAnimationMotions::update() { refresh(); }

void changeAnimationMotions::refresh() {
  // Without an animator the list keeps its last contents; with nothing playing it becomes empty
  // and no line is logged.
  if (!anim) return;
  ClipInfo = anim->currentClips(0);
  if (!ClipInfo.empty()) world().log().info(ClipInfo.front().name);
}

}  // namespace game
