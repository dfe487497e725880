// The window's sound: an audio start becomes a tone at the source's volume, the master
// volume (the sound toggle) silences what sounds at once, and a scenario's record of starts
// is left for its expectations.
#include "app/window/tone_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/audio/audio_service.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/world.h"

namespace ft::window {
namespace {

float loudest(ToneAudio& audio) {
  std::vector<float> samples(2048);
  audio.render(samples.data(), static_cast<int>(samples.size()));
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

struct ToneAudioTest : ::testing::Test {
  World world;
  AudioSource* source = [this] {
    auto* s = world.createObject("Gun").addComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = AudioClip{"weapon_fire"};
    return s;
  }();
};

TEST_F(ToneAudioTest, AStartSoundsAtItsVolumeAndTheMasterVolumeSilencesIt) {
  ToneAudio audio(false);
  source->volume = 0.5f;
  source->play();
  audio.update(world, false);
  EXPECT_EQ(audio.tonesStarted(), 1u);
  const float half = loudest(audio);
  EXPECT_GT(half, 0.01f);
  EXPECT_LE(half, 0.25f * 0.5f + 1e-4f);
  // The sound toggle sets the master volume to 0: the tone still sounding goes quiet at once.
  world.service<AudioService>().setMasterVolume(0.0f);
  audio.update(world, false);
  EXPECT_EQ(loudest(audio), 0.0f);
  EXPECT_EQ(audio.tonesStarted(), 1u) << "a start is turned into a tone once";
}

TEST_F(ToneAudioTest, FreePlayConsumesTheRecordAndScenariosKeepIt) {
  ToneAudio audio(false);
  source->play();
  audio.update(world, false);
  EXPECT_TRUE(world.service<AudioService>().wasStarted(*source));
  source->play();
  audio.update(world, true);
  EXPECT_EQ(audio.tonesStarted(), 2u);
  EXPECT_TRUE(world.service<AudioService>().starts().empty());
  // A cleared record (a scenario's clear) does not hide the starts that follow.
  source->play();
  audio.update(world, false);
  EXPECT_EQ(audio.tonesStarted(), 3u);
}

TEST(ToneAudioPitch, EachClipHasOneSteadyPitchInTheTwoOctaves) {
  for (const char* clip : {"weapon_fire", "kill_shot", "head_shot", "", "reward_counter"}) {
    float p = ToneAudio::pitchOf(clip);
    EXPECT_GE(p, 220.0f) << clip;
    EXPECT_LE(p, 880.0f + 1e-3f) << clip;
    EXPECT_EQ(p, ToneAudio::pitchOf(clip)) << clip;
  }
}

}  // namespace
}  // namespace ft::window
