#pragma once
// The bot inside a level: looks (line-of-sight rays from the view camera a few times a
// second), picks a target, turns and fires through the kit's input flags, reloads, heals,
// throws grenades, takes cover and peeks, picks up what it sees and holds its best gun.
// Owned by Bot; think() runs before each frame while the level is in play.

#include <glm/glm.hpp>
#include <vector>

#include "app/bot.h"

namespace ft {
class FpsInput;
class LookController;
class PlayerController;
class NavMesh;
class Soldier;
}  // namespace ft

namespace ft::app {

struct Bot::Combat {
  Combat(World& world, const SkillProfile& skill, Random& rng, BotStats& stats)
      : world(world), skill(skill), rng(rng), stats(stats) {}

  void beginLevel();
  void think(const game::face::LevelView& view);
  // Lets go of every input (the level ended or the bot is in a menu).
  void release();

  int64_t perceptionTicks = 0;

 private:
  struct Contact {
    Handle<GameObject> soldier;
    glm::vec3 body{0.0f};
    glm::vec3 head{0.0f};
    double seenAt = 0;
  };
  struct SeenPickup {
    glm::vec3 position{0.0f};
    bool health = false;
  };
  enum class Goal { None, Cover, Peek, Seek, Pickup };

  void perceive(const game::face::LevelView& view);
  bool lineOfSight(glm::vec3 from, glm::vec3 to, const GameObject* target) const;
  void chooseTarget();
  void aimAndFire(const game::face::LevelView& view, float dt);
  void turnTowards(glm::vec3 point, float dt, glm::vec2 offsetDegrees);
  void manageWeapon(const game::face::LevelView& view);
  void decideMovement(const game::face::LevelView& view);
  bool findCover();
  void moveTo(glm::vec3 destination, Goal goal);
  void followPath(float dt);
  void scan(float dt);
  bool grenadeStep(float dt);
  glm::vec3 playerPosition() const;
  glm::vec3 eye() const;

  World& world;
  const SkillProfile& skill;
  Random& rng;
  BotStats& stats;

  FpsInput* input = nullptr;
  Handle<FpsInput> inputHandle;  // found once a level: a scan of the world is dear
  LookController* look = nullptr;
  PlayerController* player = nullptr;

  double now = 0;
  double nextLook = 0;
  double nextDecision = 0;
  std::vector<Contact> contacts;  // in sight at the last look
  std::vector<SeenPickup> pickups;
  std::vector<std::pair<Handle<GameObject>, int>> heardShots;  // shots counted at the last look
  std::vector<std::pair<glm::vec3, double>> triedPickups;      // where it went, and when
  // Lists a look fills anew each time, kept so that a look makes none.
  std::vector<std::pair<Handle<GameObject>, int>> shotsScratch;
  std::vector<Soldier*> soldiersScratch;
  std::vector<GameObject*> taggedScratch;
  glm::vec3 lastThreat{0.0f};
  bool knowsThreat = false;
  double lastThreatAt = -1e9;

  Handle<GameObject> target;
  double acquiredAt = 0;
  glm::vec2 aimOffset{0.0f};
  float lastHealth = 1.0f;
  double hitAt = -1e9;

  Goal goal = Goal::None;
  std::vector<glm::vec3> path;
  size_t corner = 0;
  glm::vec3 firingSpot{0.0f};
  double inCoverSince = -1;
  glm::vec3 stuckCheckPos{0.0f};
  double stuckCheckAt = 0;
  double nextWeaponPress = 0;
  double nextReload = 0;
  double nextMedkit = 0;
  double nextGrenade = 0;
  double grenadeHoldUntil = -1;
  glm::vec3 grenadeAim{0.0f};
  float strafe = 0.0f;
  double strafeUntil = 0;
};

}  // namespace ft::app
