#pragma once
// The window's sound: every audio start the World records becomes a short tone on the SDL
// audio device (a pitch per clip name, until real clips exist), at the source's volume times
// the master volume, which also applies to what already sounds (the sound toggle mutes at
// once). Fed once a frame by the game window; without a device it stays silent.

#include <SDL2/SDL.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace ft {
class World;
}

namespace ft::window {

class ToneAudio {
 public:
  // Without `openDevice` nothing plays; render() gives the samples (tests).
  explicit ToneAudio(bool openDevice = true);
  ~ToneAudio();
  ToneAudio(const ToneAudio&) = delete;
  ToneAudio& operator=(const ToneAudio&) = delete;

  bool open() const { return device_ != 0; }
  const std::string& driver() const { return driver_; }
  // Starts a tone for each start recorded since the last call. With `consume` the record is
  // cleared afterwards (nobody else reads it in free play); scenarios keep theirs.
  void update(World& world, bool consume);
  // Tones started so far (the window test counts them).
  size_t tonesStarted() const { return tonesStarted_; }

  // The tone's pitch for a clip name, in hertz (220..880).
  static float pitchOf(const std::string& clip);
  // Mixes the next `samples` mono samples of the sounding tones into `out` (the device's
  // callback calls it; so can a test without a device).
  void render(float* out, int samples);

 private:
  struct Voice {
    float frequency = 440.0f;
    float volume = 1.0f;
    double phase = 0.0;
    int samplesLeft = 0;
    int samplesTotal = 1;
  };
  static void callback(void* self, Uint8* stream, int length);

  bool subsystem_ = false;
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 48000;
  std::string driver_;
  std::mutex mutex_;
  std::vector<Voice> voices_;
  std::atomic<float> master_{1.0f};
  size_t seen_ = 0;
  size_t tonesStarted_ = 0;
};

}  // namespace ft::window
