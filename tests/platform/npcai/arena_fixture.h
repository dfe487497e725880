#pragma once
// A world on the NPC test content (tests/data/npcai: soldier templates, an open field and a
// small arena with walls and crates) with a player object named "FPS Player", tagged "Player",
// with a solid capsule and, unless told otherwise, a Damageable stand-in that counts its hits.

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/engine/content/content.h"
#include "platform/engine/core/damageable.h"
#include "platform/engine/core/world.h"
#include "platform/engine/math/math3d.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/npcai/ai_health.h"
#include "platform/npcai/hit_box.h"
#include "platform/npcai/soldier.h"

namespace npctest {

constexpr float kFrame = 1.0f / 60.0f;

class PlayerStandIn : public ft::Component, public ft::Damageable {
 public:
  float hitPoints = 100.0f;
  float damageTaken = 0.0f;
  int hits = 0;
  void applyDamage(float amount) override {
    hitPoints -= amount;
    damageTaken += amount;
    ++hits;
  }
  void applyDamage(float amount, glm::vec3) override { applyDamage(amount); }
};

inline std::shared_ptr<const ft::Content> npcContent() {
  static std::shared_ptr<const ft::Content> content =
      ft::Content::loadAndValidate(std::string(FIRETEAM_TEST_DATA_DIR) + "/npcai");
  return content;
}

class Arena {
 public:
  explicit Arena(const std::string& scene, uint64_t seed = 0)
      : world(ft::WorldOptions{npcContent(), nullptr, seed}) {
    world.loadSceneNow(scene);
  }

  // With `standIn` the player takes damage through PlayerStandIn (`player`); without, the
  // caller adds the Damageable it wants.
  ft::GameObject& addPlayer(glm::vec3 at, bool standIn = true) {
    ft::GameObject& p = world.createObject("FPS Player");
    p.setTag("Player");
    p.setLayer(ft::layers::Player);
    p.transform().setPosition(at);
    auto* capsule = p.addComponent<ft::CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    capsule->center = {0.0f, 0.9f, 0.0f};
    capsule->refresh();
    if (standIn) player = p.addComponent<PlayerStandIn>();
    return p;
  }

  ft::Soldier& spawn(const std::string& templ, glm::vec3 at, float yawDegrees = 0.0f) {
    ft::GameObject* root = world.instantiate(*world.content()->findTemplate(templ), at,
                                             ft::math::euler({0.0f, yawDegrees, 0.0f}));
    return *root->getComponent<ft::Soldier>();
  }

  ft::GameObject& addWall(glm::vec3 centre, glm::vec3 size) {
    ft::GameObject& w = world.createObject("Wall");
    w.transform().setPosition(centre);
    auto* box = w.addComponent<ft::BoxCollider>();
    box->size = size;
    box->refresh();
    return w;
  }

  void run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) world.step(kFrame);
  }

  ft::World world;
  PlayerStandIn* player = nullptr;
};

inline float flatDistance(const ft::GameObject& a, const ft::GameObject& b) {
  glm::vec3 d = a.transform().position() - b.transform().position();
  return glm::length(glm::vec2(d.x, d.z));
}

}  // namespace npctest
