#include "platform/engine/camera/light.h"

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace ft {

namespace {
const bool typeNames = [] {
  registerEnum<LightType>({"Directional", "Point", "Spot"});
  return true;
}();

// "type" names the component itself in a data file, so the kind of light goes by
// "lightType" there.
const auto lightReflection = reflect<Light>("Light")
                                 .field("lightType", &Light::type)
                                 .field("intensity", &Light::intensity)
                                 .field("color", &Light::color);
}  // namespace

Light* Light::firstDirectional(World& world) {
  for (Light* l : world.findObjectsOfType<Light>(true))
    if (l->type == LightType::Directional && l->gameObject().activeInHierarchy()) return l;
  return nullptr;
}

}  // namespace ft
