/*
 * Ties the service to its World and builds the member list that add() and remove() work on.
 */
#include "platform/services/damage_indicators.h"

namespace ft {

DamageIndicators::DamageIndicators(World& world) : WorldService(world), enabled_(4) {}

}  // namespace ft
