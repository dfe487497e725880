#pragma once
// Evaluates scenario VALUE expressions against the live game and compares values the way
// the format says: where a float is on either side, = and != allow a difference of 0.0001
// while <, <=, > and >= compare exactly; a text compared with a number is read as a number
// (an empty or non-numeric text equals no number); an object reference, empty or not, equals
// no number. Integer arithmetic is checked: an overflow is a fault of the scenario.

#include <map>
#include <string>

#include "app/scenario/script.h"
#include "platform/engine/reflect/dyn.h"

namespace ft {
class World;
}

namespace ft::scenario {

using Variables = std::map<std::string, Dyn>;

struct Evaluated {
  Dyn value;
  std::string error;
  bool fault = false;  // the expression itself is at fault (overflow, too deep), not the game
};

Evaluated evaluate(World& world, const Expr& expr, const Variables& vars);
Dyn fromLiteral(const Literal& literal);
bool compare(const Dyn& actual, CompareOp op, const Dyn& expected);
// How a value is shown after "got".
std::string show(const Dyn& value);

}  // namespace ft::scenario
