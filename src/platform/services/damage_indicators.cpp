#include "platform/services/damage_indicators.h"

#include <algorithm>

namespace ft {

DamageIndicators::DamageIndicators(World& world) : WorldService(world) { enabled_.reserve(4); }

void DamageIndicators::add(DamageIndicator& indicator) {
  if (std::find(enabled_.begin(), enabled_.end(), &indicator) == enabled_.end())
    enabled_.push_back(&indicator);
}

void DamageIndicators::remove(DamageIndicator& indicator) {
  auto it = std::find(enabled_.begin(), enabled_.end(), &indicator);
  if (it != enabled_.end()) enabled_.erase(it);
}

}  // namespace ft
