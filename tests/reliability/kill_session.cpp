/*
 * Plays rounds of store visits and won levels by calling operations on live components by name,
 * through reflection. Every step goes through Session::frame, which hands the world to the
 * callback; when that returns false, an exception unwinds whatever loop is running and playSession
 * catches it. The code here draws no random numbers and reads no clock, so its choices follow from
 * the world's state and the callback alone.
 */
#include "reliability/kill_session.h"

#include "app/game_control.h"
#include "app/scenario/field_access.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/dyn.h"
#include "platform/engine/reflect/type_info.h"

namespace ft::reliability {

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct SessionOver {};

class Session {
 public:
  Session(World& world, const AfterFrame& afterFrame) : world_(world), afterFrame_(afterFrame) {}

  void frame() {
    world_.step(kDt);
    if (!afterFrame_(world_)) throw SessionOver{};
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  // Null also for an instance that exists but hasn't started, so callers never act on a component
  // before its start.
  Component* live(const char* className) {
    ft::Result<Component*> c = scenario::liveInstance(world_, className);
    return c && (*c)->started() ? *c : nullptr;
  }

  // Steps until the class has a started live instance; false after `limit` frames.
  Component* waitFor(const char* className, int limit) {
    // Looks before stepping, so a class that is already live costs no frame.
    for (int i = 0; i < limit; ++i) {
      if (Component* c = live(className)) return c;
      frame();
    }
    return nullptr;
  }

  // Does nothing when the component is absent, the operation is unknown or its check refuses an
  // empty argument list; the round simply goes on.
  void call(const char* className, const char* op) {
    Component* c = live(className);
    if (!c) return;
    if (const OpInfo* o = c->typeInfo()->op(op); o && o->check({}).ok()) o->call(*c, {});
  }

  // A null component, an unknown field or a non-bool one reads as false.
  bool flag(Component* c, const char* field) {
    const FieldInfo* f = c ? c->typeInfo()->field(field) : nullptr;
    return f && f->get(c).kind == Dyn::Kind::Bool && f->get(c).b;
  }

  void round(int index) {
    if (!waitFor("SceneHandler", 600)) return;
    // The store: coins from videos, then the next gun when they suffice.
    call("SceneHandler", "StoreBtn");
    frame();
    if (waitFor("CarSelection", 30)) {
      for (int i = 0; i < 3; ++i) {
        call("CarSelection", "GiveVideoAddCoins");
        frame();
      }
      call("CarSelection", "NextPlayer");
      call("CarSelection", "buyLogic");
      frame();
      call("CarSelection", "Back");
      frame();
    }
    // A level won for its reward, with a daily grant claimed while it runs.
    call("LevelSelection", "PlayGameBtn");
    Component* gp = waitFor("GamePlayManger", 900);
    if (!gp) return;
    (void)control::claimDay(world_, index % 7 + 1);
    // gp is looked up again after each frame, since a step may replace or remove the component.
    // While it is null both flags read false, so the loop keeps looking, up to 20000 frames.
    for (int i = 0; i < 20000 && !flag(gp, "GC") && !flag(gp, "GO"); ++i) {
      (void)control::killSoldiers(world_, -1);
      frame();
      gp = live("GamePlayManger");
    }
    frames(300);  // the result screen counts the reward up
    world_.loadScene(1);
    frame();
  }

 private:
  World& world_;
  const AfterFrame& afterFrame_;
};

}  // namespace

void playSession(World& world, int rounds, const AfterFrame& afterFrame) {
  control::applyScenarioPlatform(world);
  Session session(world, afterFrame);
  // A session ended by the callback returns just like one that played all its rounds.
  try {
    world.loadScene(0);
    for (int r = 0; r < rounds; ++r) session.round(r);
  } catch (const SessionOver&) {
  }
}

}  // namespace ft::reliability
