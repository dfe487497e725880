/*
 * Registers two button operations by name; the working one writes the world's time scale, which
 * undoes a slow-down or pause made through that same value.
 */
#include "ads/showreward.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto showrewardReflection = ft::reflect<showreward>("showreward")
                                      .op("ShowVanta", &showreward::ShowVanta)
                                      .op("ShowRewardedVideoAd", &showreward::ShowRewardedVideoAd);
}

void showreward::ShowVanta() { world().time().timeScale = 1.0f; }

}  // namespace game
