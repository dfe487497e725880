#pragma once
// The world's player input for the current frame: named axes, keys that went down this
// frame and touches. Whoever drives the loop (the bot, the scenario runner, tests, a device
// layer) feeds it before a frame; components read it in their steps. At the end of every
// frame key downs clear, ended touches go and the others turn Stationary with no movement;
// axes keep their value until set again.

#include <glm/vec2.hpp>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/world_service.h"
#include "platform/engine/input/key.h"

namespace ft {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};       // screen pixels
  glm::vec2 deltaPosition{0.0f};  // movement this frame, in pixels
  TouchPhase phase = TouchPhase::Began;
};

class InputService : public WorldService {
 public:
  explicit InputService(World& world) : WorldService(world) {}

  // 0 for an axis never set.
  float axis(std::string_view name) const;
  void setAxis(std::string_view name, float value);

  bool keyDown(Key key) const { return keysDown_.count(key) > 0; }
  // The key went down before this frame: keyDown holds for the frame.
  void pressKey(Key key) { keysDown_.insert(key); }

  int touchCount() const { return static_cast<int>(touches_.size()); }
  // Touch i in the order the fingers went down. An index outside 0..touchCount()-1 reads
  // as an Ended touch of finger -1.
  const Touch& touch(int i) const;
  const std::vector<Touch>& touches() const { return touches_; }
  // A finger goes down (a finger already down starts over there).
  void beginTouch(int fingerId, glm::vec2 position);
  // The finger moves; movements within one frame add up. False for a finger not down.
  bool moveTouch(int fingerId, glm::vec2 position);
  // The finger lifts: the touch reads Ended for this frame and is gone after it. False for a
  // finger not down.
  bool endTouch(int fingerId);

  void endFrame() override;

 private:
  Touch* findTouch(int fingerId);

  std::map<std::string, float, std::less<>> axes_;
  std::set<Key> keysDown_;
  std::vector<Touch> touches_;
};

}  // namespace ft
