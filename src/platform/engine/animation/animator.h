#pragma once
// An animation controller on a scene object: triggers, booleans, floats and integers set by
// game code and kits in any phase, a playback speed and the state played last. Headless there
// is no state machine: parameters are kept as set, a trigger stays set until resetTrigger, and
// the clip playing on layer 0 is the last state played (or `defaultClip` before any).
// Every trigger given is recorded until clearRecord(), for tests and the scenario runner.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/component.h"

namespace ft {

struct TypeInfo;

// One clip playing on a layer and its blend weight.
struct AnimatorClipInfo {
  std::string name;
  float weight = 0.0f;
};

class Animator : public Component {
 public:
  Animator();

  float speed = 1.0f;
  // The clip that plays before any state is played (content may leave it empty).
  std::string defaultClip;

  void setTrigger(const std::string& name);
  void resetTrigger(const std::string& name);
  bool isTriggerSet(const std::string& name) const;
  void setBool(const std::string& name, bool value);
  bool getBool(const std::string& name) const;  // false when never set
  void setFloat(const std::string& name, float value);
  float getFloat(const std::string& name) const;  // 0 when never set
  void setInteger(const std::string& name, int value);
  int getInteger(const std::string& name) const;  // 0 when never set

  void play(const std::string& stateName);
  const std::string& lastPlayed() const { return lastPlayed_; }
  // Layer 0: the last state played as a single clip of weight 1, else defaultClip, else
  // nothing. Other layers: nothing.
  std::vector<AnimatorClipInfo> currentClips(int layer) const;

  // The record of triggers given since the last clearRecord(): each name once, in the
  // order first given, with how many times it was given.
  bool wasTriggered(const std::string& name) const;
  int triggerCount(const std::string& name) const;
  const std::vector<std::string>& triggers() const { return triggerRecord_; }
  void clearRecord();
  // clearRecord() on every animator of the world, active or not (the scenario's "clear").
  static void clearAllRecords(World& world);

 private:
  static const TypeInfo& kType;

  // Every trigger name given to this animator, with whether it is set and how often it was
  // given since the last clearRecord(). Entries stay when a trigger is reset or the record
  // cleared, so that setting a trigger again costs no allocation; an animator uses a handful.
  struct Trigger {
    std::string name;
    bool set = false;
    int count = 0;
  };
  Trigger* findTrigger(std::string_view name);
  const Trigger* findTrigger(std::string_view name) const;
  std::vector<Trigger> triggers_;
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, int, std::less<>> integers_;
  std::string lastPlayed_;
  std::vector<std::string> triggerRecord_;
};

}  // namespace ft
