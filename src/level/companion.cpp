#include "level/companion.h"

#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto reflection = ft::reflect<companion>("companion");
}

}  // namespace game
