// Timed routines and delayed calls, in game time.
#include <gtest/gtest.h>

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace {

class Runner : public ft::Component {
 public:
  int steps = 0;
  int calls = 0;
  bool finished = false;

  ft::Routine countFrames(int n) {
    for (int i = 0; i < n; ++i) {
      ++steps;
      co_await ft::nextFrame();
    }
    finished = true;
  }
  ft::Routine waitThenFinish(float seconds) {
    ++steps;
    co_await ft::waitSeconds(seconds);
    finished = true;
  }
  ft::Routine stopsItself() {
    ++steps;
    stopRoutine("self");
    co_await ft::nextFrame();
    ++steps;
  }
  void Ping() { ++calls; }
};

const auto reflection = ft::reflect<Runner>("RoutineRunner").op("Ping", &Runner::Ping);

constexpr float kDt = 1.0f / 60.0f;

struct Routines : ::testing::Test {
  ft::World world;
  Runner* runner = world.createObject("r").addComponent<Runner>();
};

TEST_F(Routines, FirstStepRunsInsideTheStartingCall) {
  runner->startRoutine(runner->countFrames(3));
  EXPECT_EQ(runner->steps, 1);
  world.step(kDt);
  EXPECT_EQ(runner->steps, 2);
  world.stepFrames(2, kDt);
  EXPECT_TRUE(runner->finished);
  EXPECT_EQ(world.runningRoutines(), 0u);
}

TEST_F(Routines, WaitFollowsTheClockSpeed) {
  world.time().timeScale = 0.1f;
  runner->startRoutine(runner->waitThenFinish(2.0f));
  world.stepFrames(1199, kDt);  // 19.98 s of real time
  EXPECT_FALSE(runner->finished);
  world.step(kDt);  // 20 s of real time = 2 s of game time
  EXPECT_TRUE(runner->finished);
}

TEST_F(Routines, WaitNeverEndsWhileTheClockIsStopped) {
  world.time().timeScale = 0.0f;
  runner->startRoutine(runner->waitThenFinish(0.1f));
  world.stepFrames(600, kDt);
  EXPECT_FALSE(runner->finished);
}

TEST_F(Routines, StopByNameAndWithTheObject) {
  runner->startRoutine("Reload", runner->countFrames(100));
  runner->startRoutine("Other", runner->countFrames(100));
  runner->stopRoutine("Reload");
  world.step(kDt);
  EXPECT_EQ(runner->steps, 3);  // two first steps, then only "Other" resumed
  runner->gameObject().setActive(false);
  EXPECT_EQ(world.runningRoutines(), 0u);
}

TEST_F(Routines, ARoutineCanStopItself) {
  runner->startRoutine("self", runner->stopsItself());
  world.stepFrames(3, kDt);
  EXPECT_EQ(runner->steps, 1);
  EXPECT_EQ(world.runningRoutines(), 0u);
}

TEST_F(Routines, CannotStartOnAnInactiveObject) {
  runner->gameObject().setActive(false);
  EXPECT_EQ(runner->startRoutine(runner->countFrames(2)), 0u);
  EXPECT_EQ(runner->steps, 0);
}

TEST_F(Routines, DelayedCallsFireInGameTimeAndRepeat) {
  runner->invoke("Ping", 0.5f);
  runner->invoke("Ping", 0.5f);
  world.stepFrames(29, kDt);
  EXPECT_EQ(runner->calls, 0);
  world.stepFrames(2, kDt);
  EXPECT_EQ(runner->calls, 2);  // both pending calls fire
}

TEST_F(Routines, DelayedCallIsCancelledWithItsComponent) {
  runner->invoke("Ping", 0.1f);
  world.destroy(runner->gameObject());
  world.step(kDt);
  world.stepFrames(20, kDt);  // nothing to call any more; must not touch freed memory
  SUCCEED();
}

TEST_F(Routines, UnknownDelayedCallIsAnErrorLine) {
  runner->invoke("Nope", 0.1f);
  ASSERT_FALSE(world.log().lines().empty());
  EXPECT_EQ(world.log().lines().back().level, ft::Log::Level::Error);
}

}  // namespace

namespace {

TEST(Clocks, SmoothedFrameTimeIsZeroWhileTheClockStandsStill) {
  ft::World world;
  world.stepFrames(10, 1.0f / 60.0f);
  EXPECT_NEAR(world.time().smoothDeltaTime, 1.0f / 60.0f, 1e-6f);
  world.time().timeScale = 0.0f;
  world.step(1.0f / 60.0f);
  EXPECT_EQ(world.time().smoothDeltaTime, 0.0f);
  world.time().timeScale = 1.0f;
  world.step(1.0f / 60.0f);
  EXPECT_NEAR(world.time().smoothDeltaTime, 1.0f / 60.0f, 1e-6f);
}

}  // namespace
