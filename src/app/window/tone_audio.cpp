/*
 * Turns recorded audio starts into short decaying sine tones and mixes them for SDL. update() runs
 * on the game's side and queues voices, while SDL's audio thread reaches render() through
 * callback(). The voice list is shared between the two under the mutex, and the master volume
 * crosses as an atomic.
 */
#include "app/window/tone_audio.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>

#include "platform/engine/audio/audio_service.h"
#include "platform/engine/core/world.h"

namespace ft::window {

namespace {
constexpr double kToneSeconds = 0.18;
constexpr size_t kMaxVoices = 16;
}  // namespace

ToneAudio::ToneAudio(bool openDevice) {
  if (!openDevice || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  subsystem_ = true;
  SDL_AudioSpec want{}, have{};
  want.freq = rate_;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &ToneAudio::callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  // subsystem_ is already set here, so the destructor still shuts down SDL audio when no device
  // opened.
  if (device_ == 0) return;
  rate_ = have.freq;
  if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;
  SDL_PauseAudioDevice(device_, 0);
}

ToneAudio::~ToneAudio() {
  // Closing the device first ends the callbacks, which use this object's voices and mutex.
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

float ToneAudio::pitchOf(const std::string& clip) {
  // Two octaves of a pentatonic scale, so overlapping tones stay bearable.
  static constexpr float kSteps[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21, 24};
  size_t step = std::hash<std::string>{}(clip) % std::size(kSteps);
  // Twelve steps double the frequency: step 12 gives 440 Hz and step 24 gives 880 Hz.
  return 220.0f * std::pow(2.0f, kSteps[step] / 12.0f);
}

void ToneAudio::update(World& world, bool consume) {
  AudioService& audio = world.service<AudioService>();
  master_.store(audio.masterVolume());
  const auto& starts = audio.starts();
  if (seen_ > starts.size()) seen_ = 0;  // the record was cleared
  std::vector<Voice> fresh;
  for (size_t i = seen_; i < starts.size(); ++i) {
    Voice v;
    v.frequency = pitchOf(starts[i].clip);
    v.volume = std::clamp(starts[i].volume, 0.0f, 1.0f);
    v.samplesTotal = v.samplesLeft = static_cast<int>(kToneSeconds * rate_);
    fresh.push_back(v);
  }
  tonesStarted_ += fresh.size();
  seen_ = starts.size();
  if (consume) {
    audio.clearRecord();
    // The record is empty again, so the next call has to read from its first entry.
    seen_ = 0;
  }
  if (fresh.empty()) return;
  std::lock_guard lock(mutex_);
  for (Voice& v : fresh) {
    // With all 16 voices taken the oldest is cut off, which also bounds the list when no device
    // drains it.
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
    voices_.push_back(v);
  }
}

void ToneAudio::callback(void* self, Uint8* stream, int length) {
  static_cast<ToneAudio*>(self)->render(reinterpret_cast<float*>(stream),
                                        length / static_cast<int>(sizeof(float)));
}

void ToneAudio::render(float* out, int samples) {
  std::fill(out, out + samples, 0.0f);
  const float master = master_.load();
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    const double step = glm::two_pi<double>() * v.frequency / rate_;
    for (int i = 0; i < samples && v.samplesLeft > 0; ++i, --v.samplesLeft) {
      // The envelope falls in a straight line from 1 towards 0, so a tone fades out without a
      // click at its end.
      float envelope = static_cast<float>(v.samplesLeft) / static_cast<float>(v.samplesTotal);
      // At a quarter of full scale, four tones at full volume still sum to at most 1; the clamp
      // below catches more.
      out[i] += 0.25f * master * v.volume * envelope * static_cast<float>(std::sin(v.phase));
      v.phase += step;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return v.samplesLeft <= 0; });
  for (int i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace ft::window
