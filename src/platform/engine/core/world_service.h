#pragma once
// Base of the services a World hosts (physics, input, audio, device, SDK stand-ins...).
// Created on first use through World::service<T>(); the World calls the hooks in its frame.

namespace ft {

class Scene;
class World;

class WorldService {
 public:
  explicit WorldService(World& world) : world_(world) {}
  virtual ~WorldService() = default;
  WorldService(const WorldService&) = delete;
  WorldService& operator=(const WorldService&) = delete;

  World& world() const { return world_; }

  virtual void worldEnding() {}                  // before the World tears its objects down
  virtual void beginFrame() {}                   // before the start steps
  virtual void fixedStep(float /*dt*/) {}        // after the components' fixed steps
  virtual void endFrame() {}                     // after destruction, before the commit
  virtual void sceneLoaded(Scene& /*scene*/) {}  // after the scene's objects were built
  // The instances made ahead were dropped (a load replaced the scenes): what was made ahead
  // for them may go too.
  virtual void heldInstancesDropped() {}

 private:
  World& world_;
};

}  // namespace ft
