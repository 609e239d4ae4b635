// The pause while the window is unfocused or minimised: game time, starts,
// updates, routines and delayed calls stand still, and all of them go on
// from where they stood once the window is back.

#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

#include "engine/core/time.h"
#include "tests/engine/core/core_test_support.h"

namespace bloom::test {
namespace {

// Writes every pause change the engine announces.
class PauseListener : public EngineModule {
 public:
  explicit PauseListener(std::vector<bool>& changes) : changes_(changes) {}
  void OnPauseChanged(bool paused) override { changes_.push_back(paused); }

 private:
  std::vector<bool>& changes_;
};

Routine PingAfter(double seconds) {
  co_await WaitSeconds(seconds);
  Journal().push_back("routine");
}

using PauseTest = EngineTest;

int Count(const std::vector<std::string>& log, const std::string& entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

TEST_F(PauseTest, FocusLossFreezesTheGameAndFocusBackGoesOnFromThere) {
  std::vector<bool> changes;
  engine.AddModule<PauseListener>(changes);
  Probe* p = MakeProbe("P");
  RunFrames(6);  // 0.1 s
  p->StartRoutine(PingAfter(0.5));
  p->Invoke("Ping", 0.5f);
  RunFrames(12);  // 0.3 s to go
  const double frozenAt = Time::time();
  const auto frozenFrame = Time::frameCount();
  TakeJournal();

  engine.OnFocusEvent(FocusEvent::FocusLost);
  EXPECT_TRUE(engine.paused());
  MakeProbe("Late");  // wakes at once, starts only when the game goes on
  TakeJournal();
  RunFrames(600);  // ten seconds of real time in an unfocused window
  EXPECT_EQ(Time::time(), frozenAt);
  EXPECT_EQ(Time::frameCount(), frozenFrame);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_EQ(Time::unscaledDeltaTime(), kFrame);
  EXPECT_THAT(TakeJournal(), ::testing::IsEmpty());

  engine.OnFocusEvent(FocusEvent::FocusGained);
  EXPECT_FALSE(engine.paused());
  RunFrames(1);
  EXPECT_THAT(TakeJournal(), ::testing::ElementsAre("Late:Start", "P:Update", "Late:Update"));
  RunFrames(16);  // 0.283 s after the pause: the waits of 0.3 s are not over
  auto log = TakeJournal();
  EXPECT_EQ(Count(log, "routine"), 0);
  EXPECT_EQ(Count(log, "P:Ping"), 0);
  RunFrames(1);
  log = TakeJournal();
  EXPECT_EQ(Count(log, "routine"), 1);
  EXPECT_EQ(Count(log, "P:Ping"), 1);
  EXPECT_THAT(changes, ::testing::ElementsAre(true, false));
}

TEST(Pause, PausedWhileUnfocusedOrMinimisedAndAnnouncedOncePerChange) {
  using E = FocusEvent;
  struct Case {
    const char* name;
    std::vector<FocusEvent> events;
    bool paused;
    std::vector<bool> changes;
  };
  const Case cases[] = {
      {"focus lost", {E::FocusLost}, true, {true}},
      {"focus back", {E::FocusLost, E::FocusGained}, false, {true, false}},
      {"minimised", {E::Minimised}, true, {true}},
      {"restored", {E::Minimised, E::Restored}, false, {true, false}},
      {"focus back while minimised", {E::FocusLost, E::Minimised, E::FocusGained}, true, {true}},
      {"restored while unfocused", {E::Minimised, E::FocusLost, E::Restored}, true, {true}},
      {"repeated loss", {E::FocusLost, E::FocusLost, E::Minimised}, true, {true}},
      {"focus gained while running", {E::FocusGained, E::Restored}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<bool> changes;
    Engine engine;
    engine.AddModule<PauseListener>(changes);
    for (FocusEvent e : c.events) engine.OnFocusEvent(e);
    EXPECT_EQ(engine.paused(), c.paused);
    EXPECT_EQ(changes, c.changes);
  }
}

}  // namespace
}  // namespace bloom::test
