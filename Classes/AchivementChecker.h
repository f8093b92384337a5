#pragma once

#include "Classes/Achivement.h"

// Judges one task against the statistics of the ride that just ended, read from the settings
// store, and records completion or accumulated progress in the task list through its record.
// Made by the levels screen for one `taskCheck` and then discarded.
//
// Flip tasks are judged on the last ride alone whatever their mode. Every other multi-run task
// adds the ride's value to the task's "Status"; the new status is stored only while "GameOver" is
// set (the levels screen raises it around its checks) and only when the task is still not done.
// "kbr" is met when the distance does not exceed the target; every other type when the value
// reaches it.
class AchivementChecker
{
public:
    explicit AchivementChecker(int taskNumber);

    // Judges once and returns `completed`: true when the task is done, before or now.
    bool taskCheck();

    // The number a task of this type is judged on, from the settings store (see SavedKeys):
    // "stopie" counts stoppies of at least 210 points in the last ride; "nmbd" is the displayed
    // distance of a last ride that the monster did not end (0 when it did); both distance types
    // compare in displayed units (the stored points / 10).
    static int rideValue(int type);

    // True for a task whose rides add up toward its target (a multi-run task of any type but the
    // two flips); false for one that must be met within a single ride.
    static bool addsUpOverRides(const Achivement& task);
    // True when the task is met when its value stays at or under the target ("kbr"), rather than
    // when it reaches it.
    static bool isAtMost(int type);

    Achivement task;
    bool completed = false;
    // What the last check judged the task on: this ride's value for a single-run task, the
    // accumulated total for a multi-run one (0 when nothing was read: a task already done or
    // outside the list). The levels screen shows it as the task's progress.
    int reached = 0;
};
