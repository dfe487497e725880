/*
 * Sets the sky angle from total game time instead of adding a step each frame, so uneven frames
 * cause no drift. At a multiplier of 2, 10 s gives 20 degrees; the value is not wrapped at 360.
 */
#include "behaviours/rotate_sky_box.h"

#include "platform/engine/core/world.h"
#include "platform/engine/device/device_service.h"
#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto rotateSkyBoxReflection = ft::reflect<RotateSkyBox>("RotateSkyBox")
                                        .field("speedMultiplier", &RotateSkyBox::speedMultiplier)
                                        .op("Back", &RotateSkyBox::Back);
}

void RotateSkyBox::update() {
  world().service<ft::DeviceService>().setSkyFloat(
      "_Rotation", static_cast<float>(world().time().time) * speedMultiplier);
}

void RotateSkyBox::Back() { world().loadScene(0); }

}  // namespace game
