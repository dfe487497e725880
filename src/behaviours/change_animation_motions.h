#pragma once
// Diagnostic: keeps the list of clips playing on an animation controller's layer 0 and logs
// the first clip's name, when the scene starts and every frame.

#include <string>
#include <vector>

#include "platform/engine/animation/animator.h"
#include "platform/engine/core/component.h"

namespace game {

class changeAnimationMotions : public ft::Component {
 public:
  ft::Handle<ft::Animator> anim;
  std::vector<ft::AnimatorClipInfo> ClipInfo;
  std::string clip1;  // animation clip names; nothing reads them
  std::string clip2;

 protected:
  void start() override;
  void update() override;

 private:
  void refresh();
};

}  // namespace game
