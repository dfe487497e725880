#include "menus/car_buy.h"

#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto reflection = ft::reflect<CarBuy>("CarBuy").field("price", &CarBuy::price);
}

}  // namespace game
