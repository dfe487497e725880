#include "platform/npcai/soldier_registry.h"

namespace ft {

namespace {
constexpr size_t kRoom = 32;  // a level's soldiers at once, and then some
}  // namespace

SoldierRegistry::SoldierRegistry(World& world) : WorldService(world), soldiers_(kRoom) {
  candidates.reserve(kRoom);
  inRange.reserve(kRoom);
  visible.reserve(kRoom);
  players.reserve(4);
}

}  // namespace ft
