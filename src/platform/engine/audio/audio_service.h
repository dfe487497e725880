#pragma once
// The world's audio: the master volume and a record of every sound started. Audio sources
// report their starts here; tests and the scenario runner ask whether a source was started
// since the last clearRecord(). Headless there is no device.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/world_service.h"

namespace ft {

class AudioSource;

class AudioService : public WorldService {
 public:
  struct Start {
    Handle<AudioSource> source;  // empty once the source is destroyed
    std::string clip;
    float volume = 1.0f;  // the source's volume (times the one-shot's scale)
    bool oneShot = false;
    int64_t frame = 0;
  };

  explicit AudioService(World& world) : WorldService(world) {}

  float masterVolume() const { return masterVolume_; }
  // Held in 0..1 (NaN is ignored).
  void setMasterVolume(float v);

  void recordStart(const AudioSource& source, std::string clip, float volume, bool oneShot);
  // Starts since the last clearRecord(), oldest first.
  const std::vector<Start>& starts() const { return starts_; }
  bool wasStarted(const AudioSource& source) const;
  bool wasClipStarted(std::string_view clip) const;
  void clearRecord() { starts_.clear(); }

 private:
  float masterVolume_ = 1.0f;
  std::vector<Start> starts_;
};

}  // namespace ft
