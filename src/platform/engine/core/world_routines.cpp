// Timed routines and delayed calls of a World's components.
#include <algorithm>

#include "platform/engine/core/world_internal.h"
#include "platform/engine/reflect/type_info.h"

namespace ft {

using world_detail::kTimeEpsilon;

// Defined before its callers so that the frame's pass inlines it.
void World::resume(size_t slot) {
  // The step may start routines (growing routines_) or stop this one: hold no reference to
  // the slot across it. Slots do not move before the next sweep, which runs only between steps.
  const Routine::Handle h = routines_[slot].handle;
  // The state lives in the coroutine's own frame, so this reference survives a reallocation of
  // routines_ during the step, but not h.destroy() below.
  RoutineState& state = h.promise().state;
  state.running = true;
  state.wait = RoutineState::Wait::Running;
  h.resume();
  state.running = false;
  // Two endings meet here: the body ran to its end, or stopEntry() marked the routine while its
  // step was on the stack. In the second case the entry is already dead and the owner's count
  // already lowered, so the check on dead keeps the count from dropping twice.
  if (state.stopped || h.done()) [[unlikely]] {
    RoutineSlot& r = routines_[slot];
    if (!r.entry->dead) {
      r.entry->dead = true;
      if (Component* c = r.entry->owner.get()) --c->routineCount_;
    }
    routinesEnded_ = true;
    h.destroy();
    r.handle = {};
    return;
  }
  // A step that waits for the next frame in frame 10 is ready in frame 11; one that waits 0.5
  // seconds at time 2.0 resumes at 2.5.
  if (state.wait == RoutineState::Wait::NextFrame)
    state.readyFrame = time_.frameCount + 1;
  else if (state.wait == RoutineState::Wait::Seconds)
    state.resumeAt = time_.time + state.seconds;
}

// Runs the first step at once, up to its first wait, before returning. The id returned may
// therefore belong to a routine that has already ended; 0 means it was not started.
RoutineId World::startRoutine(Component& owner, std::string name, Routine routine) {
  if (!routine) return 0;
  if (owner.destroying() || !owner.owner_->activeInHierarchy_) {
    log_.error("Routine '" + name + "' could not start: its object is inactive");
    return 0;
  }
  RoutineEntry& r = newRoutineEntry();
  r.owner = &owner;
  r.ownerRaw = &owner;
  r.name = std::move(name);
  r.id = nextRoutineId_++;
  routines_.push_back({routine.release(), &r});
  // Counted before the first step, because resume() lowers the count again if the routine ends
  // within it.
  ++owner.routineCount_;
  const RoutineId id = r.id;
  resume(routines_.size() - 1);
  return id;
}

// Resumes the routines that are due, in start order, then removes the ended ones. The bound n is
// taken once, so routines started during the pass, which have already had their first step, wait
// for the next pass. Slots are reached by index because a step may make routines_ grow.
void World::runRoutines() {
  for (size_t i = 0, n = routines_.size(); i < n; ++i) {
    const Routine::Handle h = routines_[i].handle;
    if (!h) continue;
    const RoutineState& state = h.promise().state;
    // A coroutine that is not suspended must not be resumed.
    if (state.running) continue;
    const bool due =
        (state.wait == RoutineState::Wait::NextFrame && time_.frameCount >= state.readyFrame) ||
        (state.wait == RoutineState::Wait::Seconds && time_.time + kTimeEpsilon >= state.resumeAt);
    if (due) resume(i);
  }
  // The sweep is a pass over every routine: only after one has ended.
  if (!routinesEnded_) return;
  routinesEnded_ = false;
  // Compacts in place: live slots move down in their order, and the entries of emptied slots
  // return to the pool.
  size_t kept = 0;
  for (const RoutineSlot& r : routines_) {
    if (r.handle)
      routines_[kept++] = r;
    else
      recycle(*r.entry);
  }
  routines_.resize(kept);
}

// Takes an entry from the free list, adding a chunk when the list is empty. Chunks are held by
// pointer, so entries keep their address while routineChunks_ grows, and slots can point at them.
// A new chunk is pushed in reverse so that pop_back() hands out its first entry first.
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

// Resets the entry on its way back; startRoutine() does not set dead itself and relies on finding
// it false.
void World::recycle(RoutineEntry& r) {
  r.owner.reset();
  r.ownerRaw = nullptr;
  r.name.clear();
  r.id = 0;
  r.dead = false;
  freeRoutines_.push_back(&r);
}

// The routine counts as stopped at once, but its slot stays in routines_ until the sweep in
// runRoutines(). That lets the stop functions call this while they iterate over the slots. A
// second call for the same entry does nothing.
void World::stopEntry(RoutineSlot& slot) {
  RoutineEntry& r = *slot.entry;
  if (r.dead) return;
  r.dead = true;
  routinesEnded_ = true;
  if (Component* c = r.owner.get()) --c->routineCount_;
  // A routine stopped from inside its own step is freed once that step returns.
  RoutineState& state = slot.handle.promise().state;
  if (state.running) {
    state.stopped = true;
    return;
  }
  slot.handle.destroy();
  slot.handle = {};
}

void World::stopRoutine(Component& owner, std::string_view name) {
  for (RoutineSlot& r : routines_)
    if (r.entry->ownerRaw == &owner && !r.entry->dead && r.entry->name == name) stopEntry(r);
}

void World::stopRoutine(RoutineId id) {
  for (RoutineSlot& r : routines_)
    if (r.entry->id == id) stopEntry(r);
}

void World::stopRoutines(Component& owner) {
  for (RoutineSlot& r : routines_)
    if (r.entry->ownerRaw == &owner && !r.entry->dead) stopEntry(r);
}

// Ended routines keep their slot until the sweep, so the size of routines_ could be too high.
size_t World::runningRoutines() const {
  size_t n = 0;
  for (const RoutineSlot& r : routines_) n += !r.entry->dead;
  return n;
}

// The operation is kept by address and must outlive the delay. The sequence number keeps calls due
// at the same time in the order they were requested.
void World::invoke(Component& target, const OpInfo& op, float delay) {
  invocations_.push_back({&target, &target, &op, {}, time_.time + delay, nextInvocationSeq_++});
}

void World::invoke(Component& target, std::function<void()> call, float delay) {
  invocations_.push_back(
      {&target, &target, nullptr, std::move(call), time_.time + delay, nextInvocationSeq_++});
}

// An empty name cancels every queued call of the target, including plain functions. A given name
// matches only operations, since functions carry none.
void World::cancelInvoke(Component& target, std::string_view opName) {
  invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                    [&](const Invocation& i) {
                                      return i.targetRaw == &target &&
                                             (opName.empty() || (i.op && i.op->name == opName));
                                    }),
                     invocations_.end());
}

// Moves the due calls out of the queue before running any, because a call may itself invoke() and
// grow invocations_. A call queued that way, even with no delay, waits for the next run.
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
  // Calls with (due, seq) of (1.0, 7), (1.0, 3) and (0.9, 9) run in the order 9, 3, 7.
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
  // Releases the functions and whatever they captured now rather than at the next run.
  due.clear();
}

}  // namespace ft
