#pragma once
// The coin price of one store carousel entry; sits on the entry's model under the
// carousel's `Players`. Read by CarSelection when it shows or buys the entry.

#include <cstdint>

#include "platform/engine/core/component.h"

namespace game {

class CarBuy : public ft::Component {
 public:
  int32_t price = 0;
};

}  // namespace game
