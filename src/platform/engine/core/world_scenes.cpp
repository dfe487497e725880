// Scenes of a World: the build list, loads now, at the next frame or a few frames later.
#include "platform/engine/content/content.h"
#include "platform/engine/content/scene_builder.h"
#include "platform/engine/core/world_internal.h"

namespace ft {

// Build index -1 marks a scene made in code rather than loaded from the build list. Scenes are
// held by pointer, so the returned reference stays good while scenes_ grows.
Scene& World::createScene(std::string name) {
  scenes_.push_back(std::make_unique<Scene>(std::move(name), -1));
  Scene& s = *scenes_.back();
  if (!activeScene_) activeScene_ = &s;
  return s;
}

std::vector<Scene*> World::loadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  return out;
}

bool World::isSceneLoaded(std::string_view name) const {
  for (auto& s : scenes_)
    if (s->name() == name) return true;
  return false;
}

// Only queues the load; carryOutLoads() performs it. The name is checked here so that a bad one
// fails at the call.
bool World::loadScene(std::string_view name, LoadMode mode) {
  int index = content_ ? content_->buildIndex(name) : -1;
  if (index < 0) {
    log_.error("Scene '" + std::string(name) + "' is not in the build list");
    return false;
  }
  pendingLoads_.push_back({std::string(name), index, mode, 0});
  return true;
}

bool World::loadScene(int buildIndex, LoadMode mode) {
  if (!content_ || buildIndex < 0 || buildIndex >= static_cast<int>(content_->buildList().size())) {
    log_.error("No scene at build position " + std::to_string(buildIndex));
    return false;
  }
  pendingLoads_.push_back({content_->buildList()[buildIndex], buildIndex, mode, 0});
  return true;
}

// The entry at the back is the one loadScene() has just queued; only its countdown changes.
bool World::loadSceneAsync(std::string_view name, LoadMode mode) {
  if (!loadScene(name, mode)) return false;
  pendingLoads_.back().framesLeft = kAsyncLoadFrames;
  return true;
}

// A load with framesLeft 2 is put back with 1, then 0, and is performed on the third call. The
// queue is replaced before any load runs, so loads requested meanwhile stay queued for a later
// call.
void World::carryOutLoads() {
  if (pendingLoads_.empty()) return;
  std::vector<PendingLoad> due;
  std::vector<PendingLoad> later;
  for (auto& l : pendingLoads_) {
    if (l.framesLeft <= 0)
      due.push_back(l);
    else
      later.push_back({l.name, l.buildIndex, l.mode, l.framesLeft - 1});
  }
  pendingLoads_ = std::move(later);
  for (auto& l : due) performLoad(l);
  // A load frame may take long; the store's log is merged here rather than in some frame's
  // commit.
  if (!due.empty()) prefs_->checkpoint();
}

// Bypasses the queue and loads before returning; an unknown name throws instead of being logged.
Scene& World::loadSceneNow(std::string_view name, LoadMode mode) {
  int index = content_ ? content_->buildIndex(name) : -1;
  if (index < 0) throw ContentError("Scene '" + std::string(name) + "' is not in the build list");
  performLoad({std::string(name), index, mode, 0});
  return *scenes_.back();
}

// Single mode first takes down all existing scenes; otherwise the new scene joins them.
void World::performLoad(const PendingLoad& load) {
  use();
  if (load.mode == LoadMode::Single) {
    // The roots are copied first so that destroying objects does not disturb the lists being
    // walked. Objects go before the scenes that list them.
    std::vector<GameObject*> roots;
    for (auto& s : scenes_)
      for (auto* r : s->roots_) roots.push_back(r);
    for (auto* r : roots) destroyNow(*r);
    freeDestroyed();
    held_.clear();
    for (auto* s : serviceOrder_) s->heldInstancesDropped();
    scenes_.clear();
    activeScene_ = nullptr;
    time_.levelLoadTime = time_.time;
  }
  const SceneDesc* desc = content_->scene(load.name);
  scenes_.push_back(std::make_unique<Scene>(load.name, load.buildIndex));
  Scene& scene = *scenes_.back();
  // After a Single load no scene is active, so the new one takes over; otherwise the current one
  // stays active.
  if (!activeScene_) activeScene_ = &scene;
  // The whole scene is built and the services are told before any root is activated, so code run
  // by activation finds the scene's other objects in place.
  std::vector<GameObject*> roots = SceneBuilder(*this).buildScene(*desc, scene);
  for (auto* s : serviceOrder_) s->sceneLoaded(scene);
  for (auto* r : roots) activateNew(*r);
}

}  // namespace ft
