// The World's frame: clocks, start steps, fixed steps, frame and late steps, in loop order.
#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "platform/engine/core/world_internal.h"

namespace ft {

using world_detail::kTimeEpsilon;

namespace {
constexpr int kMaxFixedStepsPerFrame = 10;
constexpr size_t kTypicalDelayedDestroys = 64;
}  // namespace

World::World(WorldOptions options)
    : content_(std::move(options.content)),
      prefs_(options.prefs ? std::move(options.prefs) : Preferences::inMemory()),
      random_(options.seed) {
  use();
  // Timed destructions come in bursts (a volley of bullet marks); room for a typical burst
  // keeps the first ones in play from growing the list.
  delayedDestroys_.reserve(kTypicalDelayedDestroys);
}

World::~World() {
  use();
  tearingDown_ = true;
  serviceCache_.clear();
  held_.clear();  // never awoken: no steps to run, only their storage and handles to free
  for (auto* s : serviceOrder_) s->worldEnding();
  // Objects first, each through its disable and destroy steps, children before parents:
  // those steps may still talk to services and the store. Objects their destroy steps make
  // are torn down the same way, a bounded number of rounds.
  constexpr int kTeardownRounds = 16;
  for (int round = 0;; ++round) {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
      if (!o->parent_ && o->state_ != LifeState::Freed) roots.push_back(o.get());
    if (roots.empty()) break;
    if (round == kTeardownRounds) {
      log_.error("World teardown: objects made while tearing down keep making more; " +
                 std::to_string(roots.size()) + " freed without their destroy steps");
      break;
    }
    for (auto* r : roots) destroyNow(*r);
  }
  objects_.clear();
  tagged_.clear();
  components_.clear();
  for (RoutineSlot& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  invocations_.clear();
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) {
    const WorldService& service = **it;
    services_.erase(typeid(service));
  }
  services_.clear();
  // Cannot throw: what still fails is reported, write by write, when the store closes.
  if (prefs_) prefs_->tryCommit();
  for (auto& [decl, value] : runValues_) decl->drop(value);
  runValues_.clear();
  if (inUse_ == this) inUse_ = nullptr;
}

size_t World::nextServiceSlot() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void World::cacheService(size_t slot, WorldService& service) const {
  if (tearingDown_) return;
  if (slot >= serviceCache_.size()) serviceCache_.resize(slot + 1, nullptr);
  serviceCache_[slot] = &service;
}

void* World::runValue(const RunValueDecl& decl) {
  auto it = runValues_.find(&decl);
  if (it == runValues_.end()) it = runValues_.emplace(&decl, decl.make()).first;
  return it->second;
}

void* RunValueDecl::slot() const {
  World* w = World::inUse();
  if (!w) throw std::logic_error("a per-run value was used while no World exists");
  return w->runValue(*this);
}

bool RunValueDecl::worldInUse() { return World::inUse() != nullptr; }

void World::stepFrames(int frames, float realDt) {
  for (int i = 0; i < frames; ++i) step(realDt);
}

void World::step(float realDt) {
  use();
  // Clocks.
  time_.frameCount += 1;
  time_.unscaledDeltaTime = realDt;
  time_.unscaledTime += realDt;
  time_.deltaTime = std::min(realDt, time_.maximumDeltaTime) * time_.timeScale;
  // Smoothed game time: a frame in which the game clock stands still has none, so what
  // advances by it (count-ups) holds while paused instead of creeping on a decaying average;
  // the smoothing starts afresh after such a frame.
  time_.smoothDeltaTime =
      time_.frameCount == 1 || time_.deltaTime == 0.0f || time_.smoothDeltaTime == 0.0f
          ? time_.deltaTime
          : time_.smoothDeltaTime * 0.8f + time_.deltaTime * 0.2f;
  time_.time += time_.deltaTime;

  // 1. Carry out scene loads that are due.
  carryOutLoads();
  for (auto* s : serviceOrder_) s->beginFrame();

  // 2. Start steps, until nothing new is waiting.
  runStarts();

  // 3. Fixed steps and physics, in game time.
  runFixed();

  // 4. Frame steps; components added during the pass wait for their start step.
  for (size_t i = 0, n = components_.size(); i < n; ++i) {
    Component* c = components_[i];
    if (c->runsStep(Component::kUpdateStep)) c->update();
  }
  runRoutines();
  runInvokes();

  // 5. Late frame steps.
  for (size_t i = 0, n = components_.size(); i < n; ++i) {
    Component* c = components_[i];
    if (c->runsStep(Component::kLateUpdateStep)) c->lateUpdate();
  }

  // 6. Destroy what is due, then keep the frame's preference writes.
  carryOutDestruction();
  for (auto* s : serviceOrder_) s->endFrame();
  // A store that cannot be saved keeps the writes pending for the next frame's commit; the
  // command decides when to give up (see Preferences::commitFailure).
  prefs_->tryCommit();
  frameEnded_.emit(*this);
}

void World::runStarts() {
  while (!startQueue_.empty()) {
    // The batch is a kept list swapped with the queue, so both keep their storage; start
    // steps queue into the emptied queue, which is not re-entered.
    std::vector<Component*>& batch = startBatch_;
    batch.clear();
    batch.swap(startQueue_);
    for (Component* c : batch) {
      // Queued once per enable step; one disabled or destroyed since waits for the next.
      if (c->state_ != LifeState::Enabled || !c->enabled_ || !c->owner_->activeInHierarchy_)
        continue;
      c->state_ = LifeState::Started;
      c->start();
    }
  }
}

void World::runFixed() {
  if (time_.timeScale <= 0.0f) return;
  fixedAccumulator_ += time_.deltaTime;
  const float frameDelta = time_.deltaTime;
  int steps = 0;
  while (fixedAccumulator_ + kTimeEpsilon >= time_.fixedDeltaTime &&
         steps < kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    ++steps;
    time_.deltaTime = time_.fixedDeltaTime;
    for (size_t i = 0, n = components_.size(); i < n; ++i) {
      Component* c = components_[i];
      if (c->runsStep(Component::kFixedUpdateStep)) c->fixedUpdate();
    }
    for (auto* s : serviceOrder_) s->fixedStep(time_.fixedDeltaTime);
  }
  if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0.0;
  time_.deltaTime = frameDelta;
}

}  // namespace ft
