#pragma once
// A squad member: while it has no target of its own it walks back toward its captain when
// farther than followDistance.

#include "platform/engine/core/component.h"

namespace ft {

class SquadCaptain;

class SquadFollower : public Component {
 public:
  Handle<SquadCaptain> captain;
  float followDistance = 6.0f;

 protected:
  void update() override;
};

}  // namespace ft
