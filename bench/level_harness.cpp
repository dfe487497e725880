/*
 * Brings a level to a fixed number of living enemies and plays it frame by frame, charging heap
 * allocations and processor time either to the bot or to the world. The constructor loads the map,
 * plays until the first wave is in, tops up the enemies and lets them settle. That warm-up runs
 * through the same frame() the benchmarks call, so the totals already include it and callers have
 * to take differences.
 */
#include "level_harness.h"

#include <ctime>
#include <stdexcept>

#include "alloc_counter.h"
#include "app/bot.h"
#include "level/game_play_manger.h"
#include "level/spawner_script.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/fpskit/player_controller.h"
#include "platform/npcai/ai_health.h"
#include "platform/npcai/soldier.h"

namespace bench {

namespace {
constexpr float kDt = 1.0f / 60.0f;
constexpr float kImmortal = 1e9f;
constexpr int kHardestLevel = 24;

// Reaches only what exists at the time of the call, so it has to run after the last soldier is
// spawned. Current and maximum values are raised together, so neither contradicts the other.
void makeImmortal(ft::World& world) {
  for (ft::AiHealth* h : world.findObjectsOfType<ft::AiHealth>(true))
    h->health = h->maxHealth = kImmortal;
  for (ft::PlayerController* p : world.findObjectsOfType<ft::PlayerController>(true))
    p->hitPoints = p->maximumHitPoints = kImmortal;
  if (game::GamePlayManger* gp = game::GamePlayManger::GP.get())
    gp->CurrentLevelTime = 99.0f * 3600.0f;
}
}  // namespace

// The content is loaded once and shared by later harnesses. topUp() only adds soldiers, so asking
// for fewer than the first wave left alive ends in the exception below.
LevelHarness::LevelHarness(int soldiers, unsigned seed) {
  static const auto content = ft::Content::loadAndValidate(FIRETEAM_CONTENT_DIR);
  world_ = std::make_unique<ft::World>(ft::WorldOptions{content, nullptr, seed});
  world_->prefs().setInt("NCurrentLevelM1", kHardestLevel);
  world_->loadScene("Map1");
  bot_ = std::make_unique<ft::app::Bot>(*world_);
  // Until the first wave stands in the arena.
  for (int i = 0; i < 60 * 5; ++i) frame();
  topUp(soldiers);
  // The new soldiers start, find their targets and paths.
  for (int i = 0; i < 60 * 3; ++i) frame();
  if (livingEnemies() != soldiers) throw std::runtime_error("the level does not hold its soldiers");
}

// Defined here because the header only forward-declares World and Bot, and unique_ptr needs the
// complete types to delete them. Members go in reverse order, so the bot is destroyed before the
// world it refers to.
LevelHarness::~LevelHarness() = default;

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The middle readings, b and t1, end the bot's share and begin the world's. Tracing is on only
// around the step, so the bot's allocations print nothing. Time is this thread's alone, but the
// allocation count includes other threads running meanwhile.
void LevelHarness::frame() {
  const uint64_t a = allocations();
  const double t0 = threadSeconds();
  bot_->think();
  const uint64_t b = allocations();
  const double t1 = threadSeconds();
  if (traceGame_) bench::traceAllocations(true);
  world_->step(kDt);
  bench::traceAllocations(false);
  const double t2 = threadSeconds();
  botAllocations_ += b - a;
  gameAllocations_ += allocations() - b;
  botSeconds_ += t1 - t0;
  gameSeconds_ += t2 - t1;
}

int LevelHarness::livingEnemies() const {
  return static_cast<int>(ft::Soldier::living(*world_, ft::Soldier::Team::Enemy).size());
}

void LevelHarness::topUp(int soldiers) {
  game::SpawnerScript* sp = game::SpawnerScript::sp.get();
  if (!sp || sp->waves.empty() || sp->waves[0].agents.empty() || sp->spawnPoints.empty())
    throw std::runtime_error("map 1 has no wave spawner with soldiers");
  const ft::Template& kind = *sp->waves[0].agents[0].tmpl;
  // Soldiers spread over the spawn points on a grid, so none stands inside another.
  for (int i = livingEnemies(), k = 0; i < soldiers; ++i, ++k) {
    const ft::GameObject* point =
        sp->spawnPoints[static_cast<size_t>(k) % sp->spawnPoints.size()].get();
    // Spawns go round the points first, then to the next cell of a 7 by 7 grid, 1.2 apart. With 4
    // points, k = 9 gives point 1 and slot 2, offset x = (2 - 3) * 1.2 = -1.2 and z = (0 - 3) *
    // 1.2 = -3.6. After 49 slots at a point the cells repeat.
    const int slot = k / static_cast<int>(sp->spawnPoints.size());
    const glm::vec3 at =
        point->transform().position() + glm::vec3(static_cast<float>(slot % 7 - 3) * 1.2f, 0.0f,
                                                  static_cast<float>(slot / 7 % 7 - 3) * 1.2f);
    world_->instantiate(kind, at, point->transform().rotation());
  }
  // Stepped directly rather than through frame(), so this step enters none of the totals.
  world_->step(kDt);
  makeImmortal(*world_);
}

}  // namespace bench
