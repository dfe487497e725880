// Operations looked up by name (own class first, then the declared bases; the first of a
// name wins) and messages sent to every component of an object that has the operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/core/world.h"
#include "platform/engine/reflect/reflect.h"

namespace {

std::vector<std::string> heard;

class Listener : public ft::Component {
 public:
  int id = 0;
  void ping() { heard.push_back("ping " + std::to_string(id)); }
  void shared() { heard.push_back("base shared " + std::to_string(id)); }
  void hit(float amount) {
    heard.push_back("hit " + std::to_string(id) + " " + std::to_string(amount));
  }
};

class LoudListener : public Listener {
 public:
  void shared() { heard.push_back("loud shared " + std::to_string(id)); }
  void twice() { heard.push_back("twice, first"); }
  void twiceWith(float) { heard.push_back("twice, second"); }
  void hitHard() { heard.push_back("hit, no amount"); }
  // Joins a new listener to the object while the message is being delivered.
  void grow() {
    heard.push_back("grow " + std::to_string(id));
    gameObject().addComponent<Listener>()->id = 99;
  }
};

class Bystander : public ft::Component {};

const auto listenerReflection = ft::reflect<Listener>("MessageListener")
                                    .op("Ping", &Listener::ping)
                                    .op("Shared", &Listener::shared)
                                    .op("Hit", &Listener::hit)
                                    .op("Grow", &Listener::ping);
const auto loudReflection = ft::reflect<LoudListener>("MessageLoudListener")
                                .base<Listener>()
                                .op("Shared", &LoudListener::shared)
                                .op("Twice", &LoudListener::twice)
                                .op("Twice", &LoudListener::twiceWith)
                                .op("Hit", &LoudListener::hitHard)
                                .op("Grow", &LoudListener::grow);
const auto bystanderReflection = ft::reflect<Bystander>("MessageBystander");

ft::OpInfo named(const char* name) {
  ft::OpInfo op;
  op.name = name;
  return op;
}

const ft::TypeInfo& typeNamed(const char* name) {
  const ft::TypeInfo* t = ft::TypeRegistry::global().find(name);
  EXPECT_NE(t, nullptr) << name;
  return *t;
}

TEST(Messages, OpsAreFoundOnTheClassFirstThenItsBasesAndTheFirstOfANameWins) {
  const ft::TypeInfo& loud = typeNamed("MessageLoudListener");
  const ft::TypeInfo& plain = typeNamed("MessageListener");
  struct Case {
    const char* name;
    const ft::TypeInfo* expectedOwner;  // whose ops hold the answer; null: none
    size_t args;
  };
  const Case cases[] = {
      {"Shared", &loud, 0},  // own op hides the base's
      {"Ping", &plain, 0},   // only on the base
      {"Twice", &loud, 0},   // declared twice: the first
      {"Hit", &loud, 0},     // own op, other signature than the base's
      {"Nothing", nullptr, 0}, {"", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ft::OpInfo* op = loud.op(c.name);
    if (!c.expectedOwner) {
      EXPECT_EQ(op, nullptr);
      continue;
    }
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->name, c.name);
    EXPECT_EQ(op->argTypes.size(), c.args);
    const auto& ops = c.expectedOwner->ops;
    EXPECT_TRUE(op >= ops.data() && op < ops.data() + ops.size());
  }
  EXPECT_EQ(plain.op("Hit")->argTypes.size(), 1u);
  EXPECT_EQ(plain.op("Twice"), nullptr);
}

TEST(Messages, AnOpAddedOutsideTheBuilderOrACopiedTypeAnswersFromItsOwnOps) {
  ft::TypeInfo t;
  t.ops.push_back(named("A"));
  t.ops.push_back(named("B"));
  t.indexOps();
  t.ops.push_back(named("C"));  // may move the others
  ASSERT_NE(t.op("C"), nullptr);
  EXPECT_EQ(t.op("A"), &t.ops[0]);
  EXPECT_EQ(t.op("B"), &t.ops[1]);
  t.indexOps();
  const ft::TypeInfo copy = t;
  EXPECT_EQ(copy.op("B"), &copy.ops[1]);
  EXPECT_EQ(copy.op("C"), &copy.ops[2]);
  EXPECT_EQ(copy.op("D"), nullptr);
}

TEST(Messages, EveryReceiverHearsOnceInOrderWithArgumentsChecked) {
  ft::World world;
  auto& o = world.createObject("o");
  // More receivers than a message keeps on the stack, and one that does not receive.
  for (int i = 0; i < 11; ++i) {
    Listener* l = i % 3 == 1 ? o.addComponent<LoudListener>() : o.addComponent<Listener>();
    l->id = i;
    if (i == 4) o.addComponent<Bystander>();
  }
  heard.clear();
  EXPECT_EQ(ft::sendMessage(o, "Ping"), 11);
  ASSERT_EQ(heard.size(), 11u);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(heard[i], "ping " + std::to_string(i));

  heard.clear();
  EXPECT_EQ(ft::sendMessage(o, "Shared"), 11);
  EXPECT_EQ(heard[1], "loud shared 1");
  EXPECT_EQ(heard[10], "loud shared 10");
  EXPECT_EQ(heard[9], "base shared 9");

  // "Hit" takes an amount on the base class and none on the loud one: each gets the
  // message only when the arguments fit its own op.
  heard.clear();
  const ft::Dyn amount = ft::Dyn::ofFloat(2.0);
  EXPECT_EQ(ft::sendMessage(o, "Hit", {&amount, 1}), 7);
  EXPECT_EQ(ft::sendMessage(o, "Hit"), 4);
  EXPECT_EQ(heard.size(), 11u);
  EXPECT_EQ(heard.back(), "hit, no amount");

  EXPECT_EQ(ft::sendMessage(o, "Nothing"), 0);
}

TEST(Messages, AReceiverAddedByTheMessageDoesNotHearIt) {
  ft::World world;
  auto& o = world.createObject("o");
  for (int i = 0; i < 10; ++i) o.addComponent<LoudListener>()->id = i;
  heard.clear();
  EXPECT_EQ(ft::sendMessage(o, "Grow"), 10);
  EXPECT_EQ(heard.size(), 10u);
  EXPECT_EQ(o.getComponents<Listener>().size(), 20u);
  heard.clear();
  // The added plain listeners answer "Grow" with their own op.
  EXPECT_EQ(ft::sendMessage(o, "Grow"), 20);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "ping 99"), 10);
}

}  // namespace
