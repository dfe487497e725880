#include "platform/npcai/soldier_registry.h"

#include <algorithm>

namespace ft {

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
