#include "app/bot.h"

#include "app/game_control.h"
#include "app/scenario/field_access.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/type_info.h"
#include "platform/fpskit/fps_input.h"
#include "platform/fpskit/player_controller.h"

namespace ft::app {

namespace {

Component* live(World& world, const char* className) {
  std::string err;
  return scenario::liveInstance(world, className, err);
}

bool boolField(Component* c, const char* name) {
  const FieldInfo* f = c ? c->typeInfo()->field(name) : nullptr;
  return f && f->get(c).kind == Dyn::Kind::Bool && f->get(c).b;
}

int64_t intField(Component* c, const char* name) {
  const FieldInfo* f = c ? c->typeInfo()->field(name) : nullptr;
  if (!f) return 0;
  Dyn d = f->get(c);
  return d.kind == Dyn::Kind::Int ? d.i : 0;
}

void call(Component* c, const char* op) {
  if (!c) return;
  if (const OpInfo* o = c->typeInfo()->op(op); o && o->check({})) o->call(*c, {});
}

}  // namespace

void Bot::think() {
  Scene* active = world_.activeScene();
  if (!active) return;
  if (active->name() == "LevelSelection") {
    inLevel_ = false;
    endSeen_ = false;
    Component* hub = live(world_, "LevelSelection");
    if (hub && hub->started() && !playPressed_) {
      call(hub, "PlayGameBtn");
      playPressed_ = true;
    }
    return;
  }
  playPressed_ = false;
  Component* gp = live(world_, "GamePlayManger");
  if (!gp || !gp->started() || !world_.isSceneLoaded("GamePlay") || endedLevel_ == gp) return;
  if (!inLevel_) {
    inLevel_ = true;
    endSeen_ = false;
  }
  bool won = boolField(gp, "GC"), lost = boolField(gp, "GO");
  if ((won || lost) && !endSeen_) {
    endSeen_ = true;
    ++report_.levelsPlayed;
    if (won) ++report_.levelsWon;
    pendingResult_ = won                           ? "completed"
                     : boolField(gp, "FailbyTime") ? "lost on time"
                                                   : "lost in action";
    report_.lastResult = pendingResult_;
    pendingEnd_ = true;
  }
  auto* input = world_.findObjectOfType<FpsInput>();
  auto* player = world_.findObjectOfType<PlayerController>();
  if (!input || !player || won || lost) {
    if (input) input->fireHold = false;
    return;
  }
  bool target = control::aimAtSoldier(world_).empty();
  input->fireHold = target;
  if (player->hitPoints < 35 && intField(gp, "AvlMedkits") > 0) call(gp, "medkitButton");
}

bool Bot::takeLevelEnd(std::string& result) {
  if (!pendingEnd_) return false;
  pendingEnd_ = false;
  result = pendingResult_;
  return true;
}

void Bot::continueAfterResult(bool won) {
  Component* gp = live(world_, "GamePlayManger");
  endedLevel_ = gp;
  call(gp, won ? "Next" : "Restart");
  inLevel_ = false;
}

}  // namespace ft::app
