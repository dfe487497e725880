#pragma once
// Marks a soldier as a friendly companion; the level's kill handling asks for a new companion
// instead of counting a kill when a soldier with this marker dies. No behaviour of its own.

#include "platform/engine/core/component.h"

namespace game {

class companion : public ft::Component {};

}  // namespace game
