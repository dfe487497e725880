/*
 * Runs the game's screens as a state machine: hub, loading, playing and result. think compares the
 * active scene and the level view with the current phase, then hands the frame to the hub steps,
 * to Combat or to the result step. Presses go through tap, whose timer spaces the hub and result
 * steps. A level's record opens when play ends and stays open through a store visit, so purchases
 * and the final balance enter it before closeRecord queues it for takeLevelRecord.
 */
#include "app/bot.h"

#include <algorithm>

#include "app/bot_combat.h"
#include "menus/level_selection.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"

namespace ft::app {

namespace face = game::face;

namespace {

// A person taps about three times a second.
constexpr double kTapInterval = 0.3;
// The result screen counts its figures up before a person leaves it.
constexpr double kResultLinger = 4.0;

constexpr const char* kTypeButtons[] = {
    "Canvas/LevelSelectionPanel/GameTypes/NormalFrame/NormalButton",
    "Canvas/LevelSelectionPanel/GameTypes/TeamFrame/TeamButton"};
constexpr const char* kMapButtons[] = {"Canvas/LevelSelectionPanel/MapButtons/Map1Button",
                                       "Canvas/LevelSelectionPanel/MapButtons/Map2Button",
                                       "Canvas/LevelSelectionPanel/MapButtons/Map3Button"};
constexpr const char* kMainMenu = "Canvas/MainMenuPanel";
constexpr const char* kLevelPanel = "Canvas/LevelSelectionPanel";
constexpr const char* kStore = "Canvas/GunSelectionPanel";
constexpr const char* kPricePanel = "Canvas/GunSelectionPanel/PricePanel";
constexpr int kGridLevels = 20;  // the hub's level grid: buttons "1".."20"

// Reads a label made of digits; a missing object, an empty text or another character gives -1. The
// nine-character limit keeps std::stoi in range, as 999999999 still fits a 32-bit int.
int readNumber(World& world, std::string_view path) {
  GameObject* o = world.find(path);
  Text* t = o ? o->getComponent<Text>() : nullptr;
  if (!t || t->text.empty() || t->text.size() > 9) return -1;
  for (char c : t->text)
    if (c < '0' || c > '9') return -1;
  return std::stoi(t->text);
}

}  // namespace

// An unset plan level becomes -1, which thinkHub reads as the highest unlocked. combat_ is
// declared last in the class, so the profile, random source and stats passed to Combat already
// exist.
Bot::Bot(World& world, Skill skill, uint64_t seed, PlayPlan plan)
    : world_(world),
      skill_(profileOf(skill)),
      plan_(plan),
      rng_(seed ^ 0x9e3779b97f4a7c15ull),
      wantLevel_(plan.level.value_or(-1)),
      combat_(new Combat(world, skill_, rng_, stats_)) {}

Bot::~Bot() { delete combat_; }

bool Bot::inLevel() const { return phase_ == Phase::Playing; }

int64_t Bot::perceptionTicks() const { return combat_->perceptionTicks; }

bool Bot::visible(std::string_view path) const { return world_.find(path) != nullptr; }

bool Bot::tap(std::string_view path) {
  GameObject* o = world_.find(path);
  Button* b = o ? o->getComponent<Button>() : nullptr;
  // The timer moves on even when the button is missing or refuses the click, so a failed tap also
  // waits before the next try.
  nextTapAt_ = world_.time().unscaledTime + kTapInterval;
  return b && b->click();
}

bool Bot::takeLevelRecord(LevelRecord& out) {
  if (closed_.empty()) return false;
  out = closed_.front();
  closed_.erase(closed_.begin());
  return true;
}

void Bot::think() {
  Scene* active = world_.activeScene();
  if (!active) return;
  if (active->name() == "LevelSelection") {
    if (phase_ != Phase::Hub) phase_ = Phase::Hub, hubStep_ = 0;
    thinkHub();
    return;
  }
  if (phase_ == Phase::Hub) phase_ = Phase::Loading;  // a map is loading
  auto view = face::level(world_);
  if (!view) {
    combat_->release();
    return;
  }
  // The level left behind lingers a frame with its result; a new level starts in play.
  if (phase_ == Phase::Loading) {
    if (view->outcome != face::Outcome::Playing) return;
    beginLevel(*view);
  }
  if (phase_ == Phase::Playing) {
    if (view->outcome != face::Outcome::Playing) {
      ++stats_.levelsPlayed;
      if (view->outcome == face::Outcome::Won) ++stats_.levelsWon;
      record_.outcome = view->outcome;
      record_.gameTime = world_.time().time - levelStart_;
      record_.kills = view->kills;
      record_.headHits = view->headHits;
      record_.reward = view->reward;
      recordOpen_ = true;
      // Lets go of fire and movement, which would otherwise stay held on the result screen.
      combat_->release();
      phase_ = Phase::Result;
      resultSince_ = world_.time().unscaledTime;
      return;
    }
    combat_->think(*view);
    return;
  }
  if (phase_ == Phase::Result) thinkResult();
}

void Bot::beginLevel(const face::LevelView& view) {
  phase_ = Phase::Playing;
  levelStart_ = world_.time().time;
  record_ = LevelRecord{};
  record_.gameType = view.gameType;
  record_.map = view.map;
  record_.level = view.level;
  // Purchases made while no record was open go to this level; clear then puts the moved-from
  // vector into a known empty state.
  record_.bought = std::move(pendingBought_);
  pendingBought_.clear();
  combat_->beginLevel();
}

// The flag makes a second call do nothing, so a result is queued once. Coins are read here and not
// when play ends, so the balance includes what the store took.
void Bot::closeRecord() {
  if (!recordOpen_) return;
  record_.coins = face::coins(world_.prefs());
  closed_.push_back(record_);
  recordOpen_ = false;
}

void Bot::thinkResult() {
  if (world_.time().unscaledTime - resultSince_ < kResultLinger) return;
  if (world_.time().unscaledTime < nextTapAt_) return;
  // Takes the reward again after the linger, so a figure that changed on the result screen
  // replaces the earlier one.
  if (auto view = face::level(world_)) record_.reward = view->reward;
  const bool won = record_.outcome == face::Outcome::Won;
  // A win at index 18 leads to 19, still reachable through the hub; a win at 19 leads to 20, which
  // is not. A lost level is repeated.
  const int next = won ? record_.level + 1 : record_.level;
  // The hub's grid reaches the first 20 levels; past them only Next leads on.
  const bool viaHub = skill_.buysGuns && next < kGridLevels;
  if (stopping_) {
    closeRecord();
    return;
  }
  if (viaHub) {
    wantLevel_ = next;
    shopDone_ = false;
    // The phase changes only when the click is taken; otherwise a later look tries again. The
    // record stays open for the purchases to come.
    if (tap(won ? "Canvas/GameCompleteScreen/LevelSelection"
                : "Canvas/GameOverScreen/LevelSelection"))
      phase_ = Phase::Hub, hubStep_ = 0;
    return;
  }
  // No store visit follows on this way, so the record closes before the tap. A repeated tap finds
  // it closed and queues nothing twice.
  closeRecord();
  if (tap(won ? "Canvas/GameCompleteScreen/Next" : "Canvas/GameOverScreen/Restart"))
    phase_ = Phase::Loading;
}

bool Bot::hubReadyForTap() {
  if (world_.time().unscaledTime < nextTapAt_) return false;
  auto* hub = world_.findObjectOfType<game::LevelSelection>();
  return hub && hub->started();
}

void Bot::thinkHub() {
  if (!hubReadyForTap() || !failure_.empty()) return;
  if (!shopDone_) {
    if (!shop()) return;
    shopDone_ = true;
  }
  if (stopping_) {
    closeRecord();
    return;
  }
  // One step per look, so the tap timer runs between two presses.
  switch (hubStep_) {
    case 0:  // to the level panel
      if (visible(kLevelPanel)) {
        hubStep_ = 1;
        return;
      }
      if (visible(kStore)) {
        tap("Canvas/GunSelectionPanel/BackButton");
        return;
      }
      tap("Canvas/MainMenuPanel/PlayButton");
      return;
    case 1:
      tap(kTypeButtons[plan_.gameType]);
      hubStep_ = 2;
      return;
    case 2:
      tap(kMapButtons[plan_.map]);
      hubStep_ = 3;
      return;
    case 3: {
      const int highest =
          static_cast<int>(face::highestUnlocked(world_.prefs(), plan_.gameType, plan_.map));
      const int want = wantLevel_ < 0 ? highest : wantLevel_;
      // Indices count from 0 and labels from 1: wanting index 4 when the highest is 2 reports
      // level 5 as locked and 3 as the highest unlocked. A set failure_ stops further hub steps.
      if (want > highest) {
        failure_ = "level " + std::to_string(want + 1) +
                   " is locked in this store (the highest unlocked is " +
                   std::to_string(highest + 1) + ")";
        return;
      }
      // Shopping is over by now, so the previous level's record can take its final balance before
      // the next level starts.
      closeRecord();
      bool started = false;
      if (want == highest || want >= kGridLevels) {
        started = tap("Canvas/PlayGamePanel/PlayButton");
      } else {
        started = tap(std::string("Canvas/LevelSelectionPanel/Levels/") + std::to_string(want + 1));
      }
      if (!started) {
        failure_ = "the hub did not start level " + std::to_string(want + 1);
        return;
      }
      wantLevel_ = -1;
      phase_ = Phase::Loading;
      return;
    }
    default:
      return;
  }
}

// Returns true when the visit is over and false when it needs another look. A visit enters the
// store, steps through the entries once, then steps to the chosen one and buys it.
bool Bot::shop() {
  if (!skill_.buysGuns) return true;
  if (!visible(kStore)) {
    if (visible(kMainMenu) || visible(kLevelPanel)) {
      if (!tap("Canvas/MainMenuPanel/StoreButton")) tap("Canvas/LevelSelectionPanel/StoreButton");
    }
    // Outside the store the count starts again, so a new visit reads the prices afresh before it
    // buys.
    storeSeen_ = 0;
    return false;
  }
  GameObject* players = world_.find("GunsModel/Players");
  const int total = players ? static_cast<int>(players->childCount()) : 0;
  if (total == 0) return true;
  // -2 marks an entry not looked at yet. Like the -1 of an owned one it cannot exceed
  // dearestOwned_, which starts at 0, so neither is chosen.
  if (storePrices_.size() != static_cast<size_t>(total)) {
    storePrices_.assign(static_cast<size_t>(total), -2);
    storeNames_.assign(static_cast<size_t>(total), std::string());
  }
  // The entry on show: the one model the carousel shows.
  int shown = -1;
  for (int i = 0; i < total; ++i)
    if (players->child(static_cast<size_t>(i))->activeSelf()) shown = i;
  if (shown < 0) return true;
  storeNames_[static_cast<size_t>(shown)] = players->child(static_cast<size_t>(shown))->name();
  storePrices_[static_cast<size_t>(shown)] =
      visible(kPricePanel) ? readNumber(world_, "Canvas/GunSelectionPanel/PricePanel/Price") : -1;
  if (storeSeen_ < total) {
    ++storeSeen_;
    tap("Canvas/GunSelectionPanel/NextButton");
    return false;
  }
  const int cash = readNumber(world_, "Canvas/GunSelectionPanel/Cash");
  int best = -1;
  for (int i = 0; i < total; ++i) {
    const int price = storePrices_[static_cast<size_t>(i)];
    // Prices 300, 500 and 900 with 600 in cash pick 500. Guns no dearer than the dearest one
    // bought are passed over, and an unreadable cash label counts as -1 and rules out everything.
    if (price > dearestOwned_ && price <= cash &&
        (best < 0 || price > storePrices_[static_cast<size_t>(best)]))
      best = i;
  }
  if (best < 0) {
    tap("Canvas/GunSelectionPanel/BackButton");
    return true;
  }
  if (shown != best) {
    tap("Canvas/GunSelectionPanel/NextButton");
    return false;
  }
  // Kept before the tap, because a completed purchase overwrites the stored price with -1.
  const int price = storePrices_[static_cast<size_t>(best)];
  tap("Canvas/GunSelectionPanel/PricePanel/BuyButton");
  // The price panel's disappearance is the sign that the purchase went through; while it still
  // shows, nothing is recorded.
  if (!visible(kPricePanel)) {
    (recordOpen_ ? record_.bought : pendingBought_)
        .push_back(storeNames_[static_cast<size_t>(best)]);
    storePrices_[static_cast<size_t>(best)] = -1;
    dearestOwned_ = std::max(dearestOwned_, price);
    ++stats_.gunsBought;
  }
  return false;  // back out of the store on the next look
}

}  // namespace ft::app
