/*
 * Raises events while subscriptions come and go, with the Connection returned by Subscribe as the
 * handle that keeps a handler subscribed. The handlers capture locals by reference, and some
 * change connections from inside a raise, so the tests pin down which handlers a running raise
 * still reaches.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/GameEvent.h"

TEST(GameEvent, ConnectionOwnsTheSubscription) {
  eng::GameEvent<int> ev;
  int got = 0;
  {
    eng::Connection c = ev.Subscribe([&](int v) { got += v; });
    ev.Raise(2);
    // The moved-to connection keeps the handler subscribed: 2 arrives before the move and 3 after
    // it, which gives 5.
    eng::Connection moved = std::move(c);
    ev.Raise(3);
  }
  ev.Raise(100);  // nothing is delivered after the connection died
  EXPECT_EQ(got, 5);
  EXPECT_EQ(ev.SubscriberCount(), 0u);
}

TEST(GameEvent, RemovedDuringRaiseIsNotCalledLaterInThatRaise) {
  eng::GameEvent<> ev;
  std::vector<int> calls;
  std::optional<eng::Connection> second;
  eng::Connection first = ev.Subscribe([&] {
    calls.push_back(1);
    second.reset();
  });
  second = ev.Subscribe([&] { calls.push_back(2); });
  ev.Raise();
  EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST(GameEvent, AddedDuringRaiseWaitsForTheNextRaise) {
  eng::GameEvent<> ev;
  int late = 0;
  std::vector<eng::Connection> keep;
  keep.push_back(ev.Subscribe([&] {
    // The size guard keeps the second raise from subscribing another late handler.
    if (keep.size() < 2) keep.push_back(ev.Subscribe([&] { ++late; }));
  }));
  ev.Raise();
  EXPECT_EQ(late, 0);
  ev.Raise();
  EXPECT_EQ(late, 1);
}

TEST(GameEvent, HandlerMayDropItsOwnConnection) {
  eng::GameEvent<int, int> ev;
  int sum = 0;
  std::optional<eng::Connection> self;
  self = ev.Subscribe([&](int a, int b) {
    sum += a + b;
    self.reset();
  });
  ev.Raise(1, 2);
  ev.Raise(1, 2);
  EXPECT_EQ(sum, 3);
}

TEST(GameEvent, ConnectionOutlivingItsEventIsHarmless) {
  eng::Connection c;
  {
    eng::GameEvent<> ev;
    c = ev.Subscribe([] {});
  }
  c.Disconnect();
  EXPECT_FALSE(c.Connected());
}
