#pragma once
// What the scenario runner and the bot do to the running game through the platform
// stand-ins and the kits, so that the game's own hooks run as in play: device and advert
// settings, recorded calls, and the game actions (killing soldiers, pickups, input).
// Each action that can fail returns an ft::Status (or an ft::Result with its value).

#include <string>

#include "app/scenario/script.h"
#include "platform/engine/core/result.h"

namespace ft {
class World;
class Component;
class GameObject;
}  // namespace ft

namespace ft::control {

// The simulated platform every scenario starts with: LAN, 4096 MB, every advert kind
// available, video-ads shows end as finished.
void applyScenarioPlatform(World& world);

void setNetwork(World& world, scenario::Reachability r);
void setMemory(World& world, int64_t megabytes);
void setAds(World& world, scenario::AdKind kind, bool on);
void setVideoResult(World& world, scenario::VideoResult r);

int64_t adCalls(World& world, scenario::AdCall call);
int64_t analyticsEvents(World& world, const std::string& name);
void clearRecords(World& world);
double masterVolume(World& world);
// Fails when there is no live look controller.
Result<double> lookSensitivity(World& world);
// The animation controller / audio source that `target` (or else `object`) is or carries;
// either may be missing.
Result<bool> triggered(World& world, Component* target, GameObject* object,
                       const std::string& trigger);
Result<bool> started(World& world, Component* target, GameObject* object);

// Inventory slot N of the player's weapons.
Result<double> slotValue(World& world, int slot, scenario::SlotProperty property);
int64_t livingSoldiers(World& world);
int64_t livingCompanions(World& world);

Status killSoldiers(World& world, int count);  // count < 0: all
Status killCompanion(World& world);
Status headHit(World& world);
Status setPlayerHitPoints(World& world, double hp);
Status press(World& world, scenario::PressInput input);
Status hold(World& world, scenario::HoldInput input, bool held);
Status scroll(World& world, double value);
Status pickup(World& world, scenario::PickupKind kind, int slot);
Status aimAtSoldier(World& world);
Status throwGrenade(World& world);
Status claimDay(World& world, int day);
// Kills each wave's soldiers as they appear until the wave spawner finished its last wave,
// stepping frames of `dt`; at most `maxGameSeconds` of game time.
Status winLevel(World& world, float dt, double maxGameSeconds);

}  // namespace ft::control
