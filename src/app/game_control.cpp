/*
 * Drives and inspects a running World for scripted play. Settings go to the world's simulated
 * services, queries read back what the services and animators recorded, and actions raise input
 * flags, call the game's damage, pickup and weapon code, or write a field directly. Components are
 * looked up afresh on each call, and a missing controller or input component is returned as a
 * failure. Of these functions only winLevel steps the world; after the others the caller must step
 * it for the game to react.
 */
#include "app/game_control.h"

#include <limits>

#include "level/game_face.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio_service.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/world.h"
#include "platform/engine/device/device_service.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/reflect/type_info.h"
#include "platform/fpskit/fps_input.h"
#include "platform/fpskit/inventory.h"
#include "platform/fpskit/look_controller.h"
#include "platform/fpskit/player_controller.h"
#include "platform/fpskit/weapon_behavior.h"
#include "platform/npcai/ai_health.h"
#include "platform/npcai/hit_box.h"
#include "platform/npcai/soldier.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/analytics.h"
#include "platform/services/daily_reward_calendar.h"
#include "platform/services/video_ad_sdk.h"

namespace ft::control {

using namespace ft::scenario;

namespace {

// The strings are lookup keys that adCalls hands to AdSdk::count, so they must match the names
// AdSdk records its calls under.
const char* adCallName(AdCall c) {
  switch (c) {
    case AdCall::InterstitialRequested:
      return "interstitial-requested";
    case AdCall::InterstitialShown:
      return "interstitial-shown";
    case AdCall::RewardedRequested:
      return "rewarded-requested";
    case AdCall::RewardedShown:
      return "rewarded-shown";
    case AdCall::VideoShown:
      return "video-shown";
    case AdCall::BannerShown:
      return "banner-shown";
    case AdCall::BannerHidden:
      return "banner-hidden";
    case AdCall::NativeShown:
      return "native-shown";
    case AdCall::NativeHidden:
      return "native-hidden";
    case AdCall::RatePopup:
      return "rate-popup";
  }
  return "";
}

FpsInput* input(World& world) { return world.findObjectOfType<FpsInput>(); }

std::vector<Soldier*> living(World& world, Soldier::Team team) {
  return Soldier::living(world, team);
}

// The soldier's own damage path on a body (not head) hit box, enough to use its health up.
void killThroughBody(Soldier& soldier) {
  AiHealth* health = soldier.getComponent<AiHealth>();
  if (!health) health = soldier.gameObject().getComponentInChildren<AiHealth>(true);
  HitBox* body = nullptr;
  for (HitBox* h : soldier.gameObject().getComponentsInChildren<HitBox>(true))
    if (!h->isHead) {
      body = h;
      break;
    }
  // One point more than the health left, so the soldier does not survive on a remainder. Without a
  // health component the full-health constant stands in.
  float amount = (health ? health->health : AiHealth::kFullHealth) + 1.0f;
  if (body) {
    // Dividing by the multiplier makes up for the hit box's scaling: health 100 and multiplier 0.5
    // give 101 / 0.5 + 1 = 203. A multiplier of zero or less counts as 1, which avoids a division
    // by zero.
    float m = body->damageMultiplier > 0 ? body->damageMultiplier : 1.0f;
    body->applyDamage(amount / m + 1.0f);
  } else if (health) {
    health->damage(amount);
  }
}

// The component `target` is, or the one of its kind on `object` or on target's object; any of
// them may be missing.
template <class C>
C* onTarget(Component* target, GameObject* object) {
  // The target itself wins if it has the wanted type. Otherwise a given object is searched in
  // preference to the target's own object, and with neither the result is null.
  if (auto* c = dynamic_cast<C*>(target)) return c;
  GameObject* o = object ? object : target ? &target->gameObject() : nullptr;
  return o ? o->getComponent<C>() : nullptr;
}

}  // namespace

void applyScenarioPlatform(World& world) {
  auto& device = world.service<DeviceService>();
  device.setReachability(NetworkReachability::ViaLocalAreaNetwork);
  device.setMemorySizeMB(4096);
  device.setSystemOpener(false);
  device.setPrintShares(false);
  auto& ads = world.service<AdSdk>();
  ads.setInterstitialFill(true);
  ads.setRewardedFill(true);
  auto& video = world.service<VideoAdSdk>();
  video.setReady(true);
  video.setNextResult(ShowResult::Finished);
}

void setNetwork(World& world, Reachability r) {
  // Every value other than None and Carrier is taken as the local network.
  world.service<DeviceService>().setReachability(
      r == Reachability::None      ? NetworkReachability::NotReachable
      : r == Reachability::Carrier ? NetworkReachability::ViaCarrierData
                                   : NetworkReachability::ViaLocalAreaNetwork);
}

void setMemory(World& world, int64_t mb) {
  // The service takes an int, so larger requests are capped: 3000000000 becomes 2147483647 instead
  // of overflowing in the cast.
  world.service<DeviceService>().setMemorySizeMB(
      static_cast<int>(std::min<int64_t>(mb, INT32_MAX)));
}

void setAds(World& world, AdKind kind, bool on) {
  switch (kind) {
    case AdKind::Interstitial:
      world.service<AdSdk>().setInterstitialFill(on);
      break;
    case AdKind::Rewarded:
      world.service<AdSdk>().setRewardedFill(on);
      break;
    case AdKind::Video:
      world.service<VideoAdSdk>().setReady(on);
      break;
  }
}

void setVideoResult(World& world, VideoResult r) {
  world.service<VideoAdSdk>().setNextResult(r == VideoResult::Finished  ? ShowResult::Finished
                                            : r == VideoResult::Skipped ? ShowResult::Skipped
                                                                        : ShowResult::Failed);
}

int64_t adCalls(World& world, AdCall call) {
  return static_cast<int64_t>(world.service<AdSdk>().count(adCallName(call)));
}

int64_t analyticsEvents(World& world, const std::string& name) {
  return static_cast<int64_t>(world.service<Analytics>().count(name));
}

// Empties the records that adCalls, analyticsEvents, triggered and started read, along with the
// world's log, so later queries count from this point. Settings such as advert fill are not
// touched.
void clearRecords(World& world) {
  world.service<Analytics>().clear();
  world.log().clear();
  world.service<AdSdk>().clearRecord();
  Animator::clearAllRecords(world);
  world.service<AudioService>().clearRecord();
}

double masterVolume(World& world) { return world.service<AudioService>().masterVolume(); }

Result<double> lookSensitivity(World&) {
  // The controller comes from a static handle, not from the world passed in, so that parameter is
  // unnamed.
  LookController* live = LookController::live.get();
  if (!live) return fail("no live look controller");
  return static_cast<double>(live->sensitivity);
}

Result<bool> triggered(World&, Component* target, GameObject* object, const std::string& trigger) {
  Animator* a = onTarget<Animator>(target, object);
  if (!a) return fail("no animation controller there");
  return a->wasTriggered(trigger);
}

Result<bool> started(World& world, Component* target, GameObject* object) {
  AudioSource* s = onTarget<AudioSource>(target, object);
  if (!s) return fail("no audio source there");
  return world.service<AudioService>().wasStarted(*s);
}

Result<double> slotValue(World& world, int slot, SlotProperty property) {
  // The slot number is not checked here; an error from the lookup is passed on unchanged.
  auto v = game::face::slot(world, slot);
  if (!v) return fail(v.error());
  // Flags become 1.0 or 0.0 so that every property fits the one numeric result; a property without
  // its own case reads the ammunition.
  switch (property) {
    case SlotProperty::Active:
      return v->active ? 1.0 : 0.0;
    case SlotProperty::Owned:
      return v->owned ? 1.0 : 0.0;
    default:
      return static_cast<double>(v->ammo);
  }
}

int64_t livingSoldiers(World& world) {
  return static_cast<int64_t>(living(world, Soldier::Team::Enemy).size());
}
int64_t livingCompanions(World& world) {
  return static_cast<int64_t>(living(world, Soldier::Team::Friendly).size());
}

Status killSoldiers(World& world, int count) {
  // The list is fixed before the first kill. Handles rather than raw pointers let the loop skip a
  // soldier that an earlier kill has destroyed.
  std::vector<Handle<Soldier>> soldiers;
  for (Soldier* s : living(world, Soldier::Team::Enemy)) soldiers.emplace_back(s);
  // Checked before anyone is hurt: asking for 3 with 2 living fails and kills none. A negative
  // count passes this test and then means all.
  if (count > static_cast<int>(soldiers.size()))
    return fail("kill-soldiers " + std::to_string(count) + ": only " +
                std::to_string(soldiers.size()) + " living");
  int n = count < 0 ? static_cast<int>(soldiers.size()) : count;
  for (int i = 0; i < n; ++i)
    if (Soldier* s = soldiers[static_cast<size_t>(i)].get()) killThroughBody(*s);
  return {};
}

Status killCompanion(World& world) {
  auto companions = living(world, Soldier::Team::Friendly);
  if (companions.empty()) return fail("kill-companion: no living companion");
  // Only the first companion in the list is killed, even when several live.
  killThroughBody(*companions.front());
  return {};
}

Status headHit(World& world) {
  // Soldiers without a head hit box are passed over; the first head box found takes the one hit
  // and the search ends.
  for (Soldier* s : living(world, Soldier::Team::Enemy))
    for (HitBox* h : s->gameObject().getComponentsInChildren<HitBox>(true))
      if (h->isHead) {
        h->applyDamage(1.0f);
        return {};
      }
  return fail("head-hit: no living enemy soldier with a head hit box");
}

Status setPlayerHitPoints(World& world, double hp) {
  auto* pc = world.findObjectOfType<PlayerController>();
  if (!pc) return fail("player-hp: no player controller");
  // Written straight to the field, so none of the controller's damage handling runs in this call.
  pc->hitPoints = static_cast<float>(hp);
  return {};
}

// Only raises a flag on the input component; the weapon or menu reacts when game code next reads
// it, so the world must step before the effect can be checked.
Status press(World& world, PressInput in) {
  FpsInput* i = input(world);
  if (!i) return fail("press: no player input");
  switch (in) {
    case PressInput::Next:
      i->selectNextPress = true;
      break;
    case PressInput::Previous:
      i->selectPrevPress = true;
      break;
    case PressInput::Holster:
      i->holsterPress = true;
      break;
    case PressInput::Drop:
      i->dropPress = true;
      break;
    case PressInput::SelectGrenade:
      i->selectGrenPress = true;
      break;
    case PressInput::DpadLeft:
      i->dpadLeftPress = true;
      break;
    case PressInput::DpadRight:
      i->dpadRightPress = true;
      break;
    case PressInput::DpadDown:
      i->dpadDownPress = true;
      break;
    default:
      // Weapon1 gives index 1 and the value two after it index 3, so the weapon values must stay
      // consecutive in the enum. Any value without a case above lands here, so a new kind of press
      // needs its own case.
      i->selectWeaponPress[static_cast<size_t>(static_cast<int>(in) -
                                               static_cast<int>(PressInput::Weapon1) + 1)] = true;
      break;
  }
  return {};
}

// Sets a state rather than a single press: a second call with held false releases it. Inputs other
// than Grenade go to the camera toggle.
Status hold(World& world, HoldInput in, bool held) {
  FpsInput* i = input(world);
  if (!i) return fail("hold: no player input");
  (in == HoldInput::Grenade ? i->grenadeHold : i->toggleCameraHold) = held;
  return {};
}

Status scroll(World& world, double value) {
  FpsInput* i = input(world);
  if (!i) return fail("scroll: no player input");
  i->scroll = static_cast<float>(value);
  return {};
}

Status pickup(World& world, PickupKind kind, int slot) {
  using game::face::PickupKind;
  // The using declaration above makes the unqualified PickupKind the game's enum, while the
  // script's enum needs its scenario prefix. The names differ in one place: Power in a script is
  // Health in the game.
  return game::face::pickup(world,
                            kind == scenario::PickupKind::Gun       ? PickupKind::Gun
                            : kind == scenario::PickupKind::Grenade ? PickupKind::Grenade
                            : kind == scenario::PickupKind::Power   ? PickupKind::Health
                                                                    : PickupKind::Crate,
                            slot);
}

Status aimAtSoldier(World& world) {
  LookController* look = LookController::live.get();
  if (!look) return fail("aim-at-soldier: no live look controller");
  glm::vec3 eye = look->transform().position();
  Soldier* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  // Nearness is measured to each soldier's own position; the hit boxes matter only once one
  // soldier is chosen.
  for (Soldier* s : living(world, Soldier::Team::Enemy)) {
    float d = glm::distance(eye, s->transform().position());
    if (d < best) best = d, nearest = s;
  }
  if (!nearest) return fail("aim-at-soldier: no living enemy soldier");
  // Kept as the aim point when the soldier has no body hit box.
  glm::vec3 target = nearest->transform().position();
  for (HitBox* h : nearest->gameObject().getComponentsInChildren<HitBox>(true))
    if (!h->isHead) {
      Collider* c = h->getComponent<Collider>();
      // The collider's centre is local to its transform, so it must be converted to world space
      // before aiming. A box without a collider is aimed at by its own position.
      target = c ? c->transform().transformPoint(c->center) : h->transform().position();
      break;
    }
  look->faceTowards(target);
  return {};
}

Status throwGrenade(World& world) {
  auto* pc = world.findObjectOfType<PlayerController>();
  WeaponBehavior* w = pc ? pc->weapon.get() : nullptr;
  // The inventory is asked only when the controller holds no weapon; a held weapon that is not a
  // grenade fails below without this fallback.
  if (pc && !w)
    if (Inventory* inv = pc->inventory()) w = inv->weaponBehaviorInHand();
  if (!w || !w->grenade) return fail("throw-grenade: no grenade in hand");
  w->throwGrenade();
  return {};
}

Status claimDay(World& world, int day) {
  world.service<DailyRewardCalendar>().reportClaimed(day);
  return {};
}

Status winLevel(World& world, float dt, double maxGameSeconds) {
  // The limit counts from this call, not from the start of the level.
  double start = world.time().time;
  // A stopped game clock (the pause panel sets time scale 0) would never reach the bound.
  double stillSince = world.time().unscaledTime, lastTime = start;
  for (;;) {
    // Tested before both limits, so waves that finish on the very last permitted step still count
    // as a win.
    if (auto w = game::face::waves(world); w && w->finished()) return {};
    if (world.time().time - start > maxGameSeconds)
      return fail("win-level: the waves did not finish within " +
                  std::to_string(static_cast<int>(maxGameSeconds)) + " s of game time");
    // Each movement of the game clock restarts the standstill count. With time scale 0 and a limit
    // of 60, game time stays put while unscaled time grows, and the check below gives up after 60
    // unscaled seconds.
    if (world.time().time != lastTime)
      lastTime = world.time().time, stillSince = world.time().unscaledTime;
    if (world.time().unscaledTime - stillSince >= maxGameSeconds)
      return fail("win-level: the game clock stood still for " +
                  std::to_string(static_cast<int>(maxGameSeconds)) + " s (time scale 0)");
    (void)killSoldiers(world, -1);  // none living between waves is no fault
    // Stepping after the kills lets the game notice the deaths and bring on the next wave before
    // the loop looks again.
    world.step(dt);
  }
}

}  // namespace ft::control
