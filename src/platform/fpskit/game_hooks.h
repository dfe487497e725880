#pragma once
// The calls the first-person kit makes into the game. The game fills these at start-up
// (a level manager sets them when it starts); the kit never includes a game header. Every
// hook may be empty, and the kit then skips the call.

#include <functional>

#include "platform/engine/core/world_service.h"

namespace ft {

class GameObject;

// The HUD's ammunition display as the game hands it to the player controller.
struct AmmoDisplayObjects {
  GameObject* display = nullptr;
  GameObject* shadow = nullptr;
};

class FpsGameHooks : public WorldService {
 public:
  using WorldService::WorldService;

  // The player died and the view has faded to black (1.2 s of game time after death).
  std::function<void()> playerDiedAfterFade;
  // Whether the aim readout reports aimed-at enemies to the auto-assist registry.
  std::function<bool()> autoAssistOn;
  // The aim ray rests on an enemy soldier whose root object is `enemyRoot`. Set by the
  // auto-assist registry alone.
  std::function<void(GameObject& enemyRoot)> reportAimedEnemy;
  // A shot hit a scene object tagged "hen".
  std::function<void(GameObject& hen)> henHit;
  // The weapon in hand started its reload routine.
  std::function<void()> reloadStarted;
  // A bullet mark was placed on `hitRoot`'s hierarchy; the game may rescale `mark`.
  std::function<void(GameObject& mark, GameObject& hitRoot)> bulletMarkPlaced;
  // Asked once by the player controller when it starts: the HUD objects it drives as its
  // ammunition display. Either may be null.
  std::function<AmmoDisplayObjects()> ammoDisplays;
};

}  // namespace ft
