/*
 * Exposes the mark size to reflection and swaps a bullet mark's local scale when the object it hit
 * has its own size.
 */
#include "level/impact_root.h"

#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto impactRootReflection =
    ft::reflect<ImpactRoot>("ImpactRoot").field("SizeOfImapct", &ImpactRoot::SizeOfImapct);
}

bool ImpactRoot::applyTo(ft::GameObject& mark, const ft::GameObject& hitRoot) {
  // An exact comparison: a scale of 1.001 on one axis already counts as scaled.
  if (hitRoot.transform().localScale() == glm::vec3(1.0f)) return false;
  const auto* size = hitRoot.getComponent<ImpactRoot>();
  if (!size) return false;
  mark.transform().setLocalScale(size->SizeOfImapct);
  return true;
}

}  // namespace game
