#pragma once
// The item dropper on a soldier's ragdoll: switched on by the soldier's death, it leaves one
// item of a kind chosen once (gun, health or grenade) and replaces it spawnTime seconds after
// it is taken, for as long as the ragdoll exists. Frame step only.

#include <cstdint>

#include "platform/engine/core/component.h"
#include "platform/engine/reflect/assets.h"

namespace game {

class WeaponSpawn : public ft::Component {
 public:
  ft::TemplateRef gunTemplate;
  ft::TemplateRef healthTemplate;
  ft::TemplateRef grenadeTemplate;
  float spawnTime = 10.0f;
  ft::Handle<ft::GameObject> gunInstance;
  float timeLeft = 0.0f;
  ft::Handle<ft::GameObject> SpawnPosition;
  int32_t SpawnItemNumb = 0;

 protected:
  void start() override;
  void update() override;
  void prepared() override;

 private:
  void placeItem();
};

}  // namespace game
