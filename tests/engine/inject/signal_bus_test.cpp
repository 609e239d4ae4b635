// The signal bus: declared types only, synchronous delivery in subscription
// order, re-entrant publications delivered in full first.

#include "engine/inject/signal_bus.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"

namespace bloom {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Publishes small record types on a SignalBus and checks which handlers run, in what order and
// with what data. The fixture declares four types up front, because the bus refuses a type it does
// not know. Most handlers come from Note and append a name to calls, so one list shows the order
// across types and nested publications. Every subscription is tied to an Object, whose destruction
// ends it.
struct WaterDrop {};
struct FlowerBlossom {};
struct TreeBlossom {};
struct PointerDown {
  Vec2 position;
};
// Left out of the fixture's constructor on purpose, so the bus meets it undeclared.
struct NeverDeclared {};

class SignalBusTest : public ::testing::Test {
 protected:
  SignalBusTest() {
    bus.DeclareSignal<WaterDrop>();
    bus.DeclareSignal<FlowerBlossom>();
    bus.DeclareSignal<TreeBlossom>();
    bus.DeclareSignal<PointerDown>();
  }
  // A handler that notes its name when called.
  std::function<void()> Note(std::string name) {
    // The name is captured by value because the handler runs long after Note has returned.
    // Capturing this ties the handler to the fixture's lifetime.
    return [this, name] { calls.push_back(name); };
  }
  // Members are destroyed in reverse order, so listener goes while the bus it subscribed to still
  // exists.
  SignalBus bus;
  Object listener;  // owns the test's own subscriptions
  std::vector<std::string> calls;
};

TEST_F(SignalBusTest, RecordReachesEverySubscriberAsTheSameInstance) {
  std::vector<const PointerDown*> seen;
  // Stores the address rather than the value: both entries must equal &record, which proves that
  // the record is passed by reference and not copied for each handler. Handlers that take no
  // argument can share the type.
  bus.Subscribe<PointerDown>(listener, [&](const PointerDown& s) { seen.push_back(&s); });
  bus.Subscribe<PointerDown>(listener, Note("without record"));
  bus.Subscribe<PointerDown>(listener, [&](const PointerDown& s) { seen.push_back(&s); });
  PointerDown record{{1.5f, -2}};
  bus.Fire(record);
  EXPECT_THAT(seen, ElementsAre(&record, &record));
  EXPECT_THAT(calls, ElementsAre("without record"));
}

TEST_F(SignalBusTest, FireByTypeCallsEverySubscriberWithADefaultRecord) {
  // Starts away from zero, so ending at (0, 0) proves that the handler ran and received a default
  // record.
  Vec2 received{9, 9};
  bus.Subscribe<PointerDown>(listener, [&](const PointerDown& s) { received = s.position; });
  bus.Subscribe<WaterDrop>(listener, Note("drop"));
  bus.Fire<PointerDown>();
  bus.Fire<WaterDrop>();
  bus.Fire<WaterDrop>();
  EXPECT_EQ(received, (Vec2{0, 0}));
  EXPECT_THAT(calls, ElementsAre("drop", "drop"));
}

TEST_F(SignalBusTest, SubscribersOfATypeRunInSubscriptionOrderAndOnlyForThatType) {
  bus.Subscribe<WaterDrop>(listener, Note("first"));
  bus.Subscribe<FlowerBlossom>(listener, Note("flower"));
  bus.Subscribe<WaterDrop>(listener, Note("second"));
  bus.Subscribe<WaterDrop>(listener, Note("third"));
  bus.Fire<WaterDrop>();
  EXPECT_THAT(calls, ElementsAre("first", "second", "third"));
}

TEST_F(SignalBusTest, NestedPublicationsAreDeliveredInFullBeforeTheOuterOneGoesOn) {
  // A tree opening its last flower on a drop: the flower is counted everywhere
  // before anyone hears that the tree blossomed.
  bus.Subscribe<WaterDrop>(listener, Note("controller drop"));
  bus.Subscribe<WaterDrop>(listener, [this] {
    calls.push_back("tree drop");
    // Fire returns only after all the handlers of the nested signal have run. Both flower handlers
    // therefore come before either tree handler, and "second tree drop" waits until this handler
    // has finished.
    bus.Fire<FlowerBlossom>();
    bus.Fire<TreeBlossom>();
    calls.push_back("tree drop done");
  });
  bus.Subscribe<WaterDrop>(listener, Note("second tree drop"));
  bus.Subscribe<FlowerBlossom>(listener, Note("controller flower"));
  bus.Subscribe<TreeBlossom>(listener, Note("controller tree"));
  bus.Subscribe<FlowerBlossom>(listener, Note("effect flower"));
  bus.Subscribe<TreeBlossom>(listener, Note("effect tree"));
  bus.Fire<WaterDrop>();
  EXPECT_THAT(calls, ElementsAre("controller drop", "tree drop", "controller flower", "effect flower",
                                 "controller tree", "effect tree", "tree drop done", "second tree drop"));
}

TEST_F(SignalBusTest, SubscriberAddedDuringDeliveryHearsOnlyLaterPublications) {
  bus.Subscribe<WaterDrop>(listener, [this] {
    calls.push_back("outer");
    // Subscribes on the first call only; otherwise each delivery would add one more "late"
    // handler. The new handler misses the publication during which it was added and is first
    // called by the next one.
    if (calls.size() == 1) bus.Subscribe<WaterDrop>(listener, Note("late"));
  });
  bus.Fire<WaterDrop>();
  EXPECT_THAT(calls, ElementsAre("outer"));
  bus.Fire<WaterDrop>();
  EXPECT_THAT(calls, ElementsAre("outer", "outer", "late"));
}

TEST_F(SignalBusTest, SubscriptionsEndWithTheirOwner) {
  auto tree = std::make_unique<Object>();
  auto effect = std::make_unique<Object>();
  bus.Subscribe<WaterDrop>(*tree, Note("tree"));
  bus.Subscribe<WaterDrop>(listener, [this, &effect] {
    calls.push_back("controller");
    // The effect subscribed after this handler, so it is destroyed while its own turn in the same
    // delivery is still to come. It must be skipped, and the count drops from 3 to 2. Later calls
    // reset an already empty pointer, which does nothing.
    effect.reset();  // an earlier handler destroys a later subscriber
  });
  bus.Subscribe<WaterDrop>(*effect, Note("effect"));
  bus.Fire<WaterDrop>();
  EXPECT_THAT(calls, ElementsAre("tree", "controller"));
  EXPECT_EQ(bus.SubscriberCount<WaterDrop>(), 2u);

  tree.reset();
  bus.Fire<WaterDrop>();
  EXPECT_THAT(calls, ElementsAre("tree", "controller", "controller"));
  EXPECT_EQ(bus.SubscriberCount<WaterDrop>(), 1u);
}

TEST_F(SignalBusTest, UndeclaredTypeIsAnErrorAndNothingElse) {
  LogCapture log;
  bus.Subscribe<NeverDeclared>(listener, Note("never"));
  bus.Fire<NeverDeclared>();
  bus.Fire(NeverDeclared{});
  EXPECT_THAT(calls, IsEmpty());
  // One error for the refused Subscribe and one for each of the two ways to Fire.
  EXPECT_EQ(log.Count(LogLevel::Error, "NeverDeclared"), 3);
  EXPECT_FALSE(bus.IsDeclared<NeverDeclared>());

  // Declaring it later does not bring back the refused subscription.
  bus.DeclareSignal<NeverDeclared>();
  // Publishing a declared type that has no subscribers is not an error, so the total stays at 3.
  bus.Fire<NeverDeclared>();
  EXPECT_THAT(calls, IsEmpty());
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST_F(SignalBusTest, DeclaringAgainKeepsTheSubscribers) {
  bus.Subscribe<WaterDrop>(listener, Note("kept"));
  // The second declaration of this type, after the one in the fixture's constructor. It must not
  // replace the existing list of subscribers.
  bus.DeclareSignal<WaterDrop>();
  bus.Fire<WaterDrop>();
  EXPECT_THAT(calls, ElementsAre("kept"));
}

}  // namespace
}  // namespace bloom
