/*
 * Checks an animator that plays no real animation but keeps three things: the controller's
 * parameters, a record of triggers fired, and the last state played. The record and the parameters
 * are separate, so resetting a trigger leaves the record alone and clearing the record leaves the
 * parameters alone. Other tests can thus ask what was fired since a chosen moment. The remaining
 * cases reach the same data through reflection and through scene content.
 */
#include "platform/engine/animation/animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/type_info.h"

namespace ft {
namespace {

// The world owns the object and the component. `w` must be declared before `anim`, since members
// are initialised in declaration order and `anim` is created from `w`.
struct AnimatorTest : ::testing::Test {
  World w;
  Animator* anim = w.createObject("Weapon").addComponent<Animator>();
};

TEST_F(AnimatorTest, TriggersAreRecordedUntilCleared) {
  anim->setTrigger("Switch");
  anim->setTrigger("SprintBack");
  anim->setTrigger("Switch");
  EXPECT_TRUE(anim->wasTriggered("Switch"));
  EXPECT_TRUE(anim->wasTriggered("SprintBack"));
  EXPECT_FALSE(anim->wasTriggered("Neutral"));
  EXPECT_EQ(anim->triggerCount("Switch"), 2);
  // The list names each trigger once, in the order of first firing, while the count includes
  // repeats: "Switch" was fired twice but appears once, ahead of "SprintBack".
  EXPECT_EQ(anim->triggers(), (std::vector<std::string>{"Switch", "SprintBack"}));

  // Resetting a trigger takes it off the controller, not out of the record.
  anim->resetTrigger("Switch");
  EXPECT_FALSE(anim->isTriggerSet("Switch"));
  EXPECT_TRUE(anim->isTriggerSet("SprintBack"));
  EXPECT_TRUE(anim->wasTriggered("Switch"));

  anim->clearRecord();
  EXPECT_FALSE(anim->wasTriggered("Switch"));
  EXPECT_EQ(anim->triggerCount("Switch"), 0);
  EXPECT_TRUE(anim->triggers().empty());
  EXPECT_TRUE(anim->isTriggerSet("SprintBack"));  // the controller keeps its parameters

  anim->setTrigger("Neutral");
  EXPECT_EQ(anim->triggers(), (std::vector<std::string>{"Neutral"}));

  // A reset trigger set again is set, and counts again from the cleared record.
  anim->setTrigger("Switch");
  EXPECT_TRUE(anim->isTriggerSet("Switch"));
  EXPECT_EQ(anim->triggerCount("Switch"), 1);
  EXPECT_EQ(anim->triggers(), (std::vector<std::string>{"Neutral", "Switch"}));
}

TEST_F(AnimatorTest, ClearAllRecordsReachesInactiveAnimators) {
  auto& hidden = w.createObject("Holstered");
  auto* other = hidden.addComponent<Animator>();
  hidden.setActive(false);
  anim->setTrigger("Fire");
  other->setTrigger("Fire");
  // The call takes the world and must not skip inactive objects; otherwise a holstered weapon
  // would carry old triggers into the next check.
  Animator::clearAllRecords(w);
  EXPECT_FALSE(anim->wasTriggered("Fire"));
  EXPECT_FALSE(other->wasTriggered("Fire"));
}

TEST_F(AnimatorTest, ParametersReadBackAsSetWithZeroDefaults) {
  // Reading a parameter that was never set gives false or zero instead of failing.
  EXPECT_FALSE(anim->getBool("Run"));
  EXPECT_EQ(anim->getFloat("Blend"), 0.0f);
  EXPECT_EQ(anim->getInteger("Stance"), 0);
  anim->setBool("Run", true);
  anim->setFloat("Blend", 0.75f);
  anim->setInteger("Stance", 2);
  EXPECT_TRUE(anim->getBool("Run"));
  // Exact comparison works here because 0.75 has an exact binary form and the value is only stored
  // and read back.
  EXPECT_EQ(anim->getFloat("Blend"), 0.75f);
  EXPECT_EQ(anim->getInteger("Stance"), 2);
  anim->setBool("Run", false);
  EXPECT_FALSE(anim->getBool("Run"));
}

TEST_F(AnimatorTest, CurrentClipsFollowTheLastStatePlayed) {
  // The clip is chosen in order: the last state played, then `defaultClip`, then nothing. The
  // steps below go through these from the bottom up, from an empty list to "Idle" to "Reload".
  EXPECT_TRUE(anim->currentClips(0).empty());
  anim->defaultClip = "Idle";
  ASSERT_EQ(anim->currentClips(0).size(), 1u);
  EXPECT_EQ(anim->currentClips(0)[0].name, "Idle");

  anim->play("Reload");
  EXPECT_EQ(anim->lastPlayed(), "Reload");
  auto clips = anim->currentClips(0);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].name, "Reload");
  EXPECT_EQ(clips[0].weight, 1.0f);
  // Only layer 0 reports a clip; layer 1 stays empty even after a state was played.
  EXPECT_TRUE(anim->currentClips(1).empty());
}

TEST_F(AnimatorTest, OperationsAndRecordAreReflected) {
  const TypeInfo* type = anim->typeInfo();
  ASSERT_NE(type, nullptr);
  // The reflected name is "SetTrigger" with a capital, unlike the C++ method. Lookup goes by this
  // exact name.
  const OpInfo* setTrigger = type->op("SetTrigger");
  ASSERT_NE(setTrigger, nullptr);
  std::vector<Dyn> args{Dyn::ofString("CamSwitch")};
  // Arguments are checked before the call, which receives them as untyped values.
  ASSERT_TRUE(setTrigger->check(args).ok());
  setTrigger->call(*anim, args);
  EXPECT_TRUE(anim->wasTriggered("CamSwitch"));

  const FieldInfo* record = type->field("triggers");
  ASSERT_NE(record, nullptr);
  Dyn list = record->get(static_cast<Component*>(anim));
  ASSERT_EQ(list.kind, Dyn::Kind::List);
  // The list is read through its own operations, which take the untyped pointer held in `ptr`, so
  // no cast to a vector type is needed.
  ASSERT_EQ(list.list->size(list.ptr), 1u);
  EXPECT_EQ(list.list->element(list.ptr, 0).s, "CamSwitch");
}

TEST(AnimatorContent, SpeedAndDefaultClipLoadFromData) {
  auto content = std::make_shared<Content>();
  content->addScene("Rig", nlohmann::json::parse(R"([
    {"name": "Camera", "components": [{"type": "Animator", "speed": 0.5,
      "defaultClip": "CamIdle"}]}
  ])"));
  content->setBuildList({"Rig"});
  WorldOptions options;
  options.content = content;
  World w(std::move(options));
  // Loads at once, so the fields can be checked without a step.
  w.loadSceneNow("Rig");
  auto* anim = w.find("Camera")->getComponent<Animator>();
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->speed, 0.5f);
  // No state has been played, so the clip that comes back can only be the default read from the
  // data.
  ASSERT_EQ(anim->currentClips(0).size(), 1u);
  EXPECT_EQ(anim->currentClips(0)[0].name, "CamIdle");
}

}  // namespace
}  // namespace ft
