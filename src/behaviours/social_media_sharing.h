#pragma once
// A share button target: offers the game's store page to every app that can share text.
// The message and its subject default to the build settings when the scene leaves them
// empty; on a desktop the share is recorded (and printed when asked), never run.

#include <string>

#include "platform/engine/core/component.h"

namespace game {

class SocialMedia_Sharing : public ft::Component {
 public:
  std::string AppstoreLink;  // the shared text
  std::string name;          // its subject

  void ShareOnAllAppsInstalled();

 protected:
  void awake() override;
};

}  // namespace game
