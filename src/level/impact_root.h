#pragma once
// Overrides the size of the bullet marks the first-person kit places on a scaled object: a
// root object that is not at scale (1, 1, 1) and carries this component gives its marks the
// local scale SizeOfImapct. Applied from the kit's bullet-mark hook.

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"

namespace game {

class ImpactRoot : public ft::Component {
 public:
  glm::vec3 SizeOfImapct{1.0f};

  // Rescales `mark` when `hitRoot` asks for it; returns whether it did.
  static bool applyTo(ft::GameObject& mark, const ft::GameObject& hitRoot);
};

}  // namespace game
