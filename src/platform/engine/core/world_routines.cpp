// Timed routines and delayed calls of a World's components.
#include <algorithm>

#include "platform/engine/core/world_internal.h"
#include "platform/engine/reflect/type_info.h"

namespace ft {

using world_detail::kTimeEpsilon;

RoutineId World::startRoutine(Component& owner, std::string name, Routine routine) {
  if (!routine) return 0;
  if (owner.destroying() || !owner.owner_->activeInHierarchy_) {
    log_.error("Routine '" + name + "' could not start: its object is inactive");
    return 0;
  }
  RoutineEntry& r = newRoutineEntry();
  r.handle = routine.release();
  r.handle.promise().state = &r.state;
  r.owner = &owner;
  r.ownerRaw = &owner;
  r.name = std::move(name);
  r.id = nextRoutineId_++;
  routines_.push_back(&r);
  ++owner.routineCount_;
  resume(r);
  return r.id;
}

void World::resume(RoutineEntry& r) {
  r.running = true;
  r.state.wait = RoutineState::Wait::Running;
  r.handle.resume();
  r.running = false;
  if (r.dead || r.handle.done()) {
    if (!r.dead) {
      r.dead = true;
      if (Component* c = r.owner.get()) --c->routineCount_;
    }
    routinesEnded_ = true;
    r.handle.destroy();
    r.handle = {};
    return;
  }
  if (r.state.wait == RoutineState::Wait::NextFrame)
    r.state.readyFrame = time_.frameCount + 1;
  else if (r.state.wait == RoutineState::Wait::Seconds)
    r.state.resumeAt = time_.time + r.state.seconds;
}

void World::runRoutines() {
  for (size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineEntry& r = *routines_[i];
    if (r.dead || r.running) continue;
    bool due =
        (r.state.wait == RoutineState::Wait::NextFrame && time_.frameCount >= r.state.readyFrame) ||
        (r.state.wait == RoutineState::Wait::Seconds &&
         time_.time + kTimeEpsilon >= r.state.resumeAt);
    if (due) resume(r);
  }
  // The sweep is a pass over every routine: only after one has ended.
  if (!routinesEnded_) return;
  routinesEnded_ = false;
  size_t kept = 0;
  for (RoutineEntry* r : routines_) {
    if (r->dead && !r->running)
      recycle(*r);
    else
      routines_[kept++] = r;
  }
  routines_.resize(kept);
}

World::RoutineEntry& World::newRoutineEntry() {
  if (freeRoutines_.empty()) {
    routineChunks_.push_back(std::make_unique<RoutineChunk>());
    auto& entries = routineChunks_.back()->entries;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) freeRoutines_.push_back(&*it);
  }
  RoutineEntry* r = freeRoutines_.back();
  freeRoutines_.pop_back();
  return *r;
}

void World::recycle(RoutineEntry& r) {
  r.state = {};
  r.handle = {};
  r.owner.reset();
  r.ownerRaw = nullptr;
  r.name.clear();
  r.id = 0;
  r.running = false;
  r.dead = false;
  freeRoutines_.push_back(&r);
}

void World::stopEntry(RoutineEntry& r) {
  if (r.dead) return;
  r.dead = true;
  routinesEnded_ = true;
  if (Component* c = r.owner.get()) --c->routineCount_;
  // A routine stopped from inside its own step is destroyed once that step returns.
  if (!r.running && r.handle) {
    r.handle.destroy();
    r.handle = {};
  }
}

void World::stopRoutine(Component& owner, std::string_view name) {
  for (auto& r : routines_)
    if (r->ownerRaw == &owner && !r->dead && r->name == name) stopEntry(*r);
}

void World::stopRoutine(RoutineId id) {
  for (auto& r : routines_)
    if (r->id == id) stopEntry(*r);
}

void World::stopRoutines(Component& owner) {
  for (auto& r : routines_)
    if (r->ownerRaw == &owner && !r->dead) stopEntry(*r);
}

size_t World::runningRoutines() const {
  size_t n = 0;
  for (auto& r : routines_) n += !r->dead;
  return n;
}

void World::invoke(Component& target, const OpInfo& op, float delay) {
  invocations_.push_back({&target, &target, &op, {}, time_.time + delay, nextInvocationSeq_++});
}

void World::invoke(Component& target, std::function<void()> call, float delay) {
  invocations_.push_back(
      {&target, &target, nullptr, std::move(call), time_.time + delay, nextInvocationSeq_++});
}

void World::cancelInvoke(Component& target, std::string_view opName) {
  invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                    [&](const Invocation& i) {
                                      return i.targetRaw == &target &&
                                             (opName.empty() || (i.op && i.op->name == opName));
                                    }),
                     invocations_.end());
}

void World::runInvokes() {
  if (invocations_.empty()) return;
  // Not re-entered (only the frame calls it): the list keeps its storage between frames.
  std::vector<Invocation>& due = dueInvocations_;
  due.clear();
  auto isDue = [this](const Invocation& i) { return time_.time + kTimeEpsilon >= i.due; };
  for (auto& i : invocations_)
    if (isDue(i)) due.push_back(i);
  if (due.empty()) return;
  invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(), isDue),
                     invocations_.end());
  std::sort(due.begin(), due.end(), [](const Invocation& a, const Invocation& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& i : due) {
    Component* c = i.target.get();
    if (!c || c->destroying()) continue;  // cancelled with its component
    if (i.op)
      i.op->call(*c, {});
    else
      i.call();
  }
  due.clear();
}

}  // namespace ft
