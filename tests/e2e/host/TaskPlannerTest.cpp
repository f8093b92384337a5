/*
 * Checks how TaskPlanner::plan turns three level tasks and a player's holdings into store
 * purchases and goals for the next ride. Each row of one table is planned on its own, and the
 * result is compared count by count with the purchases listed and the goals that the row's
 * function sets. The rows cover progress already made, tasks that clash within one ride, and coins
 * that run short.
 */
#include "host/desktop/TaskPlanner.h"

#include <gtest/gtest.h>

#include <climits>

#include "Classes/Achivement.h"

namespace
{

using host::RideGoals;
using host::TaskPlanner;
using Task = TaskPlanner::Task;

// The status is the progress already made: a multi-run roof_touch of 10 with status 6 leaves 4 to
// ask for.
Task task(int type, int mode, int target, int status = 0, bool done = false)
{
    return Task{type, mode, target, status, done};
}

// The used count is taken off a slow_motion target: 5 wanted with 2 used leaves 3 for the ride.
TaskPlanner::Player player(int coins, int helmets = 0, int slowMotions = 0, int used = 0)
{
    TaskPlanner::Player p;
    p.coins = coins;
    p.helmets = helmets;
    p.slowMotions = slowMotions;
    p.slowMotionsUsed = used;
    return p;
}

// Works on its own copy of the player, so the call can sit inside a table row.
TaskPlanner::Player doubled(TaskPlanner::Player p, int doubler)
{
    p.doubler = doubler;
    return p;
}

// Each case: a level's tasks and what the player holds, the purchases and the ride asked for.
TEST(TaskPlanner, TurnsTheLevelsTasksIntoPurchasesAndRideGoals)
{
    struct Case
    {
        const char* name;
        std::array<Task, 3> tasks;
        TaskPlanner::Player player;
        TaskPlanner::Purchases buy;
        // A plain function pointer, so the lambdas in the rows must not capture anything.
        void (*expect)(RideGoals&); // the goals that should come out, from all zero
    };
    const Case cases[] = {
        {"tricks add up; a multi-run count asks only for what is left; a flip stays single-run; the ride "
         "then ends by a crash, after a run-up",
         {task(back_flip, multirun, 2, 1), task(roof_touch, multirun, 10, 6), task(wheelie, singlerun, 3)},
         player(0),
         {},
         [](RideGoals& g)
         {
             // The full target of 2, although the task is marked multirun and has a status of 1.
             g.backFlips = 2;
             g.roofTouches = 4;
             g.wheelies = 3;
             g.minDistance = 300;
             g.endByCrash = true;
         }},
        {"done tasks ask for nothing",
         {task(front_flip, singlerun, 2, 0, true), task(kbd, singlerun, 1, 0, true), task(stopie, multirun, 5, 2)},
         player(0),
         {},
         [](RideGoals& g)
         {
             g.stoppies = 3;
             g.minDistance = 300;
             g.endByCrash = true;
         }},
        {"a catch takes a ride of its own just after the start; the rest waits",
         {task(nmbd, singlerun, 500), task(kbd, singlerun, 1), task(wwd, singlerun, 30)},
         player(0),
         {},
         [](RideGoals& g)
         {
             g.minDistance = 50;
             g.endByMonster = true;
         }},
        {"a short ride fits in the catch's ride, its limit kept well inside",
         {task(kbr, singlerun, 200), task(back_flip, singlerun, 1), task(kbd, multirun, 3, 1)},
         player(0),
         {},
         [](RideGoals& g)
         {
             g.minDistance = 50;
             g.maxDistance = 120;
             g.endByMonster = true;
         }},
        {"not caught and crash: the earlier slot's ending wins over the later clash",
         {task(nmbd, singlerun, 500), task(kbr, singlerun, 30), task(wwd, singlerun, 30)},
         player(0),
         {},
         [](RideGoals& g)
         {
             // The first slot sets both the 500 and avoidMonster. A ride kept under the 30 of kbr
             // could not reach that distance, so kbr is left out, while the wheelie still fits.
             g.minDistance = 500;
             g.avoidMonster = true;
             g.endByCrash = true;
             g.longestWheelie = 30;
         }},
        {"crash after a distance; the short ride waits while another task needs riding",
         {task(kbc, singlerun, 1), task(running, multirun, 3000, 1000), task(kbr, singlerun, 30)},
         player(0),
         {},
         [](RideGoals& g)
         {
             g.endByCrash = true;
             // 3000 less the 1000 already ridden.
             g.minDistance = 2000;
         }},
        {"the short ride alone, with a crash to end it well inside its limit, after what run-up fits",
         {task(kbr, singlerun, 200), task(kbc, singlerun, 1), task(running, singlerun, 100, 0, true)},
         player(0),
         {},
         [](RideGoals& g)
         {
             g.endByCrash = true;
             // The run-up of 300 seen in other rows would break the limit, so it shrinks to the
             // same 120 as the maximum.
             g.minDistance = 120;
             g.maxDistance = 120;
         }},
        {"helmets bought within the coins; the ride spends what the player then holds and rides on for "
         "the 800 coins the store could not sell",
         {task(helmet, singlerun, 2), task(coinmulti, singlerun, 2), task(slow_motion, singlerun, 1)},
         player(100, 0),
         {1, 0, 0},
         [](RideGoals& g)
         {
             g.helmetsToUse = 1;
             // The second helmet at 100, the doubler at 500 and the slow motion at 200 make the
             // 800 missing coins, and each coin takes 10 of distance.
             g.minDistance = 8000;
             g.endByCrash = true;
         }},
        {"slow motions count the uses of all rides; a x3 doubler costs 500 + 1000",
         {task(slow_motion, singlerun, 5, 0), task(coinmulti, singlerun, 3), task(helmet, singlerun, 1)},
         player(2000, 1, 1, 2),
         {0, 2, 2},
         [](RideGoals& g)
         {
             // Three uses are still due and one is held, so two are bought. At 200 each they come
             // to 400, which with 1500 for the doublers stays within the 2000 coins.
             g.slowMotions = 3;
             g.helmetsToUse = 1;
             g.minDistance = 300;
             g.endByCrash = true;
         }},
        {"a doubler is bought whole or not at all; the ride earns the 100 coins missing",
         {task(coinmulti, singlerun, 3), task(slow_motion, singlerun, 1, 0, true), task(helmet, singlerun, 1, 0, true)},
         player(1400),
         {},
         [](RideGoals& g)
         {
             // The first step alone would cost 500 and is affordable, but the whole x3 costs 1500
             // against 1400 held. Nothing is bought, and the 100 missing coins become a distance
             // of 1000.
             g.minDistance = 1000;
             g.endByCrash = true;
         }},
        {"the coins missing are earned at the ride's doubler, on top of a distance asked",
         {task(helmet, singlerun, 2), task(running, singlerun, 500), task(coinmulti, singlerun, 2, 0, true)},
         doubled(player(50), 2),
         {},
         [](RideGoals& g)
         {
             // Two helmets cost 200 against 50 held. The missing 150 would take a distance of
             // 1500, which a doubler of 2 cuts to a third, 500; the running task adds its own 500.
             g.minDistance = 1000;
             g.endByCrash = true;
         }},
        {"a damaged list's absurd counts plan at once, as far as the coins go",
         {task(helmet, singlerun, INT_MAX), task(coinmulti, singlerun, INT_MAX),
          task(running, multirun, INT_MAX, INT_MIN)},
         player(250),
         {2, 0, 0},
         [](RideGoals& g)
         {
             g.helmetsToUse = 2;
             // INT_MAX less INT_MIN does not fit in an int, so the distance left has to stop at
             // INT_MAX instead of wrapping round.
             g.minDistance = INT_MAX;
             g.endByCrash = true;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TaskPlanner::Plan plan = TaskPlanner::plan(c.tasks, c.player);
        // Starts from the defaults, so goals the row does not set are compared too and a stray one
        // fails the case.
        RideGoals want;
        c.expect(want);
        EXPECT_EQ(plan.buy.helmets, c.buy.helmets);
        EXPECT_EQ(plan.buy.slowMotions, c.buy.slowMotions);
        EXPECT_EQ(plan.buy.doublers, c.buy.doublers);
        // The goals are compared field by field, so a field added to RideGoals goes unchecked
        // until it gets a line here.
        const RideGoals& got = plan.goals;
        EXPECT_EQ(got.backFlips, want.backFlips);
        EXPECT_EQ(got.frontFlips, want.frontFlips);
        EXPECT_EQ(got.wheelies, want.wheelies);
        EXPECT_EQ(got.longestWheelie, want.longestWheelie);
        EXPECT_EQ(got.stoppies, want.stoppies);
        EXPECT_EQ(got.roofTouches, want.roofTouches);
        EXPECT_EQ(got.helmetsToUse, want.helmetsToUse);
        EXPECT_EQ(got.minDistance, want.minDistance);
        EXPECT_EQ(got.maxDistance, want.maxDistance);
        EXPECT_EQ(got.endByCrash, want.endByCrash);
        EXPECT_EQ(got.endByMonster, want.endByMonster);
        EXPECT_EQ(got.avoidMonster, want.avoidMonster);
        EXPECT_EQ(got.slowMotions, want.slowMotions);
    }
}

} // namespace
