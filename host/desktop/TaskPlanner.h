#pragma once

#include <array>

#include "host/desktop/RideGoals.h"

namespace host
{

// Turns the current level's three tasks into what the task bot does about them next: what to buy
// in the store with the player's coins, and the RideGoals of the coming ride. Pure: it reads only
// what it is given, so the same tasks and possessions always give the same plan.
//
// A ride can end only one way, so tasks whose endings clash (a crash against a catch, a catch
// against not being caught, a short ride against a long one) are not all asked for at once: the
// earlier slot wins and the others wait for a later ride. A catch by the monster, which is near
// only in a ride's first seconds, takes a ride of its own (with a short ride, which fits in it).
// A task that wants a short ride ("kbr") waits until no other task of the level needs the bike to
// keep riding, since ending early would spoil those. A ride that asks for no ending ends by a
// crash once its counts are met, after riding far enough to earn what the store could not sell.
class TaskPlanner
{
public:
    // One task of the level as the task list holds it (type and mode numbers as the game reads
    // the "Dependent" and "Mode" codes; target and status in the task's own units).
    struct Task
    {
        int type = 0;
        int mode = 0;
        int target = 0;
        int status = 0;
        bool done = false;
    };

    // What the player holds, as the saved progress says.
    struct Player
    {
        int coins = 0;
        int helmets = 0;
        int slowMotions = 0;
        // Slow motions ever used (the running total slow-motion tasks are judged on).
        int slowMotionsUsed = 0;
        // The coin multiplier of the coming ride (1 on entering the store).
        int doubler = 1;
    };

    // Store purchases, each one tap on its button.
    struct Purchases
    {
        int helmets = 0;
        int slowMotions = 0;
        int doublers = 0;
    };

    struct Plan
    {
        // What the store should add to what the player holds, within the coins the player has.
        Purchases buy;
        // The coming ride; helmets and slow motions only as many as the player holds.
        RideGoals goals;
    };

    static Plan plan(const std::array<Task, 3>& tasks, const Player& player);

    // Store prices: a helmet, a slow-motion charge, and the coin doubler's n-th step of one visit.
    static constexpr int kHelmetPrice = 100;
    static constexpr int kSlowMotionPrice = 200;
    static constexpr int kDoublerStepPrice = 500;
    // Coins for `steps` doubler purchases in one visit that starts at multiplier `from`:
    // 500 × from, then 500 more for every step after it; INT_MAX when it is more than that.
    static int doublerCost(int from, int steps);
};

} // namespace host
