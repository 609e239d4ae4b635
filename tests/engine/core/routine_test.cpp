// Routines (coroutines with waits of game time or of one frame) and delayed
// calls of methods by name.

#include <gmock/gmock.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "tests/engine/core/core_test_support.h"

namespace bloom::test {
namespace {

using ::testing::ElementsAre;

// Destroyed with the routine's frame: counts frames that were freed.
struct FrameGuard {
  // Points to a counter in the test, which must outlive the routine's frame.
  int* freed;
  ~FrameGuard() { ++*freed; }
};

// Never ends by itself, so its guard is destroyed only when the frame is freed from outside. The
// steps count one for the start and one for each resume.
Routine CountFrames(int* steps, int* freed) {
  FrameGuard guard{freed};
  for (;;) {
    ++*steps;
    co_await NextFrame();
  }
}

// Leaves the target untouched until the wait is over, so a caller that sets it to -1 can tell that
// the routine has not resumed yet.
Routine MarkResume(double seconds, std::int64_t* resumedAt) {
  co_await WaitSeconds(seconds);
  *resumedAt = Time::frameCount();
}

Routine MarkNextFrame(std::int64_t* resumedAt) {
  co_await NextFrame();
  *resumedAt = Time::frameCount();
}

Routine TwoSteps() {
  Journal().push_back("step 1");
  co_await NextFrame();
  Journal().push_back("step 2");
}

using RoutineTest = EngineTest;

// StartRoutine runs the body up to its first wait before it returns, here even before Owner's own
// Start. The second step comes after the updates of all components, not just after Owner's, and
// the handle stops running when the body ends.
TEST_F(RoutineTest, FirstStepRunsInsideStartRoutineAndTheRestAfterTheFrameUpdates) {
  Probe* owner = MakeProbe("Owner");
  MakeProbe("Other");
  TakeJournal();
  RoutineHandle handle = owner->StartRoutine(TwoSteps());
  EXPECT_THAT(TakeJournal(), ElementsAre("step 1"));
  EXPECT_TRUE(handle.running());
  RunFrames();
  EXPECT_THAT(TakeJournal(),
              ElementsAre("Owner:Start", "Other:Start", "Owner:Update", "Other:Update", "step 2"));
  EXPECT_FALSE(handle.running());
}

struct WaitCase {
  const char* name;
  double seconds;
  float timeScale;
  // Counted from the frame that started the routine. At half speed a frame adds 1/120 s of game
  // time, so two seconds take 240 frames.
  int framesUntilResume;  // at 60 frames a second
};
// GoogleTest finds this overload by argument lookup and prints the case name in its messages
// instead of the raw bytes.
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class RoutineWaitTest : public EngineTest, public ::testing::WithParamInterface<WaitCase> {};

// Starts the routine inside a Start hook, so that the start time and frame number belong to a
// running frame, then steps until it resumes.
TEST_P(RoutineWaitTest, ResumesOnTheFirstFrameAtOrAfterTheWait) {
  const WaitCase& c = GetParam();
  Time::SetTimeScale(c.timeScale);
  std::int64_t startedAt = -1, resumedAt = -1;
  double startTime = 0;
  MakeProbe("Waiter", {.start = [&](Probe& p) {
              startedAt = Time::frameCount();
              startTime = Time::time();
              p.StartRoutine(MarkResume(c.seconds, &resumedAt));
            }});
  // The longest case needs 240 frames; the limit of 400 makes a routine that never resumes fail
  // the test instead of hanging it.
  for (int i = 0; i < 400 && resumedAt < 0; ++i) RunFrames();
  EXPECT_EQ(resumedAt - startedAt, c.framesUntilResume);
  // The same rule stated on the clock: the resume frame is the first at or after the wait.
  EXPECT_GE(Time::time() + 1e-9, startTime + c.seconds);
  // The frame before must still lie short of the due time: for half a second it stands at 29/60,
  // about 0.483. With a zero or negative wait the due time is not after the start, so the bound
  // becomes just past the start time.
  EXPECT_LT(Time::time() - Time::deltaTime(), std::max(startTime + c.seconds, startTime + 1e-9));
}

// The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineWaitTest,
    ::testing::Values(WaitCase{"ZeroIsTheNextFrame", 0, 1, 1}, WaitCase{"NegativeIsTheNextFrame", -1, 1, 1},
                      WaitCase{"OneFrameOfTime", 1.0 / 60.0, 1, 1}, WaitCase{"HalfASecond", 0.5, 1, 30},
                      WaitCase{"TwoSeconds", 2, 1, 120}, WaitCase{"TwoSecondsAtHalfSpeed", 2, 0.5f, 240}),
    [](const auto& info) { return std::string(info.param.name); });

// Started between frames, the routine resumes in the first of the two frames that follow, not the
// second.
TEST_F(RoutineTest, NextFrameResumesOnTheFollowingFrame) {
  Probe* p = MakeProbe("P");
  RunFrames(3);
  std::int64_t resumedAt = -1, startedAt = Time::frameCount();
  p->StartRoutine(MarkNextFrame(&resumedAt));
  RunFrames(2);
  EXPECT_EQ(resumedAt, startedAt + 1);
}

struct StopCase {
  const char* name;
  std::function<void(Probe&, const RoutineHandle&)> act;
  // One step at the start, three before the possible reactivation and two after it make 6.
  int steps;  // after five more frames; 6 means it kept running
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class RoutineStopTest : public EngineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStopTest, StopsAndFreesTheRoutine) {
  const StopCase& c = GetParam();
  Probe* p = MakeProbe("P");
  // Some cases remove the probe, after which p must not be used; the handle tells whether it is
  // still there.
  Handle<Probe> owner = p;
  RunFrames();
  int steps = 0, freed = 0;
  RoutineHandle handle = p->StartRoutine(CountFrames(&steps, &freed));
  EXPECT_EQ(steps, 1);
  c.act(*p, handle);
  RunFrames(3);
  // Switching the object back on must not revive its routines: the count stays at 1 for the
  // deactivated case.
  if (owner && !owner->gameObject().activeSelf()) owner->gameObject().SetActive(true);
  RunFrames(2);
  EXPECT_EQ(steps, c.steps);
  // A routine that kept running is stopped here, so both branches end with its frame freed.
  if (c.steps == 6) {
    EXPECT_TRUE(handle.running());
    EXPECT_EQ(freed, 0);
    if (owner) owner->StopAllRoutines();
    RunFrames();
  } else {
    EXPECT_FALSE(handle.running());
  }
  // Exactly one: zero would mean a leaked frame, two a frame destroyed twice.
  EXPECT_EQ(freed, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, RoutineStopTest,
    ::testing::Values(
        StopCase{"ByHandle", [](Probe& p, const RoutineHandle& h) { p.StopRoutine(h); }, 1},
        StopCase{"AllOfTheComponent", [](Probe& p, const RoutineHandle&) { p.StopAllRoutines(); }, 1},
        StopCase{"ObjectDeactivated", [](Probe& p, const RoutineHandle&) { p.gameObject().SetActive(false); },
                 1},
        StopCase{"ParentDeactivated",
                 [](Probe& p, const RoutineHandle&) {
                   // The probe's own switch stays on here; losing its active state through a
                   // parent is enough to stop the routine.
                   GameObject* parent = p.gameObject().scene().CreateObject("Parent");
                   p.gameObject().SetParent(parent);
                   parent->SetActive(false);
                 },
                 1},
        StopCase{"ComponentRemoved",
                 [](Probe& p, const RoutineHandle&) { DestroyImmediate(&p.gameObject()); }, 1},
        // Still steps in the frame whose end removes it.
        StopCase{"ComponentRemovedAtFrameEnd",
                 [](Probe& p, const RoutineHandle&) { Engine::Current().Destroy(&p); }, 2},
        StopCase{"ComponentDisabledOnly", [](Probe& p, const RoutineHandle&) { p.SetEnabled(false); }, 6}),
    [](const auto& info) { return std::string(info.param.name); });

Routine StopsItself(Component* self, int* steps) {
  ++*steps;
  co_await NextFrame();
  ++*steps;
  // Called from the routine that it stops. A running coroutine cannot be destroyed, so its frame
  // has to stay until the next wait.
  self->StopAllRoutines();
  co_await NextFrame();
  ++*steps;
}

// Starts a second routine on the same component while its own first step is still running, so the
// component's set of routines must allow additions at that point.
Routine StartsAnother(Component* self) {
  Journal().push_back("outer begins");
  self->StartRoutine(TwoSteps());
  Journal().push_back("outer suspends");
  co_await NextFrame();
}

Routine RemovesItsObject(Component* self, int* steps) {
  ++*steps;
  co_await NextFrame();
  // The component goes with its object, so self must not be used below this line.
  DestroyImmediate(&self->gameObject());
  ++*steps;  // the rest of this step still runs; the routine ends at its next wait
  co_await NextFrame();
  ++*steps;
}

// Waits first, so the exception comes out of a resume during a frame and not out of StartRoutine.
Routine Throws() {
  co_await NextFrame();
  throw std::runtime_error("routine failed on purpose");
}

TEST_F(RoutineTest, RoutineThatStopsItselfRunsNoFurther) {
  Probe* p = MakeProbe("P");
  int steps = 0;
  p->StartRoutine(StopsItself(p, &steps));
  RunFrames(3);
  EXPECT_EQ(steps, 2);
}

TEST_F(RoutineTest, RoutineThatRemovesItsOwnObjectEndsAtItsNextWait) {
  Probe* p = MakeProbe("P");
  int steps = 0;
  RoutineHandle h = p->StartRoutine(RemovesItsObject(p, &steps));
  RunFrames(3);
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(scene().roots().empty());
}

TEST_F(RoutineTest, RoutineStartedFromARoutineRunsItsFirstStepAtOnce) {
  Probe* p = MakeProbe("P");
  TakeJournal();
  p->StartRoutine(StartsAnother(p));
  EXPECT_THAT(TakeJournal(), ElementsAre("outer begins", "step 1", "outer suspends"));
}

// The exception must not leave the frame. It ends the routine and is logged once with its own
// message.
TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutineWithAnError) {
  Probe* p = MakeProbe("P");
  LogCapture log;
  RoutineHandle h = p->StartRoutine(Throws());
  EXPECT_NO_THROW(RunFrames(2));
  EXPECT_FALSE(h.running());
  EXPECT_EQ(log.Count(LogLevel::Error, "routine failed on purpose"), 1);
}

// The coroutine already exists when StartRoutine refuses it. Steps staying at 0 shows that calling
// the function alone runs none of its body.
TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefusedWithAnError) {
  Probe* p = MakeProbe("P");
  p->gameObject().SetActive(false);
  LogCapture log;
  int steps = 0, freed = 0;
  RoutineHandle h = p->StartRoutine(CountFrames(&steps, &freed));
  EXPECT_FALSE(h.running());
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(log.Count(LogLevel::Error, "inactive"), 1);

  Probe loose("Loose");  // never attached to an object
  EXPECT_FALSE(loose.StartRoutine(CountFrames(&steps, &freed)).running());
  EXPECT_EQ(steps, 0);
}

// ---- delayed calls --------------------------------------------------------------

using DelayedCallTest = EngineTest;

// At 60 frames a second, 59 frames reach 0.983 s and the next one reaches the delay of 1 s. The
// call comes after that frame's Update, and 60 further frames show that it does not repeat.
TEST_F(DelayedCallTest, FiresOnTheFirstFrameAtOrAfterTheDelay) {
  Probe* p = MakeProbe("P");
  RunFrames();
  p->Invoke("Ping", 1.0f);
  TakeJournal();
  RunFrames(59);
  std::vector<std::string> log = TakeJournal();
  EXPECT_EQ(std::count(log.begin(), log.end(), "P:Ping"), 0);
  RunFrames();
  EXPECT_THAT(TakeJournal(), ElementsAre("P:Update", "P:Ping"));
  RunFrames(60);
  log = TakeJournal();
  EXPECT_EQ(std::count(log.begin(), log.end(), "P:Ping"), 0);
}

// A zero delay asked for during an Update must not fire in that same frame. The first part asks in
// the second frame and sees the call in the third.
TEST_F(DelayedCallTest, ZeroDelayFiresNextFrame) {
  Probe* p = MakeProbe("P", {.update = [](Probe& self) {
                         if (Time::frameCount() == 2) self.Invoke("Ping", 0);
                       }});
  RunFrames(2);
  TakeJournal();
  RunFrames();
  EXPECT_THAT(TakeJournal(), ElementsAre("P:Update", "P:Ping"));
  p->Invoke("Ping", 0);  // between frames: the coming frame is the next one
  RunFrames();
  EXPECT_THAT(TakeJournal(), ElementsAre("P:Update", "P:Ping"));
}

// Unlike a routine, a delayed call outlives the deactivation of its object, but it is dropped with
// its component. The delay is 15 frames long, so 20 frames cover it; Sleeper gets no Update
// meanwhile.
TEST_F(DelayedCallTest, FiresOnAnInactiveObjectButNotOnARemovedComponent) {
  Probe* sleeper = MakeProbe("Sleeper");
  Probe* gone = MakeProbe("Gone");
  sleeper->Invoke("Ping", 0.25f);
  gone->Invoke("Ping", 0.25f);
  sleeper->gameObject().SetActive(false);
  engine.DestroyImmediate(gone);
  TakeJournal();
  RunFrames(20);
  EXPECT_THAT(TakeJournal(), ElementsAre("Sleeper:Ping"));
}

// Ten frames last 0.167 s and pass the delay of 0.1 s, so the error is counted whether the name is
// looked up at the call or when it falls due.
TEST_F(DelayedCallTest, UnregisteredMethodIsAnErrorNamingIt) {
  Probe* p = MakeProbe("P");
  LogCapture log;
  p->Invoke("NoSuchMethod", 0.1f);
  RunFrames(10);
  EXPECT_EQ(log.Count(LogLevel::Error, "NoSuchMethod"), 1);
}

}  // namespace
}  // namespace bloom::test
