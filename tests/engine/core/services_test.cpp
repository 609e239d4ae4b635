// Process-wide state: entries made on first use, dropped newest first, run
// state gone after Reset while set-up entries stay, and a Scope that puts the
// previous Services back.
#include "engine/core/services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bloom {
namespace {

std::vector<std::string>& Dropped() {
  static std::vector<std::string> dropped;
  return dropped;
}

struct Counter {
  int value = 0;
  ~Counter() { Dropped().push_back("Counter"); }
};

// Asks for a Counter while it is made, so the Counter is listed first and outlives it.
struct UsesCounter {
  UsesCounter() { Services::Current().Get<Counter>().value += 10; }
  ~UsesCounter() {
    Dropped().push_back("UsesCounter:" + std::to_string(Services::Current().Get<Counter>().value));
  }
};

struct SetUpOnce {
  static constexpr bool kKeptOnReset = true;
  int value = 0;
  ~SetUpOnce() { Dropped().push_back("SetUpOnce"); }
};

TEST(ServicesTest, EntriesAreMadeOnceAndDroppedNewestFirst) {
  Dropped().clear();
  {
    Services services;
    Services::Scope installed(services);
    services.Get<UsesCounter>();
    services.Get<SetUpOnce>().value = 3;
    EXPECT_EQ(services.Get<Counter>().value, 10);
    EXPECT_EQ(&services.Get<Counter>(), &Services::Current().Get<Counter>());
  }
  EXPECT_EQ(Dropped(), (std::vector<std::string>{"SetUpOnce", "UsesCounter:10", "Counter"}));
}

TEST(ServicesTest, ResetDropsRunStateAndKeepsWhatWasSetUp) {
  Services services;
  Services::Scope installed(services);
  services.Get<Counter>().value = 5;
  services.Get<SetUpOnce>().value = 7;
  Dropped().clear();
  services.Reset();
  EXPECT_EQ(Dropped(), std::vector<std::string>{"Counter"});
  EXPECT_EQ(services.Get<Counter>().value, 0);
  EXPECT_EQ(services.Get<SetUpOnce>().value, 7);
}

TEST(ServicesTest, AScopeInstallsItsServicesAndPutsThePreviousBack) {
  Services& before = Services::Current();
  before.Get<Counter>().value = 1;
  {
    Services inner;
    Services::Scope installed(inner);
    EXPECT_EQ(&Services::Current(), &inner);
    EXPECT_EQ(Services::Current().Get<Counter>().value, 0);
  }
  EXPECT_EQ(&Services::Current(), &before);
  EXPECT_EQ(Services::Current().Get<Counter>().value, 1);
  before.Reset();
}

}  // namespace
}  // namespace bloom
