/*
 * Exposes a component and its one operation to scene content by name; the operation moves an empty
 * picture fill to 0.1.
 */
#include "weapons/reloading.h"

#include "platform/engine/reflect/reflect.h"
#include "platform/engine/ui/image.h"

namespace game {

namespace {

const auto reloadingReflection = ft::reflect<Reloading>("Reloading")
                                     .field("ReloadImage", &Reloading::ReloadImage)
                                     .op("ReloadingPlayerGun", &Reloading::ReloadingPlayerGun);

}  // namespace

void Reloading::ReloadingPlayerGun() {
  // A fill already under way, say at 0.6, is left alone.
  if (ReloadImage && ReloadImage->fillAmount() == 0.0f) ReloadImage->setFillAmount(0.1f);
}

}  // namespace game
