#pragma once
// Starts the fill of a reload picture: ReloadingPlayerGun, wired to a scene button or called
// by scene content, nudges an empty fill to 0.1 so the picture's own fill can run on.

#include "platform/engine/core/component.h"

namespace ft {
class Image;
}

namespace game {

class Reloading : public ft::Component {
 public:
  ft::Handle<ft::Image> ReloadImage;

  void ReloadingPlayerGun();
};

}  // namespace game
