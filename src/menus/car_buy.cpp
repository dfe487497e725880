/*
 * Registers the price by name so that scene data can set it.
 */
#include "menus/car_buy.h"

#include "platform/engine/reflect/reflect.h"

namespace game {

namespace {
const auto carBuyReflection = ft::reflect<CarBuy>("CarBuy").field("price", &CarBuy::price);
}

}  // namespace game
