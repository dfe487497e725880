/*
 * Drives an AudioSource through a real World and checks two views of it: the source's own
 * isPlaying and isPaused, and the list of starts kept by the world's AudioService. Sounds end by
 * stepped game time, so the tests advance frames instead of waiting. The start list outlasts stops
 * and even the source itself until clearRecord empties it, which is why tests that look for a new
 * start clear it first. The last test takes its sources from scene data instead of building them
 * in code.
 */
#include "platform/engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/audio/audio_service.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"

namespace ft {
namespace {

constexpr float kDt = 1 / 60.f;

// Member order matters: w is built first because the object, the source and the service reference
// below are all taken from it.
struct AudioSourceTest : ::testing::Test {
  World w;
  GameObject& object = w.createObject("Gun");
  AudioSource* source = object.addComponent<AudioSource>();
  AudioService& audio = w.service<AudioService>();

  // The clip is named after addComponent has already run, so the source is silent at the start of
  // a test although it now has something to play.
  void SetUp() override { source->clip.name = "shot"; }
  // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not lose
  // one: 1.9 s gives 114 frames and 0.2 s gives 12.
  void runSeconds(float s) { w.stepFrames(static_cast<int>(s / kDt + 0.5f), kDt); }
};

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledWithAClip) {
  // Added by code with no clip yet: nothing to play.
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(audio.wasStarted(*source));

  // Going inactive and active again repeats the enable step, this time with the clip from SetUp in
  // place.
  object.setActive(false);
  object.setActive(true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(audio.wasStarted(*source));

  source->playOnAwake = false;
  object.setActive(false);
  EXPECT_FALSE(source->isPlaying());  // disabling stops it
  // Without this the start recorded above would still answer for the source and hide whether a new
  // one happened.
  audio.clearRecord();
  object.setActive(true);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(audio.wasStarted(*source));
}

TEST_F(AudioSourceTest, StartsAreRecordedUntilCleared) {
  auto* other = w.createObject("Radio").addComponent<AudioSource>();
  source->play();
  source->playOneShot({"reload"}, 0.5f);
  // An assertion that ends the test, since the lines below index entries 0 and 1.
  ASSERT_EQ(audio.starts().size(), 2u);
  EXPECT_EQ(audio.starts()[0].clip, "shot");
  EXPECT_FALSE(audio.starts()[0].oneShot);
  EXPECT_EQ(audio.starts()[1].clip, "reload");
  EXPECT_TRUE(audio.starts()[1].oneShot);
  EXPECT_FLOAT_EQ(audio.starts()[1].volume, 0.5f);
  EXPECT_EQ(source->clip.name, "shot");  // a one-shot leaves the clip alone
  EXPECT_TRUE(audio.wasStarted(*source));
  EXPECT_FALSE(audio.wasStarted(*other));
  EXPECT_TRUE(audio.wasClipStarted("reload"));

  audio.clearRecord();
  EXPECT_FALSE(audio.wasStarted(*source));
  EXPECT_TRUE(source->isPlaying());  // clearing the record does not stop anything
  source->play();
  EXPECT_TRUE(audio.wasStarted(*source));
}

TEST_F(AudioSourceTest, NothingStartsWithoutAClipOrWhileInactive) {
  source->clip = {};
  source->play();
  source->playOneShot({});
  // The two halves isolate one cause each: above, an enabled source with no clip; below, a named
  // clip on a disabled source.
  source->clip.name = "shot";
  source->setEnabled(false);
  source->play();
  source->playOneShot({"reload"});
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(audio.starts().empty());
}

TEST_F(AudioSourceTest, AClipPlaysForTwoSecondsOfGameTimeUnlessItLoops) {
  source->play();
  // 114 frames, short of the 120 that make two seconds; the 12 more below reach 126 and pass the
  // end.
  runSeconds(1.9f);
  EXPECT_TRUE(source->isPlaying());
  runSeconds(0.2f);
  EXPECT_FALSE(source->isPlaying());

  source->loop = true;
  source->play();
  runSeconds(10.0f);
  EXPECT_TRUE(source->isPlaying());
  source->stop();
  EXPECT_FALSE(source->isPlaying());

  // Game time only: a paused game holds the sound.
  source->loop = false;
  source->play();
  // The 300 frames that follow are stepped in full, but at scale zero they add no game time, so
  // the two seconds never run out.
  w.time().timeScale = 0.0f;
  runSeconds(5.0f);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePlayheadAndUnPauseResumes) {
  source->play();
  // Played time adds up across the pause: 1.5 s here and 0.4 s after resuming make 1.9 s, still
  // sounding, and 0.2 s more ends it. The 5 s spent paused do not count.
  runSeconds(1.5f);
  source->pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  runSeconds(5.0f);
  source->unPause();
  EXPECT_TRUE(source->isPlaying());
  runSeconds(0.4f);
  EXPECT_TRUE(source->isPlaying());
  runSeconds(0.2f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(audio.starts().size(), 1u);  // resuming is not a start

  source->pause();  // silent: nothing to hold
  EXPECT_FALSE(source->isPaused());
}

TEST_F(AudioSourceTest, OneShotsSoundOverTheClipAndStopWithIt) {
  // play() is not called in this test, so isPlaying answers for the one-shot alone.
  source->playOneShot({"reload"});
  EXPECT_TRUE(source->isPlaying());
  source->stop();
  EXPECT_FALSE(source->isPlaying());
  source->playOneShot({"reload"});
  runSeconds(2.1f);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, RecordOutlivesTheSource) {
  source->play();
  w.destroy(object);
  // The step completes the destruction; the entry then remains in the list while its handle to the
  // source reads as dead.
  w.step(kDt);
  ASSERT_EQ(audio.starts().size(), 1u);
  EXPECT_FALSE(audio.starts()[0].source.alive());
}

// Values outside the range are pulled to the nearer end, 3 to 1 and -1 to 0, rather than ignored:
// after 0, setting 3 does change the volume.
TEST(AudioService, MasterVolumeIsHeldInZeroToOne) {
  World w;
  auto& audio = w.service<AudioService>();
  EXPECT_EQ(audio.masterVolume(), 1.0f);
  audio.setMasterVolume(0.0f);
  EXPECT_EQ(audio.masterVolume(), 0.0f);
  audio.setMasterVolume(3.0f);
  EXPECT_EQ(audio.masterVolume(), 1.0f);
  audio.setMasterVolume(-1.0f);
  EXPECT_EQ(audio.masterVolume(), 0.0f);
}

TEST(AudioContent, ASceneSourceWithPlayOnAwakeStartsWhenLoaded) {
  auto content = std::make_shared<Content>();
  content->addAudioClip("ambience");
  content->addScene("Map1", nlohmann::json::parse(R"([
    {"name": "Wind", "components": [{"type": "AudioSource", "clip": "ambience", "loop": true,
      "volume": 0.4, "spatialBlend": 1}]},
    {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "ambience",
      "playOnAwake": false}]}
  ])"));
  // The scene is put on the build list before the world loads it by name.
  content->setBuildList({"Map1"});
  WorldOptions options;
  options.content = content;
  World w(std::move(options));
  // Wind leaves playOnAwake out of its data and still starts, so the default is on; Quiet turns it
  // off explicitly.
  w.loadSceneNow("Map1");

  auto* wind = w.find("Wind")->getComponent<AudioSource>();
  auto* quiet = w.find("Quiet")->getComponent<AudioSource>();
  EXPECT_EQ(wind->clip.name, "ambience");
  EXPECT_TRUE(wind->loop);
  EXPECT_FLOAT_EQ(wind->volume, 0.4f);
  EXPECT_FLOAT_EQ(wind->spatialBlend, 1.0f);
  EXPECT_TRUE(wind->isPlaying());
  EXPECT_FALSE(quiet->isPlaying());
  auto& audio = w.service<AudioService>();
  EXPECT_TRUE(audio.wasStarted(*wind));
  EXPECT_FALSE(audio.wasStarted(*quiet));
}

}  // namespace
}  // namespace ft
