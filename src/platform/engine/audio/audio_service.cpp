/*
 * Holds the master volume in range and appends each reported start to a list, which the two
 * queries scan from the front. Entries pile up until clearRecord(), so a query costs more as the
 * list grows.
 */
#include "platform/engine/audio/audio_service.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/world.h"

namespace ft {

void AudioService::setMasterVolume(float v) {
  // Comparisons with NaN are false, so std::clamp would let it through.
  if (std::isnan(v)) return;
  masterVolume_ = std::clamp(v, 0.0f, 1.0f);
}

void AudioService::recordStart(const AudioSource& source, std::string clip, float volume,
                               bool oneShot) {
  starts_.push_back({&source, std::move(clip), volume, oneShot, world().time().frameCount});
}

bool AudioService::wasStarted(const AudioSource& source) const {
  return std::any_of(starts_.begin(), starts_.end(),
                     [&](const Start& s) { return s.source == &source; });
}

bool AudioService::wasClipStarted(std::string_view clip) const {
  return std::any_of(starts_.begin(), starts_.end(),
                     [&](const Start& s) { return s.clip == clip; });
}

}  // namespace ft
