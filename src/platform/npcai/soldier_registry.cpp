#include "platform/npcai/soldier_registry.h"

#include <algorithm>

namespace ft {

namespace {
constexpr size_t kRoom = 32;  // a level's soldiers at once, and then some
}  // namespace

SoldierRegistry::SoldierRegistry(World& world) : WorldService(world) {
  soldiers_.reserve(kRoom);
  candidates.reserve(kRoom);
  inRange.reserve(kRoom);
  visible.reserve(kRoom);
  players.reserve(4);
}

void SoldierRegistry::add(Soldier& soldier) {
  if (std::find(soldiers_.begin(), soldiers_.end(), &soldier) == soldiers_.end())
    soldiers_.push_back(&soldier);
}

void SoldierRegistry::remove(Soldier& soldier) {
  // Order is kept: target choice breaks ties by it.
  auto it = std::find(soldiers_.begin(), soldiers_.end(), &soldier);
  if (it != soldiers_.end()) soldiers_.erase(it);
}

}  // namespace ft
