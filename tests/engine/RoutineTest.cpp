/*
 * Tests coroutines that run on a component and are resumed by the frame loop. StartRoutine runs
 * the body up to its first wait, and each Step then resumes the routines whose wait is over; the
 * log shows how far they got. The tests cover the kinds of wait, nesting, the ways a routine can
 * end early, and delayed calls by name.
 */
#include "support/engine/RuntimeFixture.h"

#include "engine/core/RoutineScheduler.h"

using namespace Engine;
using TestSupport::RuntimeFixture;

namespace {

struct Runner : Component {
    std::vector<std::string> log;
    Routine Waits(float seconds, bool realtime) {
        log.push_back("start");
        if (realtime) co_await WaitForSecondsRealtime{seconds};
        else co_await WaitForSeconds{seconds};
        log.push_back("done");
    }
    Routine Inner() {
        log.push_back("inner start");
        co_await NextFrame{};
        log.push_back("inner end");
    }
    Routine Outer() {
        log.push_back("outer start");
        // Suspends Outer until Inner has ended; Inner starts right away, with no frame in between.
        co_await Inner();
        log.push_back("outer end");
    }
    Routine Forever() {
        // Never ends by itself, so it is running until something stops it.
        for (;;) {
            log.push_back("tick");
            co_await NextFrame{};
        }
    }
    Routine Throws() {
        // The wait puts the throw inside a later frame instead of inside StartRoutine.
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
};

class Routines : public RuntimeFixture {
protected:
    Runner* MakeRunner() {
        rt().CreateScene("Test");
        return rt().CreateObject("runner")->AddComponent<Runner>();
    }
};

} // namespace

TEST_F(Routines, StartRunsAtOnceUpToTheFirstWait) {
    Runner* r = MakeRunner();
    RoutineHandle h = r->StartRoutine(r->Outer());
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer start", "inner start"}));
    EXPECT_TRUE(h.IsRunning());
    // One frame finishes both: the end of Inner resumes Outer without waiting for another frame.
    Step();
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, GameTimeHoldsAtTimeScaleZeroRealTimeDoesNot) {
    struct Case {
        bool realtime;
        bool expectDone;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        Runner* r = MakeRunner();
        Time::SetTimeScale(0);
        r->StartRoutine(r->Waits(0.5f, c.realtime));
        Step(40);  // 0.67 s of real time
        EXPECT_EQ(r->log.size() == 2, c.expectDone) << "realtime " << c.realtime;
        // Game time moves again, and 40 more frames, about 0.67 s, outlast the wait of 0.5 s. This
        // also leaves the scale at 1 for the next case.
        Time::SetTimeScale(1);
        Step(40);
        EXPECT_EQ(r->log.back(), "done");
    }
}

TEST_F(Routines, SecondsWaitMatchesTheClock) {
    Runner* r = MakeRunner();
    r->StartRoutine(r->Waits(1.0f, false));
    // One second is 60 frames: after 59 the wait must hold, after 61 it must be over. Frame 60 is
    // left open for rounding.
    Step(59);
    EXPECT_EQ(r->log.size(), 1u);
    Step(2);
    EXPECT_EQ(r->log.size(), 2u);
}

TEST_F(Routines, StopOnDeactivationDestructionAndByHandle) {
    Runner* r = MakeRunner();
    RoutineHandle h = r->StartRoutine(r->Forever());
    Step(2);
    // One tick comes from StartRoutine itself and one from each of the two frames.
    EXPECT_EQ(r->log.size(), 3u);
    r->GetSceneObject().SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    r->GetSceneObject().SetActive(true);
    Step(2);
    EXPECT_EQ(r->log.size(), 3u);  // deactivation stopped it for good

    RoutineHandle h2 = r->StartRoutine(r->Forever());
    r->StopRoutine(h2);
    EXPECT_FALSE(h2.IsRunning());
    RoutineHandle h3 = r->StartRoutine(r->Forever());
    rt().Destroy(&r->GetSceneObject());
    // The object is destroyed only at the end of a frame, so the routine is checked after
    // stepping.
    Step(3);
    EXPECT_FALSE(h3.IsRunning());
    // Whichever way the routines were stopped, none may stay behind in the scheduler.
    EXPECT_EQ(rt().GetRoutines().GetRunningCount(), 0u);
}

TEST_F(Routines, ConditionOperationAndEndOfFrameWaits) {
    Runner* r = MakeRunner();
    bool flag = false;
    auto op = std::make_shared<AsyncOperation>();
    struct Waiter : Component {
        std::vector<std::string>* log;
        // The coroutine keeps its own copies of both arguments, but flag still points at a local
        // of the test, which must outlive the wait.
        Routine Run(bool* flag, AsyncOperationPtr op) {
            co_await WaitUntil{[flag] { return *flag; }};
            log->push_back("flag");
            co_await WaitFor{op};
            log->push_back("op");
            co_await WaitForEndOfFrame{};
            log->push_back("eof");
        }
    };
    auto* w = r->GetSceneObject().AddComponent<Waiter>();
    w->log = &r->log;
    w->StartRoutine(w->Run(&flag, op));
    Step(3);
    EXPECT_TRUE(r->log.empty());
    flag = true;
    Step();
    op->Complete();
    // The finished operation resumes the routine, and its wait for the end of the frame is met
    // within the same Step.
    Step();
    EXPECT_EQ(r->log, (std::vector<std::string>{"flag", "op", "eof"}));
}

TEST_F(Routines, AFailingRoutineIsLoggedAndEnds) {
    TestSupport::LogCapture logs;
    Runner* r = MakeRunner();
    RoutineHandle h = r->StartRoutine(r->Throws());
    Step(2);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(logs.Contains("boom"));
}

TEST_F(Routines, NamedDelayedCallsAndCancel) {
    Runner* r = MakeRunner();
    int a = 0, b = 0;
    r->Invoke("a", 0.1f, [&] { ++a; });
    r->Invoke("b", 0.1f, [&] { ++b; });
    EXPECT_TRUE(r->IsInvoking("a"));
    r->CancelInvoke("b");
    // Ten frames are about 0.17 s, enough for a delay of 0.1 s.
    Step(10);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(r->IsInvoking("a"));
}
