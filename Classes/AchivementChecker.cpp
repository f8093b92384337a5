/*
 * Judging a task turns its type into one number from the settings store and compares that number
 * with the task's target. A single-ride task is compared on that number alone, while an
 * accumulating one first adds the progress kept in its record. Completion, or the new total, is
 * written back through the same record, so the ride's statistics must already be stored when a
 * check runs.
 */
#include "Classes/AchivementChecker.h"

#include "Classes/SavedKeys.h"
#include "engine/base/Saturating.h"

namespace
{

// The distance is stored in world points; tasks speak of the displayed tenth.
int displayedDistance()
{
    // Integer division drops the remainder: 1239 stored points count as 123, so a target of 124 is
    // reached only at 1240.
    return SavedKeys::get(SavedKeys::distancecovered) / 10;
}

bool meetsTarget(int type, int value, int target)
{
    return AchivementChecker::isAtMost(type) ? value <= target : value >= target;
}

} // namespace

bool AchivementChecker::addsUpOverRides(const Achivement& task)
{
    const int type = task.getTaskType();
    return task.getTaskMode() == multirun && type != front_flip && type != back_flip;
}

bool AchivementChecker::isAtMost(int type)
{
    return type == kbr;
}

AchivementChecker::AchivementChecker(int taskNumber) : task(taskNumber)
{
}

int AchivementChecker::rideValue(int type)
{
    switch (type)
    {
    case front_flip:
        return SavedKeys::get(SavedKeys::frontflip);
    case back_flip:
        return SavedKeys::get(SavedKeys::backflip);
    case roof_touch:
        return SavedKeys::get(SavedKeys::rooftouch);
    case wheelie:
        return SavedKeys::get(SavedKeys::wheely);
    case stopie:
        return SavedKeys::get(SavedKeys::stoppie);
    case kbd:
        return SavedKeys::get(SavedKeys::kbd);
    case kbc:
        return SavedKeys::get(SavedKeys::kbc);
    case helmet:
        return SavedKeys::get(SavedKeys::usehelmet);
    case nmbd:
        return SavedKeys::get(SavedKeys::kbd) == 0 ? displayedDistance() : 0;
    case slow_motion:
        return SavedKeys::get(SavedKeys::useslowmo);
    case wwd:
        return SavedKeys::get(SavedKeys::wwd);
    case coinmulti:
        return SavedKeys::get(SavedKeys::avaldoubler);
    case running:
    case kbr:
        return displayedDistance();
    default:
        return 0;
    }
}

bool AchivementChecker::taskCheck()
{
    reached = 0;
    // A finished task returns before any statistic is read or written, so judging it again changes
    // nothing.
    if (task.getIsTaskDone())
    {
        completed = true;
        return completed;
    }
    // A task number past the end of a damaged list is never met (its record has logged why).
    if (!task.isInList())
    {
        completed = false;
        return completed;
    }

    const int type = task.getTaskType();
    const int value = rideValue(type);
    const int target = task.getTaskTarget();
    if (!addsUpOverRides(task))
    {
        // A miss stores nothing here, so the next ride starts again from zero.
        reached = value;
        completed = meetsTarget(type, value, target);
        if (completed)
        {
            task.setTaskDone(true);
        }
        return completed;
    }

    // Saturating keeps a huge total from wrapping negative and falling below the target.
    reached = engine::saturatingAdd(task.getTaskStatus(), value);
    completed = meetsTarget(type, reached, target);
    if (completed)
    {
        task.setTaskDone(true);
    }
    // With status 40, value 15 and target 50, the total 55 marks the task done and the status
    // stays 40; with target 60, 55 is stored. Each call made while the flag is set adds the value
    // again, so check once per ride.
    if (!task.getIsTaskDone() && SavedKeys::get(SavedKeys::GameOver))
    {
        task.setTaskStatus(engine::saturatingAdd(task.getTaskStatus(), value));
    }
    return completed;
}
