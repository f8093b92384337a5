#include "host/desktop/TaskPlanner.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "Classes/Achivement.h"

namespace host
{

namespace
{

// Displayed units ridden before a ride is left to the monster (half a second at speed).
constexpr int kMonsterRunUp = 50;
// Displayed units ridden before a crash of the bot's own: thrown over backwards from a standstill
// the bike does not crash but lies for the monster, and a catch is no crash.
constexpr int kCrashRunUp = 300;
// Displayed units a short ride keeps in hand under its limit.
constexpr int kShortRideLead = 80;
// Displayed units of a ride that pay one coin.
constexpr int kUnitsPerCoin = 10;

// A count worked out wide, back in the int range: a damaged task list may hold any number.
int clamped(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX));
}

// How far the next ride must go for a count: a multi-run task has its earlier rides' share.
int stillNeeded(const TaskPlanner::Task& task)
{
    const bool singleRun = task.mode == singlerun || task.type == front_flip || task.type == back_flip;
    return clamped(singleRun ? int64_t{task.target} : int64_t{task.target} - task.status);
}

// Whether the ride's goals ask the bike to keep riding: tricks, contacts or a distance.
bool needsRiding(const RideGoals& goals)
{
    return goals.backFlips > 0 || goals.frontFlips > 0 || goals.wheelies > 0 || goals.longestWheelie > 0 ||
           goals.stoppies > 0 || goals.roofTouches > 0 || goals.helmetsToUse > 0 || goals.minDistance > 0 ||
           goals.slowMotions > 0;
}

// The ride as asked so far, and the coins still free for the store.
struct Builder
{
    RideGoals goals;
    TaskPlanner::Purchases buy;
    TaskPlanner::Player player;
    int coinsLeft = 0;
    // Coins the store could not sell for this level's tasks: the ride earns them.
    int64_t coinsShort = 0;

    // Buys up to `wanted` more of an item at `price` each; answers how many the player then holds.
    int afford(int owned, int wanted, int price, int& bought)
    {
        const int missing = clamped(int64_t{wanted} - owned);
        const int n = price > 0 ? std::min(missing, coinsLeft / price) : missing;
        bought += n;
        coinsLeft -= n * price;
        coinsShort += int64_t{missing - n} * price;
        return owned + n;
    }

    // Adds one task's ending to the ride; false (and nothing changed) when it clashes with the
    // ending already asked for.
    bool end(bool crash, bool monster, bool avoid, int minDistance, int maxDistance)
    {
        RideGoals next = goals;
        next.endByCrash = next.endByCrash || crash;
        next.endByMonster = next.endByMonster || monster;
        next.avoidMonster = next.avoidMonster || avoid;
        next.minDistance = std::max(next.minDistance, minDistance);
        if (maxDistance >= 0)
        {
            next.maxDistance = next.maxDistance < 0 ? maxDistance : std::min(next.maxDistance, maxDistance);
        }
        const bool clash = (next.endByCrash && next.endByMonster) || (next.endByMonster && next.avoidMonster) ||
                           (next.maxDistance >= 0 && next.minDistance > next.maxDistance);
        if (clash)
        {
            return false;
        }
        goals = next;
        return true;
    }

    void add(const TaskPlanner::Task& task)
    {
        const int n = stillNeeded(task);
        switch (task.type)
        {
        case front_flip:
            goals.frontFlips = std::max(goals.frontFlips, n);
            break;
        case back_flip:
            goals.backFlips = std::max(goals.backFlips, n);
            break;
        case roof_touch:
            goals.roofTouches = std::max(goals.roofTouches, n);
            break;
        case wheelie:
            goals.wheelies = std::max(goals.wheelies, n);
            break;
        case stopie:
            goals.stoppies = std::max(goals.stoppies, n);
            break;
        case wwd:
            goals.longestWheelie = std::max(goals.longestWheelie, task.target);
            break;
        case kbd:
            // The monster sets off only once the bike has: the bot rides a little first.
            end(false, true, false, kMonsterRunUp, -1);
            break;
        case kbc:
            end(true, false, false, 0, -1);
            break;
        case nmbd:
            // Riding on after the distance would leave the ride to the monster in the end; a
            // crash of the bot's own choosing keeps the distance.
            if (!end(true, false, true, n, -1))
            {
                end(false, false, true, n, -1);
            }
            break;
        case running:
            end(false, false, false, n, -1);
            break;
        case kbr:
            // The bike goes on for a while after the ending is asked, more than the autopilot
            // allows for: the limit asked is tighter than the task's.
            end(false, false, false, 0, std::max(0, task.target - kShortRideLead));
            break;
        case helmet:
        {
            int bought = 0;
            const int held = afford(player.helmets, n, TaskPlanner::kHelmetPrice, bought);
            buy.helmets += bought;
            goals.helmetsToUse = std::max(goals.helmetsToUse, std::min(n, held));
            break;
        }
        case slow_motion:
        {
            // Judged on the running total of uses, not on this ride's.
            const int uses = clamped(int64_t{n} - player.slowMotionsUsed);
            int bought = 0;
            const int held = afford(player.slowMotions, uses, TaskPlanner::kSlowMotionPrice, bought);
            buy.slowMotions += bought;
            goals.slowMotions = std::max(goals.slowMotions, std::min(uses, held));
            break;
        }
        case coinmulti:
        {
            // The multiplier of the ride is what counts; a partial one is worth nothing, so the
            // steps are bought only when all of them can be.
            const int steps = clamped(int64_t{n} - player.doubler - buy.doublers);
            const int cost = TaskPlanner::doublerCost(player.doubler + buy.doublers, steps);
            if (steps > 0 && cost <= coinsLeft)
            {
                buy.doublers += steps;
                coinsLeft -= cost;
            }
            else if (steps > 0)
            {
                coinsShort += cost - coinsLeft;
            }
            break;
        }
        default:
            break;
        }
    }

    // Once its counts are met a ride has nothing more to give the level, so one that asks for
    // no ending is ended by a crash of the bot's own; but first it rides far enough to pay for
    // what the store could not sell (a ride pays a tenth of its distance, times the doubler).
    void finish()
    {
        const int doubler = std::max(1, player.doubler + buy.doublers);
        const int earning = clamped((coinsShort * kUnitsPerCoin + doubler - 1) / doubler);
        if (earning > 0 && (goals.maxDistance < 0 || earning <= goals.maxDistance))
        {
            goals.minDistance = std::max(goals.minDistance, earning);
        }
        if (!goals.endByCrash && !goals.endByMonster)
        {
            goals.endByCrash = true;
        }
        if (goals.endByCrash)
        {
            const int runUp = goals.maxDistance < 0 ? kCrashRunUp : std::min(kCrashRunUp, goals.maxDistance);
            goals.minDistance = std::max(goals.minDistance, runUp);
        }
    }
};

} // namespace

int TaskPlanner::doublerCost(int from, int steps)
{
    // Past INT_MAX no player can pay it; the loop stops there (within about 3000 steps).
    int64_t cost = 0;
    for (int64_t step = std::max(1, from); step < int64_t{std::max(1, from)} + steps && cost <= INT_MAX; ++step)
    {
        cost += kDoublerStepPrice * step;
    }
    return static_cast<int>(std::min<int64_t>(cost, INT_MAX));
}

TaskPlanner::Plan TaskPlanner::plan(const std::array<Task, 3>& tasks, const Player& player)
{
    Builder b;
    b.player = player;
    b.coinsLeft = std::max(0, player.coins);
    // The monster is close only in a ride's first seconds, and a bike stopped later may wait
    // long for it: a catch still wanted takes a ride of its own, caught just after the start. A
    // short ride fits in it; everything else waits for the next ride.
    const auto catchWanted = std::find_if(tasks.begin(), tasks.end(),
                                          [](const Task& task) { return !task.done && task.type == kbd; });
    if (catchWanted != tasks.end())
    {
        b.add(*catchWanted);
        for (const Task& task : tasks)
        {
            if (!task.done && task.type == kbr)
            {
                b.add(task);
            }
        }
        // No coins are earned in it: the monster is near only at the start.
        return Plan{b.buy, b.goals};
    }
    // Everything but the short rides first, in slot order; then a short ride only if nothing
    // asked so far needs the bike to keep going.
    for (const Task& task : tasks)
    {
        if (!task.done && task.type != kbr)
        {
            b.add(task);
        }
    }
    for (const Task& task : tasks)
    {
        if (!task.done && task.type == kbr && !needsRiding(b.goals))
        {
            b.add(task);
        }
    }
    b.finish();
    return Plan{b.buy, b.goals};
}

} // namespace host
