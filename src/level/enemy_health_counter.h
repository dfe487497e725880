#pragma once
// The health bar over an enemy soldier: every frame it shows the soldier's health out of 200,
// and removes its own object once the soldier's health is gone.

#include "platform/engine/core/component.h"

namespace ft {
class AiHealth;
class Image;
}  // namespace ft

namespace game {

class EnemyHealthCounter : public ft::Component {
 public:
  ft::Handle<ft::AiHealth> HS;
  ft::Handle<ft::Image> HealthBar;

 protected:
  void update() override;
};

}  // namespace game
