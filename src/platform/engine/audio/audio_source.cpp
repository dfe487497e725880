/*
 * Works out from game time whether a source sounds, with no step per frame: play and playOneShot
 * store times, and isPlaying compares them with the clock. All one-shots share a single end time,
 * the latest of them. A pause freezes clock() at pausedAt_, and unPause moves the stored times
 * forward by its length.
 */
#include "platform/engine/audio/audio_source.h"

#include "platform/engine/audio/audio_service.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace ft {

namespace {
const auto audioSourceReflection = reflect<AudioSource>("AudioSource")
                                       .field("clip", &AudioSource::clip)
                                       .field("volume", &AudioSource::volume)
                                       .field("spatialBlend", &AudioSource::spatialBlend)
                                       .field("playOnAwake", &AudioSource::playOnAwake)
                                       .field("loop", &AudioSource::loop)
                                       .op("Play", &AudioSource::play)
                                       .op("Stop", &AudioSource::stop)
                                       .op("Pause", &AudioSource::pause)
                                       .op("UnPause", &AudioSource::unPause);
}  // namespace

double AudioSource::now() const { return world().time().time; }

void AudioSource::play() {
  if (!clip || !isActiveAndEnabled()) return;
  clipPlaying_ = true;
  clipStartedAt_ = now();
  if (paused_) {
    // Restarting resumes the one-shots that the pause held.
    oneShotsEndAt_ += now() - pausedAt_;
    paused_ = false;
  }
  world().service<AudioService>().recordStart(*this, clip.name, volume, false);
}

void AudioSource::stop() {
  clipPlaying_ = false;
  oneShotsEndAt_ = -1.0;
  paused_ = false;
}

void AudioSource::pause() {
  if (paused_ || !isPlaying()) return;
  paused_ = true;
  pausedAt_ = now();
}

void AudioSource::unPause() {
  if (!paused_) return;
  double held = now() - pausedAt_;
  clipStartedAt_ += held;
  // An end already passed stays passed: with -1, paused at 5 and resumed at 15, it becomes 9,
  // still before 15.
  oneShotsEndAt_ += held;
  paused_ = false;
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  double t = clock();
  bool clipSounds = clipPlaying_ && (loop || t < clipStartedAt_ + kClipSeconds);
  return clipSounds || t < oneShotsEndAt_;
}

void AudioSource::playOneShot(const AudioClip& oneShot, float volumeScale) {
  if (!oneShot || !isActiveAndEnabled()) return;
  // clock() stands still during a pause, so a one-shot given then counts from the pause: paused at
  // 5 it ends at 7, and resuming after 10 s moves that to 17.
  double end = clock() + kClipSeconds;
  if (end > oneShotsEndAt_) oneShotsEndAt_ = end;
  world().service<AudioService>().recordStart(*this, oneShot.name, volume * volumeScale, true);
}

void AudioSource::onEnable() {
  if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

}  // namespace ft
