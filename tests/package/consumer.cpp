// Uses the installed engine and kits: a world with one object, a few frames, the log, and
// the reflection registry holding the kits' classes; then the installed command checks the
// installed content. Exit 0 when all holds.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/type_info.h"
#include "platform/npcai/soldier.h"

int main() {
  int faults = 0;
  auto expect = [&](bool holds, const char* what) {
    if (!holds) std::printf("consumer: %s\n", what), ++faults;
  };
  ft::World world;
  world.createObject("Probe");
  world.log().info("hello from a consumer");
  world.stepFrames(3, 1.0f / 60.0f);
  expect(world.time().frameCount == 3, "three frames ran");
  expect(world.log().count("hello from a consumer") == 1, "the log kept the line");
  const ft::TypeInfo* soldier = ft::TypeRegistry::global().find(typeid(ft::Soldier));
  expect(soldier && soldier->name == "Soldier", "the kits' classes are reflected");

  // Its scenes name the game's own classes, which are not in the engine: read, not built.
  auto content = ft::Content::load(FIRETEAM_INSTALLED_CONTENT);
  expect(content->buildIndex("Splash") == 0, "the installed content loads");

  // The installed command finds the installed content by itself, from anywhere.
  const std::string check = std::string("cd / && ") + FIRETEAM_EXECUTABLE + " validate";
  expect(std::system(check.c_str()) == 0, "the installed fireteam validates its content");
  std::printf("consumer: %s\n", faults ? "FAILED" : "ok");
  return faults ? 1 : 0;
}
