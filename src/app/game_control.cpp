#include "app/game_control.h"

#include <limits>

#include "app/scenario/field_access.h"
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
  float amount = (health ? health->health : AiHealth::kFullHealth) + 1.0f;
  if (body) {
    float m = body->damageMultiplier > 0 ? body->damageMultiplier : 1.0f;
    body->applyDamage(amount / m + 1.0f);
  } else if (health) {
    health->damage(amount);
  }
}

Component* liveByName(World& world, const char* name) {
  std::string err;
  return scenario::liveInstance(world, name, err);
}

GameObject* slotObject(World& world, int slot, std::string& err) {
  Component* pw = liveByName(world, "PlayerWeapons");
  if (!pw) return err = "no live PlayerWeapons", nullptr;
  const FieldInfo* f = pw->typeInfo()->field("weaponOrder");
  if (!f) return err = "PlayerWeapons has no weaponOrder", nullptr;
  Dyn list = f->get(pw);
  size_t n = list.kind == Dyn::Kind::List ? list.list->size(list.ptr) : 0;
  if (slot < 0 || static_cast<size_t>(slot) >= n)
    return err = "slot " + std::to_string(slot) + " out of range (" + std::to_string(n) + " slots)",
           nullptr;
  Dyn o = list.list->element(list.ptr, static_cast<size_t>(slot));
  if (o.kind != Dyn::Kind::Object || !o.object)
    return err = "slot " + std::to_string(slot) + " holds no object", nullptr;
  return o.object;
}

// A pickup object the way the level's own pickups are built: a parent holding the tagged
// pickup (with a trigger collider and an audio source) and a second child.
GameObject& makePickup(World& world, const std::string& tag) {
  GameObject& root = world.createObject("ScenarioPickupRoot");
  GameObject& pickup = world.createObject("ScenarioPickup", &root);
  world.createObject("ScenarioPickupPart", &root);
  pickup.setTag(tag);
  pickup.setLayer(layers::Pickup);
  pickup.addComponent<AudioSource>();
  auto* box = pickup.addComponent<BoxCollider>();
  box->isTrigger = true;
  box->refresh();
  return pickup;
}

std::string enterPlayerTrigger(World& world, GameObject& pickup) {
  Component* player = liveByName(world, "Player");
  if (!player) return "no live Player (the player's pickup trigger)";
  Collider* other = pickup.getComponent<Collider>();
  world.service<Physics>().sendTriggerEnter(player->gameObject(), *other);
  return {};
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
  world.service<DeviceService>().setReachability(
      r == Reachability::None      ? NetworkReachability::NotReachable
      : r == Reachability::Carrier ? NetworkReachability::ViaCarrierData
                                   : NetworkReachability::ViaLocalAreaNetwork);
}

void setMemory(World& world, int64_t mb) {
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

void clearRecords(World& world) {
  world.service<Analytics>().clear();
  world.log().clear();
  world.service<AdSdk>().clearRecord();
  Animator::clearAllRecords(world);
  world.service<AudioService>().clearRecord();
}

double masterVolume(World& world) { return world.service<AudioService>().masterVolume(); }

bool lookSensitivity(World&, double& out) {
  LookController* live = LookController::live.get();
  if (!live) return false;
  out = live->sensitivity;
  return true;
}

bool triggered(World&, Component* target, GameObject* object, const std::string& trigger,
               std::string& error) {
  Animator* a = dynamic_cast<Animator*>(target);
  if (!a)
    a = (object ? object : target ? &target->gameObject() : nullptr)->getComponent<Animator>();
  if (!a) return error = "no animation controller there", false;
  return a->wasTriggered(trigger);
}

bool started(World& world, Component* target, GameObject* object, std::string& error) {
  AudioSource* s = dynamic_cast<AudioSource*>(target);
  if (!s)
    s = (object ? object : target ? &target->gameObject() : nullptr)->getComponent<AudioSource>();
  if (!s) return error = "no audio source there", false;
  return world.service<AudioService>().wasStarted(*s);
}

std::string slotValue(World& world, int slot, SlotProperty property, double& out) {
  std::string err;
  GameObject* o = slotObject(world, slot, err);
  if (!o) return err;
  if (property == SlotProperty::Active) return out = o->activeSelf() ? 1 : 0, std::string();
  auto* w = o->getComponent<WeaponBehavior>();
  if (!w) return "slot " + std::to_string(slot) + " has no weapon behaviour";
  out = property == SlotProperty::Owned ? (w->haveWeapon ? 1 : 0) : w->ammo;
  return {};
}

int64_t livingSoldiers(World& world) {
  return static_cast<int64_t>(living(world, Soldier::Team::Enemy).size());
}
int64_t livingCompanions(World& world) {
  return static_cast<int64_t>(living(world, Soldier::Team::Friendly).size());
}

std::string killSoldiers(World& world, int count) {
  std::vector<Handle<Soldier>> soldiers;
  for (Soldier* s : living(world, Soldier::Team::Enemy)) soldiers.emplace_back(s);
  if (count > static_cast<int>(soldiers.size()))
    return "kill-soldiers " + std::to_string(count) + ": only " + std::to_string(soldiers.size()) +
           " living";
  int n = count < 0 ? static_cast<int>(soldiers.size()) : count;
  for (int i = 0; i < n; ++i)
    if (Soldier* s = soldiers[static_cast<size_t>(i)].get()) killThroughBody(*s);
  return {};
}

std::string killCompanion(World& world) {
  auto companions = living(world, Soldier::Team::Friendly);
  if (companions.empty()) return "kill-companion: no living companion";
  killThroughBody(*companions.front());
  return {};
}

std::string headHit(World& world) {
  for (Soldier* s : living(world, Soldier::Team::Enemy))
    for (HitBox* h : s->gameObject().getComponentsInChildren<HitBox>(true))
      if (h->isHead) {
        h->applyDamage(1.0f);
        return {};
      }
  return "head-hit: no living enemy soldier with a head hit box";
}

std::string setPlayerHitPoints(World& world, double hp) {
  auto* pc = world.findObjectOfType<PlayerController>();
  if (!pc) return "player-hp: no player controller";
  pc->hitPoints = static_cast<float>(hp);
  return {};
}

std::string press(World& world, PressInput in) {
  FpsInput* i = input(world);
  if (!i) return "press: no player input";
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
      i->selectWeaponPress[static_cast<size_t>(static_cast<int>(in) -
                                               static_cast<int>(PressInput::Weapon1) + 1)] = true;
      break;
  }
  return {};
}

std::string hold(World& world, HoldInput in, bool held) {
  FpsInput* i = input(world);
  if (!i) return "hold: no player input";
  (in == HoldInput::Grenade ? i->grenadeHold : i->toggleCameraHold) = held;
  return {};
}

std::string scroll(World& world, double value) {
  FpsInput* i = input(world);
  if (!i) return "scroll: no player input";
  i->scroll = static_cast<float>(value);
  return {};
}

std::string pickup(World& world, PickupKind kind, int slot) {
  if (kind == PickupKind::Gun) {
    const TypeInfo* collect = TypeRegistry::global().find("CollectGuns");
    if (!collect) return "pickup gun: the game has no CollectGuns";
    GameObject& p = makePickup(world, "CollectGun");
    Component* c = p.addComponent(*collect);
    if (auto set = collect->field("SwitchGunNumber")->set(c, Dyn::ofInt(slot)); !set)
      return set.error();
    return enterPlayerTrigger(world, p);
  }
  const char* tag = kind == PickupKind::Grenade ? "grenadepick"
                    : kind == PickupKind::Power ? "power"
                                                : "Crate";
  return enterPlayerTrigger(world, makePickup(world, tag));
}

std::string aimAtSoldier(World& world) {
  LookController* look = LookController::live.get();
  if (!look) return "aim-at-soldier: no live look controller";
  glm::vec3 eye = look->transform().position();
  Soldier* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (Soldier* s : living(world, Soldier::Team::Enemy)) {
    float d = glm::distance(eye, s->transform().position());
    if (d < best) best = d, nearest = s;
  }
  if (!nearest) return "aim-at-soldier: no living enemy soldier";
  glm::vec3 target = nearest->transform().position();
  for (HitBox* h : nearest->gameObject().getComponentsInChildren<HitBox>(true))
    if (!h->isHead) {
      Collider* c = h->getComponent<Collider>();
      target = c ? c->transform().transformPoint(c->center) : h->transform().position();
      break;
    }
  look->faceTowards(target);
  return {};
}

std::string throwGrenade(World& world) {
  auto* pc = world.findObjectOfType<PlayerController>();
  WeaponBehavior* w = pc ? pc->weapon.get() : nullptr;
  if (pc && !w)
    if (Inventory* inv = pc->inventory()) w = inv->weaponBehaviorInHand();
  if (!w || !w->grenade) return "throw-grenade: no grenade in hand";
  w->throwGrenade();
  return {};
}

std::string claimDay(World& world, int day) {
  world.service<DailyRewardCalendar>().reportClaimed(day);
  return {};
}

std::string winLevel(World& world, float dt, double maxGameSeconds) {
  double start = world.time().time;
  // A stopped game clock (the pause panel sets time scale 0) would never reach the bound.
  double stillSince = world.time().unscaledTime, lastTime = start;
  for (;;) {
    Component* sp = liveByName(world, "SpawnerScript");
    if (sp) {
      Dyn wave = sp->typeInfo()->field("currentWave")->get(sp);
      Dyn waves = sp->typeInfo()->field("waves")->get(sp);
      if (waves.kind == Dyn::Kind::List &&
          wave.i >= static_cast<int64_t>(waves.list->size(waves.ptr)))
        return {};
    }
    if (world.time().time - start > maxGameSeconds)
      return "win-level: the waves did not finish within " +
             std::to_string(static_cast<int>(maxGameSeconds)) + " s of game time";
    if (world.time().time != lastTime)
      lastTime = world.time().time, stillSince = world.time().unscaledTime;
    if (world.time().unscaledTime - stillSince >= maxGameSeconds)
      return "win-level: the game clock stood still for " +
             std::to_string(static_cast<int>(maxGameSeconds)) + " s (time scale 0)";
    killSoldiers(world, -1);
    world.step(dt);
  }
}

}  // namespace ft::control
