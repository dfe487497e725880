#pragma once
// A sound emitter on a scene object. Game code and kits call play / stop / pause /
// playOneShot in any phase; every start is recorded by the AudioService. Headless there is
// no device: the source keeps its state so tests and scenarios can observe it.
//
// Clips carry no length data, so every clip counts as kClipSeconds long, in game time: a
// non-looping source stops playing that long after it started (time spent paused does not
// count), a looping one plays until stopped. Disabling the source (or its object) stops it,
// and with playOnAwake set it starts again on the next enable when it has a clip.

#include "platform/engine/core/component.h"
#include "platform/engine/reflect/assets.h"

namespace ft {

class AudioSource : public Component {
 public:
  static constexpr double kClipSeconds = 2.0;

  AudioClip clip;
  float volume = 1.0f;        // 0..1, scaled by the master volume
  float spatialBlend = 0.0f;  // 0 = flat 2D sound, 1 = fully positioned in 3D
  bool playOnAwake = true;
  bool loop = false;

  // Starts `clip` from its beginning (restarting it if it plays). Nothing happens without a
  // clip, or while the source is not active and enabled.
  void play();
  // Stops the clip and every one-shot, and clears a pause.
  void stop();
  // Holds playback where it is; unPause() resumes it. Pausing a silent source does nothing.
  void pause();
  void unPause();
  // A clip or one-shot is sounding (false while paused).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Plays `oneShot` over whatever plays, without touching `clip`; volumeScale multiplies
  // the source's volume. Ignored for an empty clip or an inactive source.
  void playOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  double now() const;
  double clock() const { return paused_ ? pausedAt_ : now(); }

  bool clipPlaying_ = false;
  double clipStartedAt_ = 0.0;  // game time, moved forward by the time spent paused
  double oneShotsEndAt_ = -1.0;
  bool paused_ = false;
  double pausedAt_ = 0.0;
};

}  // namespace ft
