/*
 * Turns what the player's eye can see and hear into the kit's input flags, once per frame through
 * think. At intervals perceive rebuilds the contacts and pickups and chooseTarget picks a soldier
 * from them; decideMovement then sets a goal and a path. Between those looks, followPath,
 * aimAndFire and scan keep steering from the stored results. The order matters: a pending grenade
 * throw takes the frame before weapons and aiming, and look input is zeroed before any step writes
 * it.
 */
#include "app/bot_combat.h"

#include <algorithm>
#include <cmath>

#include "level/player.h"
#include "platform/engine/core/world.h"
#include "platform/engine/math/math3d.h"
#include "platform/engine/navigation/nav_mesh.h"
#include "platform/engine/navigation/navigation.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/ui/button.h"
#include "platform/fpskit/fps_camera.h"
#include "platform/fpskit/fps_input.h"
#include "platform/fpskit/look_controller.h"
#include "platform/fpskit/player_controller.h"
#include "platform/npcai/ai_health.h"
#include "platform/npcai/hit_box.h"
#include "platform/npcai/soldier.h"

namespace ft::app {

namespace face = game::face;

namespace {

// What the eye's rays stop at: the world and the soldiers, not the player's own body,
// pickups' triggers or ragdolls.
constexpr uint32_t kSightMask = layers::kDefaultRaycastLayers & ~layers::mask(layers::Player) &
                                ~layers::mask(layers::Pickup) & ~layers::mask(layers::Ragdoll);
constexpr float kSightRange = 90.0f;
constexpr float kHearingRange = 6.0f;  // soldiers this close are noticed behind the player too
// A soldier's shots tell where it is, not that it is in sight.
constexpr float kGunfireRange = 50.0f;
constexpr float kEyeHeight = 1.6f;
constexpr float kGrenadeRange = 14.0f;  // the throw's reach at 45 degrees
constexpr float kThrowSpeed = 12.0f;

// Walks up the parents, so a hit on a limb's collider counts for the whole soldier. The root
// counts as part of itself.
bool partOf(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

// Yaw 0 looks along +z and 90 along +x: the direction (1, 0, 0) gives atan2(1, 0), which is 90.
float yawTo(glm::vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }
// Pitch is negative upwards: the direction (0, 1, 1) gives -45.
float pitchTo(glm::vec3 d) {
  return -glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
}
// The inverse of yawTo and pitchTo: yaw 0 with pitch -45 gives about (0, 0.71, 0.71).
glm::vec3 viewDirection(float yaw, float pitch) {
  const float y = glm::radians(yaw), p = glm::radians(pitch);
  return {std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p)};
}
float angleBetween(glm::vec3 a, glm::vec3 b) {
  const float la = glm::length(a), lb = glm::length(b);
  // A direction of no length has no angle; 0 avoids dividing by zero. The clamp below keeps
  // rounding from pushing the cosine outside the range acos accepts.
  if (la < 1e-6f || lb < 1e-6f) return 0.0f;
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}

// The position of a hit box marked as head, or the fallback when the soldier has none.
glm::vec3 headOf(const GameObject& soldier, glm::vec3 fallback) {
  const HitBox* h =
      soldier.findComponentInChildren<HitBox>([](const HitBox& b) { return b.isHead; });
  return h ? h->transform().position() : fallback;
}

bool tapHud(World& world, const char* path) {
  GameObject* o = world.find(path);
  Button* b = o ? o->getComponent<Button>() : nullptr;
  return b && b->click();
}

}  // namespace

void Bot::Combat::beginLevel() {
  input = nullptr;
  inputHandle = {};
  look = nullptr;
  player = nullptr;
  contacts.clear();
  pickups.clear();
  triedPickups.clear();
  heardShots.clear();
  target = {};
  knowsThreat = false;
  goal = Goal::None;
  path.clear();
  lastHealth = 1.0f;
  // A time far in the past makes the tests for a recent hit or threat fail until something
  // happens. For the two fields below, -1 means not in cover and no throw under way.
  hitAt = lastThreatAt = -1e9;
  inCoverSince = -1;
  grenadeHoldUntil = -1;
  nextLook = nextDecision = 0;
}

// Clears the held flags as well as the axes, so nothing stays pressed after the bot stops
// thinking. Without an input from an earlier think there is nothing to clear.
void Bot::Combat::release() {
  if (!input) return;
  input->fireHold = false;
  input->grenadeHold = false;
  input->moveX = input->moveY = 0.0f;
  input->lookX = input->lookY = 0.0f;
  input = nullptr;
}

glm::vec3 Bot::Combat::playerPosition() const { return player->transform().position(); }

glm::vec3 Bot::Combat::eye() const {
  FpsCamera* cam = look ? look->viewCamera() : nullptr;
  return cam ? cam->transform().position() : playerPosition() + glm::vec3(0, kEyeHeight, 0);
}

// With an object given, the first thing hit must belong to it, so an empty ray means not seen.
// Without one, the way is clear when nothing is hit or the hit lies within 0.3 of the point: for a
// point 10 away, a hit at 9.8 passes and one at 9.6 blocks.
bool Bot::Combat::lineOfSight(glm::vec3 from, glm::vec3 to, const GameObject* what) const {
  const glm::vec3 d = to - from;
  const float distance = glm::length(d);
  if (distance < 1e-3f) return true;
  auto hit = world.service<Physics>().raycast(from, d / distance, distance + 0.3f, kSightMask);
  if (!hit) return what == nullptr;
  if (what) return partOf(&hit->object(), what);
  return hit->distance >= distance - 0.3f;
}

void Bot::Combat::perceive(const face::LevelView& view) {
  ++perceptionTicks;
  const glm::vec3 from = eye();
  const glm::vec3 forward = viewDirection(look->yaw, look->pitch);
  contacts.clear();
  // The look before this one is kept in heardShots until this one is counted.
  std::vector<std::pair<Handle<GameObject>, int>>& shots = shotsScratch;
  shots.clear();
  bool heard = false;
  glm::vec3 heardAt{0.0f};
  Soldier::living(world, Soldier::Team::Enemy, soldiersScratch);
  for (Soldier* s : soldiersScratch) {
    GameObject& root = s->gameObject();
    const glm::vec3 body = Soldier::aimPoint(root);
    const glm::vec3 d = body - from;
    const float distance = glm::length(d);
    // Gunfire is heard: the nearest soldier that fired since the last look gives a direction.
    shots.emplace_back(Handle<GameObject>(&root), s->shotsFired);
    // Compares shot counts with those of the previous look. A soldier missing from that look has
    // no earlier count, so its first appearance is not heard. This comes before the sight tests
    // because sound needs neither view nor range of sight.
    for (const auto& [who, count] : heardShots)
      if (who == &root && s->shotsFired > count && distance < kGunfireRange &&
          (!heard || distance < glm::distance(from, heardAt)))
        heard = true, heardAt = body;
    if (distance > kSightRange) continue;
    // Within the hearing range the view cone is waived, but the line of sight below is still
    // required.
    if (distance > kHearingRange && angleBetween(forward, d) > skill.fieldOfView) continue;
    if (!lineOfSight(from, body, &root)) continue;
    contacts.push_back({Handle<GameObject>(&root), body, headOf(root, body), now});
  }
  // The swap makes this look's counts the next one's reference and keeps both buffers' storage.
  heardShots.swap(shots);
  // A soldier in sight takes precedence over gunfire as the place of the threat.
  if (!contacts.empty()) {
    lastThreat = contacts.front().body;
    knowsThreat = true;
    lastThreatAt = now;
  } else if (heard) {
    lastThreat = heardAt;
    knowsThreat = true;
    lastThreatAt = now;
  }
  pickups.clear();
  using namespace game::pickup_tags;
  for (const char* tag : {Health, Crate, Grenade, Gun}) {
    const bool healing = tag == Health || tag == Crate;
    // Healing pickups are looked for at any skill; the others depend on the profile.
    if (!healing && !skill.seeksPickups) continue;
    world.findGameObjectsWithTag(tag, taggedScratch);
    for (GameObject* o : taggedScratch) {
      const glm::vec3 p = o->transform().position() + glm::vec3(0, 0.3f, 0);
      if (glm::distance(p, from) > 30.0f) continue;
      if (!lineOfSight(from, p, nullptr)) continue;
      // Keeps the object's own position, not the raised point the ray was aimed at, because it
      // serves as a walking destination.
      pickups.push_back({o->transform().position(), healing});
    }
  }
  (void)view;
}

void Bot::Combat::chooseTarget() {
  const glm::vec3 from = eye();
  GameObject* best = nullptr;
  float bestDistance = 1e9f;
  for (const Contact& c : contacts) {
    if (!c.soldier) continue;
    // Stay on the current target while it is in sight.
    if (c.soldier == target) return;
    const float d = glm::distance(from, c.body);
    if (d < bestDistance) bestDistance = d, best = c.soldier.get();
  }
  // With nobody in sight this clears the target.
  target = best;
  if (best) {
    acquiredAt = now;
    // A fresh error in a random direction, of length aimError, is drawn on a change of target;
    // aimAndFire lets it fade from acquiredAt on.
    const float a = rng.range(0.0f, 6.2831853f);
    aimOffset = glm::vec2(std::cos(a), std::sin(a)) * skill.aimError;
  }
}

// Turns by at most turnRate times dt on each axis: 180 degrees a second over 0.02 s allows 3.6.
// The turn is written as look input and not applied to the view here.
void Bot::Combat::turnTowards(glm::vec3 point, float dt, glm::vec2 offset) {
  const glm::vec3 d = point - eye();
  const float wantYaw = yawTo(d) + offset.x;
  const float wantPitch = std::clamp(pitchTo(d) + offset.y, look->minPitch, look->maxPitch);
  const float step = skill.turnRate * dt;
  // Takes the short way round: from 350 to 10 is +20, not -340.
  const float dy = std::clamp(math::deltaAngle(look->yaw, wantYaw), -step, step);
  const float dp = std::clamp(wantPitch - look->pitch, -step, step);
  // A sensitivity near zero would blow up the division, so 1 stands in for it.
  const float sens = look->sensitivity > 0.01f ? look->sensitivity : 1.0f;
  input->lookX = dy / sens;
  // The sign flips because pitch grows downwards while positive lookY turns the view up.
  input->lookY = -dp / sens;
}

void Bot::Combat::aimAndFire(const face::LevelView&, float dt) {
  input->fireHold = false;
  const Contact* c = nullptr;
  for (const Contact& k : contacts)
    if (k.soldier == target) c = &k;
  // The target may be gone or out of the last look's contacts; fire is already released above.
  if (!c || !target) return;
  // The soldier moves between looks; follow the one in sight, not its old place.
  const glm::vec3 body = Soldier::aimPoint(*target);
  const bool head = glm::distance(eye(), body) < skill.headShotRange;
  const glm::vec3 aimAt = head ? headOf(*target, body) : body;
  const float settle = std::max(0.05f, skill.aimSettle);
  // The share of the initial aim error still left. With a settle time of 0.5 s, half a second
  // after acquiring it is exp(-1.1), about 0.33.
  const float left = std::exp(-1.1f * static_cast<float>(now - acquiredAt) / settle);
  turnTowards(aimAt, dt, aimOffset * left);
  const float distance = glm::distance(eye(), aimAt);
  const float error = angleBetween(viewDirection(look->yaw, look->pitch), aimAt - eye());
  // The allowed error shrinks with distance: a body at 10 gives 1.72 degrees times 1.6, about
  // 2.75. At 40 the result would be 0.69, so the floor of 0.8 applies.
  const float tolerance =
      std::max(0.8f, glm::degrees(std::atan2(head ? 0.15f : 0.3f, distance)) * 1.6f);
  // The error was measured on the view before this frame's turn, so firing starts once the aim has
  // arrived.
  input->fireHold = now - acquiredAt >= skill.reaction && error <= tolerance;
}

void Bot::Combat::manageWeapon(const face::LevelView&) {
  auto inHand = face::slotInHand(world);
  if (!inHand) return;
  auto held = face::slot(world, *inHand);
  // Reload an empty magazine at once, a half-empty one when nobody is in sight.
  if (held && held->isGun && held->ammo > 0 && !held->reloading && now >= nextReload) {
    const bool empty = held->magazine == 0;
    // Integer division: with 30 bullets per magazine a quiet reload happens at 14 or fewer.
    const bool quiet = contacts.empty() && held->magazine < held->bulletsPerMag / 2;
    if (empty || quiet) {
      input->reloadPress = true;
      ++stats.reloads;
      nextReload = now + 1.0;
    }
  }
  // Guns are compared only with nobody in sight, so a switch does not interrupt a fight.
  if (now < nextWeaponPress || !contacts.empty()) return;
  nextWeaponPress = now + 0.5;
  int best = -1;
  float bestScore = 0.0f;
  const int n = face::slotCount(world);
  for (int i = 1; i < n && i <= 9; ++i) {
    auto s = face::slot(world, i);
    if (!s || !s->isGun || !s->owned || s->grenade || s->ammo + s->magazine <= 0) continue;
    // Damage divided by fireRate favours a small rate value: 20 at 0.1 scores 200, 50 at 0.5
    // scores 100. The floor of 0.05 prevents division by zero.
    const float score = s->damage / std::max(0.05f, s->fireRate);
    if (score > bestScore) bestScore = score, best = i;
  }
  if (best > 0 && best != *inHand) {
    input->selectWeaponPress[static_cast<size_t>(best)] = true;
    ++stats.gunSwitches;
    nextWeaponPress = now + 1.0;
  }
}

// Samples up to 14 random mesh points within 12 and keeps the nearest one from which none of up to
// three threats is visible at eye height. Returns false without a mesh, a known threat or such a
// point.
bool Bot::Combat::findCover() {
  const NavMesh* mesh = world.service<Navigation>().mesh();
  if (!mesh || !knowsThreat) return false;
  const glm::vec3 pos = playerPosition();
  std::vector<glm::vec3> threats;
  for (const Contact& c : contacts) threats.push_back(c.body);
  if (threats.empty()) threats.push_back(lastThreat);
  if (threats.size() > 3) threats.resize(3);
  glm::vec3 best{0.0f};
  float bestDistance = 1e9f;
  for (int i = 0; i < 14; ++i) {
    auto p = mesh->randomPointAround(pos, 12.0f, rng.value(), rng.value());
    if (!p) continue;
    const float d = glm::distance(*p, pos);
    // Tested before the rays, so points farther than the best one cost no raycast.
    if (d >= bestDistance) continue;
    const glm::vec3 e = *p + glm::vec3(0, kEyeHeight, 0);
    bool hidden = true;
    for (glm::vec3 t : threats)
      if (lineOfSight(e, t, nullptr)) hidden = false;
    if (hidden) best = *p, bestDistance = d;
  }
  if (bestDistance > 1e8f) return false;
  // Remembered so that decideMovement can send the player back here after the rest in cover.
  firingSpot = pos;
  moveTo(best, Goal::Cover);
  ++stats.coverTaken;
  return true;
}

void Bot::Combat::moveTo(glm::vec3 destination, Goal g) {
  // Into the path kept from the last one: its storage serves the next.
  if (const NavMesh* mesh = world.service<Navigation>().mesh())
    mesh->findPath(playerPosition(), destination, path);
  else
    path.clear();
  // Passes over the path's first point when another follows it.
  corner = path.size() > 1 ? 1 : 0;
  // No path means no goal, so the next decision can choose again.
  goal = path.empty() ? Goal::None : g;
  stuckCheckPos = playerPosition();
  stuckCheckAt = now;
}

void Bot::Combat::followPath(float) {
  input->moveX = input->moveY = 0.0f;
  const glm::vec3 pos = playerPosition();
  if (goal == Goal::None || path.empty()) {
    // Side-steps while trading shots make the player harder to hit.
    if (target && skill.takesCover) {
      if (now >= strafeUntil) {
        strafe = rng.range(0, 3) - 1.0f;
        strafeUntil = now + rng.range(0.6f, 1.4f);
      }
      input->moveX = strafe * 0.8f;
    }
    return;
  }
  while (corner < path.size() && glm::length(flat(path[corner] - pos)) < 0.5f) ++corner;
  if (corner >= path.size()) {
    path.clear();
    // Rest in cover counts from arrival, not from the decision to go there.
    if (goal == Goal::Cover) inCoverSince = now;
    goal = Goal::None;
    return;
  }
  // Every 1.5 s the distance covered is checked; less than 0.3 means something blocks the way, and
  // the goal is dropped for a new choice.
  if (now - stuckCheckAt > 1.5) {
    if (glm::distance(flat(pos), flat(stuckCheckPos)) < 0.3f) {
      path.clear();
      goal = Goal::None;
      return;
    }
    stuckCheckPos = pos;
    stuckCheckAt = now;
  }
  glm::vec3 d = flat(path[corner] - pos);
  const float len = glm::length(d);
  // Standing on the corner leaves no direction to normalise.
  if (len < 1e-4f) return;
  d /= len;
  const float y = glm::radians(look->yaw);
  const glm::vec3 fwd{std::sin(y), 0, std::cos(y)}, right{std::cos(y), 0, -std::sin(y)};
  // Projects the world direction onto the view's axes, so the player can walk one way and look
  // another. At yaw 90, a corner along +x gives moveY 1 and moveX 0.
  input->moveY = glm::dot(d, fwd);
  input->moveX = glm::dot(d, right);
}

void Bot::Combat::scan(float dt) {
  if (target && !contacts.empty()) return;
  if (goal != Goal::None && !path.empty() && corner < path.size()) {
    glm::vec3 ahead = path[corner];
    // Raises the corner to eye level, so the view stays level instead of dropping to the ground.
    ahead.y = eye().y;
    // Look where it walks, or towards the last threat when going back to it.
    turnTowards(goal == Goal::Peek && knowsThreat ? lastThreat : ahead, dt, {});
    return;
  }
  if (knowsThreat && now - lastThreatAt < 6.0) {
    turnTowards(lastThreat, dt, {});
    return;
  }
  // Hit from where it cannot see: turn around quickly; otherwise look about slowly.
  const float rate = now - hitAt < 1.5 ? skill.turnRate : 60.0f;
  const float sens = look->sensitivity > 0.01f ? look->sensitivity : 1.0f;
  input->lookX = rate * dt / sens;
  // Eases the pitch by a tenth of its distance to 5 degrees down: at pitch 25 and sensitivity 1
  // the input is 2.
  input->lookY = (look->pitch - 5.0f) * 0.1f / sens;
}

// Returns true while a throw owns the frame, including the one that lets the flag go; think then
// skips weapons, decisions and aiming but still walks.
bool Bot::Combat::grenadeStep(float dt) {
  if (grenadeHoldUntil >= 0) {
    // Hold still while the pin is pulled: a turning view cancels the throw.
    input->lookX = input->lookY = 0.0f;
    input->fireHold = false;
    if (now < grenadeHoldUntil) {
      input->grenadeHold = true;
      return true;
    }
    input->grenadeHold = false;
    grenadeHoldUntil = -1;
    nextGrenade = now + 6.0;
    ++stats.grenadesThrown;
    return true;
  }
  (void)dt;
  return false;
}

void Bot::Combat::decideMovement(const face::LevelView& view) {
  const glm::vec3 pos = playerPosition();
  const bool hitRecently = now - hitAt < 2.0;
  auto held = face::slotInHand(world);
  // With no slot in hand a failed result takes the place of the view, so the tests below read as
  // no gun.
  auto slotView = held ? face::slot(world, *held) : ft::Result<face::SlotView>(ft::fail("none"));
  const bool emptyGun = slotView && slotView->isGun && slotView->magazine == 0;
  // Falling back: hurt while in the open, or reloading in sight of soldiers.
  if (skill.takesCover && goal != Goal::Cover && inCoverSince < 0 &&
      ((hitRecently && view.health < 0.65f) || (emptyGun && !contacts.empty()))) {
    if (findCover()) return;
  }
  if (inCoverSince >= 0) {
    // Leaving cover needs a loaded gun, no reload under way, and enough health or no medkit left
    // to wait for.
    const bool ready = !emptyGun && !(slotView && slotView->reloading) &&
                       (view.health >= skill.medkitBelow || view.medkits == 0);
    if (ready && now - inCoverSince > 1.5) {
      inCoverSince = -1;
      moveTo(firingSpot, Goal::Peek);
    }
    // Until then no other goal is considered, so the player stays put.
    return;
  }
  if (!contacts.empty()) {
    // Close in on a target beyond the guns' comfortable range.
    if (target && goal == Goal::None) {
      const float d = glm::distance(pos, Soldier::aimPoint(*target));
      if (d > 35.0f) moveTo(Soldier::aimPoint(*target), Goal::Seek);
    }
    // Peeking has done its work once a soldier is in sight.
    if (goal == Goal::Peek) goal = Goal::None, path.clear();
    return;
  }
  if (goal != Goal::None) return;
  // Nobody in sight: heal or re-arm from what lies about, else go where soldiers were.
  for (const SeenPickup& p : pickups) {
    // One that it went for and that is still there cannot be reached: leave it a while.
    const bool tried = std::any_of(triedPickups.begin(), triedPickups.end(), [&](const auto& t) {
      return glm::distance(t.first, p.position) < 1.0f && now - t.second < 20.0;
    });
    if (!tried && (!p.health || view.health < 0.8f)) {
      // Noted before setting out, so a pickup that is still there afterwards is passed over for 20
      // s.
      triedPickups.emplace_back(p.position, now);
      moveTo(p.position, Goal::Pickup);
      ++stats.pickupsSought;
      return;
    }
  }
  const NavMesh* mesh = world.service<Navigation>().mesh();
  if (knowsThreat && now - lastThreatAt < 20.0) {
    moveTo(lastThreat, Goal::Seek);
    // Forgotten on departure, so the same old place is not sought again unless perceive reports a
    // new threat.
    knowsThreat = false;
  } else if (mesh && now - lastThreatAt > 4.0) {
    // With no fresh threat for over 4 s, wanders to a random mesh point within 15.
    if (auto p = mesh->randomPointAround(pos, 15.0f, rng.value(), rng.value()))
      moveTo(*p, Goal::Seek);
  }
}

void Bot::Combat::think(const face::LevelView& view) {
  // Searches the scene only while the handle resolves to nothing, then reuses it.
  if (!inputHandle) inputHandle = world.findObjectOfType<FpsInput>();
  input = inputHandle.get();
  look = LookController::live.get();
  player = input ? input->getComponent<PlayerController>() : nullptr;
  if (!input || !look || !player || player->dead || view.paused) {
    if (input) input->fireHold = false;
    return;
  }
  const float dt = world.time().deltaTime;
  if (dt <= 0.0f) return;
  now = world.time().time;
  input->lookX = input->lookY = 0.0f;
  // The small margin keeps tiny changes in health from counting as a hit.
  if (view.health < lastHealth - 0.005f) hitAt = now;
  lastHealth = view.health;

  if (now >= nextLook) {
    perceive(view);
    chooseTarget();
    nextLook = now + skill.perceiveInterval;
  }
  // With soldiers in sight a medkit waits until health falls below 0.2. The 2 s pause applies even
  // if the button did not respond.
  if (view.health < skill.medkitBelow && view.medkits > 0 && now >= nextMedkit &&
      (contacts.empty() || view.health < 0.2f)) {
    if (tapHud(world, "Canvas/Hud/MedkitButton")) ++stats.medkitsUsed;
    nextMedkit = now + 2.0;
  }
  if (grenadeStep(dt)) {
    followPath(dt);
    return;
  }
  manageWeapon(view);
  if (now >= nextDecision) {
    decideMovement(view);
    nextDecision = now + skill.perceiveInterval;
  }
  followPath(dt);
  if (!contacts.empty() && target) {
    // A group close together within reach is worth a grenade.
    if (skill.grenadeGroup > 0 && view.grenades > 0 && now >= nextGrenade) {
      const glm::vec3 at = Soldier::aimPoint(*target);
      int near = 0;
      glm::vec3 centre{0.0f};
      for (const Contact& c : contacts)
        if (glm::distance(c.body, at) < 5.0f) ++near, centre += c.body;
      const float d = glm::length(flat(at - eye()));
      if (near >= skill.grenadeGroup && d > 6.0f && d < kGrenadeRange) {
        centre /= static_cast<float>(near);
        // The lower launch angle of the range formula d = v² sin(2a) / g. For d = 10, 98.1 / 144
        // is 0.68, whose arcsine is 43 degrees, so the lift is about 21.5. The min keeps asin
        // within its domain.
        const float lift =
            0.5f * glm::degrees(std::asin(std::min(1.0f, 9.81f * d / (kThrowSpeed * kThrowSpeed))));
        const glm::vec3 dir = centre - eye();
        const float wantYaw = yawTo(dir), wantPitch = -lift;
        // The hold begins once the view is within 3 degrees on both axes, since grenadeStep allows
        // no turning afterwards.
        if (std::abs(math::deltaAngle(look->yaw, wantYaw)) < 3.0f &&
            std::abs(look->pitch - wantPitch) < 3.0f) {
          grenadeHoldUntil = now + 0.5;
          input->fireHold = false;
          return;
        }
        // turnTowards takes a point, so the wanted angles become one 10 units along their
        // direction.
        const glm::vec3 aimPoint = eye() + viewDirection(wantYaw, wantPitch) * 10.0f;
        turnTowards(aimPoint, dt, {});
        input->fireHold = false;
        return;
      }
    }
    aimAndFire(view, dt);
    return;
  }
  input->fireHold = false;
  scan(dt);
}

}  // namespace ft::app
