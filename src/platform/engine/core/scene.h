#pragma once
// A loaded scene: its name, build position and root objects. The World keeps loaded scenes
// in load order; objects marked to survive loads live in a scene of their own.

#include <string>
#include <vector>

namespace ft {

class GameObject;

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  const std::vector<GameObject*>& rootObjects() const { return roots_; }

 private:
  friend class World;
  std::string name_;
  int buildIndex_;
  bool loaded_ = true;
  std::vector<GameObject*> roots_;
};

}  // namespace ft
