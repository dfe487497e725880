#pragma once
// Checks the scene and class names a parsed command names against the build list and the
// reflected classes, so that a misspelt name fails before anything runs, with a "did you
// mean" hint when a known name is close. The Parser calls it for each command.

#include <string>

#include "app/scenario/parser.h"
#include "app/scenario/script.h"
#include "platform/engine/core/result.h"

namespace ft::scenario {

// Fails with the fault of the first unknown name.
Status checkNames(const Instruction& instruction, const ParseNames& names);

}  // namespace ft::scenario
