#pragma once
// The engine's clocks. Game time follows the clock speed (timeScale); real time does not.

#include <cstdint>

namespace ft {

struct Time {
  float timeScale = 1.0f;          // game clock speed: 0 while paused
  float deltaTime = 0.0f;          // game seconds of this frame (the fixed step inside fixed steps)
  float unscaledDeltaTime = 0.0f;  // real seconds of this frame
  float smoothDeltaTime = 0.0f;    // deltaTime smoothed over recent frames; 0 while paused
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;  // a long real frame counts as at most this much
  double time = 0.0;                     // game clock
  double unscaledTime = 0.0;             // real time since start
  double levelLoadTime = 0.0;            // game clock when the last scene was loaded alone
  int64_t frameCount = 0;

  double timeSinceLevelLoad() const { return time - levelLoadTime; }
};

}  // namespace ft
