// The level timer of the frame step and the result screens' count-up.

#include <algorithm>

#include "level/game_play_manger.h"
#include "level/hud_widgets.h"
#include "level/time_format.h"
#include "platform/engine/core/world.h"

namespace game {

void GamePlayManger::levelTimer() {
  if (!useTime) return;
  if (CurrentLevelTime <= 0.0f) {
    useTime = false;
    FailbyTime = true;
    GameOverPopup();
  }
  // The frame that runs out still counts its time and writes the text once more.
  CurrentLevelTime -= world().time().deltaTime;
  hud::setText(LevelTimerText, FormatTime(CurrentLevelTime));
}

std::string GamePlayManger::FormatTime(float time) { return formatMinutesSeconds(time); }

ft::Routine GamePlayManger::SetTime(ft::Handle<ft::Text> Count, float startValue, float endValue,
                                    float moveTime) {
  ft::Handle<GamePlayManger> self(this);
  hud::play(KillCounterSound);
  float elapsed = 0.0f;
  while (elapsed < moveTime) {
    const float fraction = std::clamp(elapsed / moveTime, 0.0f, 1.0f);
    milTime = startValue + (endValue - startValue) * fraction;
    elapsed += world().time().smoothDeltaTime;
    hud::setText(Count, formatWholeNumber(milTime));
    co_await ft::nextFrame();
    if (!self) co_return;
  }
  hud::setText(Count, formatWholeNumber(endValue));
  hud::stop(KillCounterSound);
  hud::setActive(GameSounds, true);
}

}  // namespace game
