// The engine's result type for expected failures and its multi-listener notification.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/result.h"
#include "platform/engine/core/signal.h"

namespace {

// A plain int converts to a successful Result and ft::fail to a failed one, so both returns fit
// one return type. Zero is refused along with the negatives.
ft::Result<int> parsePositive(int v) {
  if (v <= 0) return ft::fail("not positive: " + std::to_string(v));
  return v;
}

TEST(Result, CarriesAValueOrAnErrorAndRefusesTheWrongRead) {
  auto good = parsePositive(3);
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 3);
  // The cast to void only discards the result; the call itself must throw, because a successful
  // Result holds no error to read.
  EXPECT_THROW((void)good.error(), ft::BadResultAccess);

  auto bad = parsePositive(-2);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "not positive: -2");
  EXPECT_EQ(bad.valueOr(7), 7);
  EXPECT_THROW((void)bad.value(), ft::BadResultAccess);

  ft::Status done;
  EXPECT_TRUE(done.ok());
  ft::Status failed = ft::fail("no such object 'X'");
  EXPECT_EQ(failed.error(), "no such object 'X'");

  // A string result is not confused with its error.
  ft::Result<std::string> text = std::string("fine");
  EXPECT_EQ(text.value(), "fine");
}

// The callback captures this, so a Listener must stay at one address while subscribed; the tests
// hold it by unique_ptr. sub comes last so that log and id are set before subscribing and the
// subscription ends first on destruction.
struct Listener {
  std::vector<int>& log;
  int id;
  ft::Subscription sub;
  Listener(ft::Signal<int>& s, std::vector<int>& l, int i)
      : log(l), id(i), sub(s.subscribe([this](int v) { log.push_back(id * 100 + v); })) {}
};

TEST(Signal, EveryListenerHearsInOrderUntilItsOwnerGoes) {
  ft::Signal<int> signal;
  std::vector<int> log;
  auto a = std::make_unique<Listener>(signal, log, 1);
  auto b = std::make_unique<Listener>(signal, log, 2);
  signal.emit(5);
  // Each listener logs id * 100 + v, so 105 then 205 shows both the value received and the order
  // of subscription.
  EXPECT_EQ(log, (std::vector<int>{105, 205}));
  a.reset();  // the first owner goes: the second is still heard, nobody calls the dead one
  log.clear();
  signal.emit(6);
  EXPECT_EQ(log, (std::vector<int>{206}));
  EXPECT_EQ(signal.listenerCount(), 1u);
}

TEST(Signal, ListenersChangedDuringANotificationTakeEffectSafely) {
  ft::Signal<int> signal;
  std::vector<int> log;
  ft::Subscription self, other, late;
  other = signal.subscribe([&](int v) { log.push_back(20 + v); });
  self = signal.subscribe([&](int v) {
    log.push_back(10 + v);
    self.reset();  // removes itself while running
    late = signal.subscribe([&](int w) { log.push_back(30 + w); });
  });
  signal.emit(1);
  // other logs 20 + 1 and self logs 10 + 1. The listener added during this emit is not called
  // until the next one, so there is no 31.
  EXPECT_EQ(log, (std::vector<int>{21, 11}));
  log.clear();
  signal.emit(2);
  EXPECT_EQ(log, (std::vector<int>{22, 32}));
}

TEST(Signal, ASubscriptionOutlivingItsSignalIsHarmless) {
  ft::Subscription sub;
  {
    ft::Signal<> signal;
    sub = signal.subscribe([] {});
    EXPECT_TRUE(sub.active());
  }
  // The signal died with the inner block, which turns the subscription inactive; the reset that
  // follows must then do nothing harmful.
  EXPECT_FALSE(sub.active());
  sub.reset();
}

}  // namespace
