/*
 * Keeps the input that the loop's driver feeds in and components read during the frame. Touches
 * are found by finger id when fed and by index when read, and pass from Began through Moved or
 * Stationary to Ended. endFrame() closes the frame, so input must be fed before the steps that
 * should see it.
 */
#include "platform/engine/input/input_service.h"

#include <algorithm>

#include "platform/engine/reflect/field_traits.h"

namespace ft {

namespace {
const bool touchPhaseNames = [] {
  registerEnum<TouchPhase>({"Began", "Moved", "Stationary", "Ended"});
  return true;
}();
}  // namespace

float InputService::axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void InputService::setAxis(std::string_view name, float value) {
  auto it = axes_.find(name);
  if (it == axes_.end())
    axes_.emplace(std::string(name), value);
  else
    it->second = value;
}

// The shared placeholder lets a bad index return a valid reference.
const Touch& InputService::touch(int i) const {
  static const Touch none{-1, glm::vec2(0.0f), glm::vec2(0.0f), TouchPhase::Ended};
  if (i < 0 || i >= touchCount()) return none;
  return touches_[static_cast<size_t>(i)];
}

// The pointer holds only until touches_ next grows or shrinks.
Touch* InputService::findTouch(int fingerId) {
  auto it = std::find_if(touches_.begin(), touches_.end(),
                         [fingerId](const Touch& t) { return t.fingerId == fingerId; });
  return it == touches_.end() ? nullptr : &*it;
}

// A finger already in the list is overwritten in place and keeps its index, even if it was lifted
// earlier in the same frame.
void InputService::beginTouch(int fingerId, glm::vec2 position) {
  Touch* t = findTouch(fingerId);
  if (!t) t = &touches_.emplace_back();
  *t = Touch{fingerId, position, glm::vec2(0.0f), TouchPhase::Began};
}

bool InputService::moveTouch(int fingerId, glm::vec2 position) {
  Touch* t = findTouch(fingerId);
  if (!t || t->phase == TouchPhase::Ended) return false;
  // Moves from (10, 10) to (15, 10) and then (18, 10) in one frame give a delta of (8, 0).
  t->deltaPosition += position - t->position;
  t->position = position;
  // A touch keeps reading Began for its first frame, however it moves in it.
  if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
  return true;
}

bool InputService::endTouch(int fingerId) {
  Touch* t = findTouch(fingerId);
  if (!t || t->phase == TouchPhase::Ended) return false;
  t->phase = TouchPhase::Ended;
  return true;
}

void InputService::endFrame() {
  keysDown_.clear();
  // Ended touches must go before the loop below, which would otherwise turn them Stationary and
  // keep them alive.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::Ended; }),
                 touches_.end());
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
  }
}

}  // namespace ft
