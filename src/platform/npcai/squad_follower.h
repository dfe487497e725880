#pragma once
// A squad member, on a soldier's root beside its Soldier: in frame steps, while its Soldier has
// no target of its own, it walks back toward its captain when farther than followDistance and
// stops once within half of it, at its own place around the captain. Without a living captain
// the soldier acts alone.

#include "platform/engine/core/component.h"

namespace ft {

class SquadCaptain;

class SquadFollower : public Component {
 public:
  Handle<SquadCaptain> captain;
  float followDistance = 6.0f;

  // The captain exists and lives.
  bool hasCaptain() const;
  // Whether it is walking back to its captain now.
  bool following() const { return following_; }

 protected:
  void update() override;
  void onDisable() override;

 private:
  void stop();
  float repathTimer_ = 0.0f;
  bool following_ = false;
};

}  // namespace ft
