// Lookups by reflected type trust each class's declared base; this holds every class of the
// program to the language's own answer.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/component.h"
#include "platform/engine/reflect/type_info.h"

namespace {

TEST(ReflectionLineage, DeclaredBasesAgreeWithTheLanguageForEveryClass) {
  auto types = ft::TypeRegistry::global().all();
  ASSERT_GT(types.size(), 50u) << "the game's classes are linked in";
  int checked = 0;
  for (const ft::TypeInfo* concrete : types) {
    if (!concrete->create) continue;
    std::unique_ptr<ft::Component> instance = concrete->create();
    for (const ft::TypeInfo* other : types) {
      ASSERT_NE(other->isInstance, nullptr) << other->name;
      EXPECT_EQ(concrete->isA(*other), other->isInstance(*instance))
          << concrete->name << " and " << other->name
          << ": declare the base with .base<...>() in the reflection";
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
