#pragma once
// What the scenario runner and the bot do to the running game through the platform
// stand-ins and the kits, so that the game's own hooks run as in play: device and advert
// settings, recorded calls, and the game actions (killing soldiers, pickups, input).
// Each action returns an error text, empty on success.

#include <string>

#include "app/scenario/script.h"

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
// Fails (returns false) when there is no live look controller.
bool lookSensitivity(World& world, double& out);
// The animation controller / audio source that `target` is or carries.
bool triggered(World& world, Component* target, GameObject* object, const std::string& trigger,
               std::string& error);
bool started(World& world, Component* target, GameObject* object, std::string& error);

// Inventory slot N of the player's weapons.
std::string slotValue(World& world, int slot, scenario::SlotProperty property, double& out);
int64_t livingSoldiers(World& world);
int64_t livingCompanions(World& world);

std::string killSoldiers(World& world, int count);  // count < 0: all
std::string killCompanion(World& world);
std::string headHit(World& world);
std::string setPlayerHitPoints(World& world, double hp);
std::string press(World& world, scenario::PressInput input);
std::string hold(World& world, scenario::HoldInput input, bool held);
std::string scroll(World& world, double value);
std::string pickup(World& world, scenario::PickupKind kind, int slot);
std::string aimAtSoldier(World& world);
std::string throwGrenade(World& world);
std::string claimDay(World& world, int day);
// Kills each wave's soldiers as they appear until the wave spawner finished its last wave,
// stepping frames of `dt`; at most `maxGameSeconds` of game time.
std::string winLevel(World& world, float dt, double maxGameSeconds);

}  // namespace ft::control
