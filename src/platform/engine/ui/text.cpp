/*
 * Registers Text with the reflection system, so its string is reachable by name.
 */
#include "platform/engine/ui/text.h"

#include "platform/engine/reflect/reflect.h"

namespace ft {

namespace {
const auto textReflection = reflect<Text>("Text").field("text", &Text::text);
}  // namespace

}  // namespace ft
