// Timed routines and delayed calls, in game time.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

// The scheduler's order and stop rules, each step written to one log so that any change of
// order or of when a routine's frame is freed shows as a different log.
class Tracer : public ft::Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::vector<ft::RoutineId>* ids = nullptr;  // to stop routines by id from inside a step

  struct Guard {
    std::vector<std::string>* log;
    std::string label;
    ~Guard() { log->push_back(label + " freed"); }
  };

  void note(const std::string& what) {
    log->push_back(what + "@" + std::to_string(world().time().frameCount));
  }
  ft::Routine tick(std::string label, int frames) {
    Guard guard{log, label};
    for (int i = 0; i < frames; ++i) {
      note(label);
      co_await ft::nextFrame();
    }
    note(label + " done");
  }
  ft::Routine wait(std::string label, float seconds) {
    Guard guard{log, label};
    note(label);
    co_await ft::waitSeconds(seconds);
    note(label + " done");
  }
  ft::Routine parent() {
    note("parent");
    startRoutine("child", tick("child", 2));
    note("parent after child");
    co_await ft::nextFrame();
    note("parent");
    co_await ft::nextFrame();
  }
  // Stops the routine of `ids` at `index` in its second step, then goes on.
  ft::Routine stopper(size_t index) {
    Guard guard{log, "stopper"};
    note("stopper");
    co_await ft::nextFrame();
    stopRoutine((*ids)[index]);
    note("stopper stopped");
    co_await ft::nextFrame();
    note("stopper");
  }
  // Deactivates its own object in its second step: every routine of it stops, itself too,
  // but its own step runs on to its next wait.
  ft::Routine deactivator() {
    Guard guard{log, "deactivator"};
    note("deactivator");
    co_await ft::nextFrame();
    gameObject().setActive(false);
    note("deactivator after");
    co_await ft::nextFrame();
    note("deactivator never");
  }
};

struct RoutineOrder : ::testing::Test {
  // Before the world: its teardown frees the routines still waiting, and they write here.
  std::vector<std::string> log;
  std::vector<ft::RoutineId> ids;
  ft::World world;
  Tracer* tracer = make("t");

  Tracer* make(const std::string& name) {
    auto* t = world.createObject(name).addComponent<Tracer>();
    t->log = &log;
    t->ids = &ids;
    return t;
  }
  void start(Tracer* t, ft::Routine r) { ids.push_back(t->startRoutine(std::move(r))); }
  std::vector<std::string> take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

TEST_F(RoutineOrder, ResumedInStartOrderAndANestedStartStepsAtOnceThenNextFrame) {
  start(tracer, tracer->tick("a", 3));
  start(tracer, tracer->parent());
  start(tracer, tracer->tick("b", 3));
  EXPECT_EQ(take(), (Log{"a@0", "parent@0", "child@0", "parent after child@0", "b@0"}));
  world.step(kDt);
  // The child was started inside the parent's step, so it comes before b.
  EXPECT_EQ(take(), (Log{"a@1", "parent@1", "child@1", "b@1"}));
  world.step(kDt);
  EXPECT_EQ(take(), (Log{"a@2", "child done@2", "child freed", "b@2"}));
  world.step(kDt);
  EXPECT_EQ(take(), (Log{"a done@3", "a freed", "b done@3", "b freed"}));
  EXPECT_EQ(world.runningRoutines(), 0u);
}

TEST_F(RoutineOrder, AStopFromAStepFreesAtOnceAndSkipsALaterRoutineThisFrame) {
  // Stopping one that comes later in the list: it is freed at once and not resumed this frame;
  // stopping one that comes earlier: it already ran this frame and runs no more.
  struct Case {
    const char* name;
    bool stopperFirst;
    Log secondFrame;
  };
  const Case cases[] = {
      {"later", true, {"x freed", "stopper stopped@1", "y@1"}},
      {"earlier", false, {"x@1", "x freed", "stopper stopped@1", "y@1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ft::World w;
    log.clear();
    ids.clear();
    auto* t = w.createObject("t").addComponent<Tracer>();
    t->log = &log;
    t->ids = &ids;
    if (c.stopperFirst) {
      ids.push_back(t->startRoutine(t->stopper(1)));
      ids.push_back(t->startRoutine(t->tick("x", 5)));
    } else {
      ids.push_back(t->startRoutine(t->tick("x", 5)));
      ids.push_back(t->startRoutine(t->stopper(0)));
    }
    ids.push_back(t->startRoutine(t->tick("y", 5)));
    take();
    w.step(kDt);
    EXPECT_EQ(take(), c.secondFrame);
    w.step(kDt);
    EXPECT_EQ(take(), (Log{"stopper@2", "stopper freed", "y@2"}));
    EXPECT_EQ(w.runningRoutines(), 1u);
  }
}

TEST_F(RoutineOrder, ARoutineThatStopsItselfRunsOnToItsWaitAndIsFreedThen) {
  Tracer* other = make("other");
  start(tracer, tracer->deactivator());
  start(tracer, tracer->tick("same object", 5));
  start(other, other->tick("other object", 5));
  take();
  EXPECT_EQ(world.runningRoutines(), 3u);
  world.step(kDt);
  EXPECT_EQ(take(), (Log{"same object freed", "deactivator after@1", "deactivator freed",
                         "other object@1"}));
  EXPECT_EQ(world.runningRoutines(), 1u);
  tracer->gameObject().setActive(true);
  world.step(kDt);
  EXPECT_EQ(take(), (Log{"other object@2"}));
}

TEST_F(RoutineOrder, StopsAndEndsKeepTheOrderOfTheRest) {
  // Ends and stops in the middle of the list, then new routines: the survivors keep their
  // order and the new ones follow, each resumed once a frame.
  const char* names[] = {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7"};
  for (int i = 0; i < 8; ++i) start(tracer, tracer->tick(names[i], i % 2 ? 2 : 6));
  tracer->stopRoutine(ids[4]);
  world.stepFrames(2, kDt);
  start(tracer, tracer->tick("new", 2));
  take();
  world.step(kDt);
  EXPECT_EQ(take(), (Log{"r0@3", "r2@3", "r6@3", "new@3"}));
  EXPECT_EQ(world.runningRoutines(), 4u);
}

TEST_F(RoutineOrder, SecondsAndFramesInterleaveInStartOrderUnderTheClockSpeed) {
  world.time().timeScale = 0.5f;
  start(tracer, tracer->wait("slow", 0.05f));  // 0.1 s of real time: 6 frames
  start(tracer, tracer->tick("f", 10));
  start(tracer, tracer->wait("fast", 0.0f));  // due in the next frame
  take();
  world.step(kDt);
  EXPECT_EQ(take(), (Log{"f@1", "fast done@1", "fast freed"}));
  world.stepFrames(4, kDt);
  take();
  world.step(kDt);
  EXPECT_EQ(take(), (Log{"slow done@6", "slow freed", "f@6"}));
}

TEST_F(RoutineOrder, DestroyingTheObjectStopsItsRoutinesAtTheEndOfTheFrame) {
  Tracer* other = make("other");
  start(other, other->tick("doomed", 5));
  start(tracer, tracer->tick("kept", 5));
  take();
  world.destroy(other->gameObject());
  world.step(kDt);
  EXPECT_EQ(take(), (Log{"doomed@1", "kept@1", "doomed freed"}));
  world.step(kDt);
  EXPECT_EQ(take(), (Log{"kept@2"}));
  EXPECT_EQ(world.runningRoutines(), 1u);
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
