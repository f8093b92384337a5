/*
 * Plays rides in miniature: a task list is installed, ride statistics and the GameOver flag are
 * written to the settings, and AchivementChecker judges the task at one index. The outcome is read
 * from the checker itself and again through a separate Achivement for the same index, which shows
 * what the check left behind. One table covers single checks, each row in a fresh folder; the
 * later tests cover consecutive rides and an index outside the list.
 */
#include "TaskFixture.h"

#include "Classes/AchivementChecker.h"
#include "Classes/SavedKeys.h"
#include "engine/platform/SettingsStore.h"

#include <climits>
#include <utility>
#include <vector>

namespace
{

using engine::ValueMap;
using engine::ValueVector;

using AchivementCheckerTest = TaskFixture;

struct Stat
{
    // Settings key, spelled apart from the task code: code "stopie" is judged by "stoppie",
    // "back_flip" by "backflip".
    const char* key;
    int value;
};

// One task judged once against the statistics of a ride.
struct Case
{
    const char* name;
    const char* code;
    const char* mode;
    int target;
    // Progress stored before the ride; multi-run rows add the ride's count to it.
    int status;
    bool done;
    std::vector<Stat> stats;
    // With the flag false a total that falls short isn't stored: 6 plus 3 leaves the status at 6.
    bool gameOver;
    bool expectCompleted;
    bool expectDone;
    // Status after the check. Meeting the target leaves the old value, so a met row expects its
    // starting status, not the total.
    int expectStatus;
};

TEST_F(AchivementCheckerTest, JudgesEachTypeAndModeAsTheRulesSay)
{
    // For roof_touch with target 10, status 6 plus 3 gives 9, which is stored as short; status 9
    // plus 1 reaches 10, so the task is done and 9 stays. kbr is an upper limit on whole tenths of
    // the distance: 1009 gives 100 and passes, 1010 gives 101 and fails. running is a lower limit,
    // so 999 gives 99 and misses 100. The short multi-run front_flip row stores nothing, unlike
    // roof_touch.
    const Case cases[] = {
        {"single run, equality counts", "back_flip", "singlerun", 5, 0, false, {{"backflip", 5}}, true, true, true, 0},
        {"single run, one short", "back_flip", "singlerun", 5, 0, false, {{"backflip", 4}}, true, false, false, 0},
        {"kbr at 1009 points shows 100: met", "kbr", "singlerun", 100, 0, false, {{"distancecovered", 1009}}, true,
         true, true, 0},
        {"kbr at 1010 points shows 101: not met", "kbr", "singlerun", 100, 0, false, {{"distancecovered", 1010}},
         true, false, false, 0},
        {"running compares the displayed tenth", "running", "singlerun", 100, 0, false,
         {{"distancecovered", 999}}, true, false, false, 0},
        {"multi run adds up but is not met", "roof_touch", "multirun", 10, 6, false, {{"rooftouch", 3}}, true, false,
         false, 9},
        {"multi run met keeps its old status", "roof_touch", "multirun", 10, 9, false, {{"rooftouch", 1}}, true, true,
         true, 9},
        {"multi run without GameOver leaves status", "roof_touch", "multirun", 10, 6, false, {{"rooftouch", 3}},
         false, false, false, 6},
        {"multi-run flips judged on one ride: 9 of 10", "front_flip", "multirun", 10, 0, false, {{"frontflip", 9}},
         true, false, false, 0},
        {"multi-run flips judged on one ride: 10", "front_flip", "multirun", 10, 0, false, {{"frontflip", 10}}, true,
         true, true, 0},
        {"multi-run kbc met by the total", "kbc", "multirun", 3, 2, false, {{"kbc", 1}}, true, true, true, 2},
        {"done task reads nothing", "wheelie", "singlerun", 5, 0, true, {}, true, true, true, 0},
        {"coin multiplier read with the HUD's default 0", "coinmulti", "singlerun", 1, 0, false, {}, true, false,
         false, 0},
        {"stopie counts saved stoppies", "stopie", "singlerun", 2, 0, false, {{"stoppie", 2}}, true, true, true, 0},
        {"nmbd: distance of a ride the monster did not end", "nmbd", "singlerun", 100, 0, false,
         {{"distancecovered", 1200}, {"kbd", 0}}, true, true, true, 0},
        {"nmbd: nothing when the monster ended it", "nmbd", "singlerun", 100, 0, false,
         {{"distancecovered", 5000}, {"kbd", 1}}, true, false, false, 0},
        {"slow motion is a running total", "slow_motion", "singlerun", 3, 0, false, {{"useslowmo", 3}}, true, true,
         true, 0},
        {"wwd", "wwd", "singlerun", 21, 0, false, {{"wwd", 21}}, true, true, true, 0},
        {"helmet", "helmet", "singlerun", 2, 0, false, {{"usehelmet", 1}}, true, false, false, 0},
        // Progress saved near the top of the int range: the total stops at the top instead of
        // wrapping to a negative count that would turn a longest-distance limit into a pass.
        {"multi run total at the top is met", "roof_touch", "multirun", 100, INT_MAX - 1, false, {{"rooftouch", 3}},
         true, true, true, INT_MAX - 1},
        {"multi run kbr total at the top stays at the top", "kbr", "multirun", 10, INT_MAX - 1, false,
         {{"distancecovered", 50000}}, true, false, false, INT_MAX},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh folder for each row: statistics and the list start clean.
        TearDown();
        // The framework has already run SetUp once for this test, so each row tears down first;
        // the last row's folder is left to the framework's own TearDown.
        SetUp();
        // The judged task sits at index 1 between two back_flip tasks with target 1. In the first
        // rows the ride has 5 or 4 back flips, enough to complete a neighbour if the check touched
        // the wrong entry.
        ValueVector tasks{entry("back_flip", "singlerun", 1), entry(c.code, c.mode, c.target, c.status, c.done),
                          entry("back_flip", "singlerun", 1)};
        install(ValueMap{{"Tasks", tasks}});
        for (const Stat& s : c.stats)
        {
            engine::SettingsStore::getInstance()->setInt(s.key, s.value);
        }
        // Written after SetUp because each row starts with a new settings store.
        SavedKeys::set(SavedKeys::GameOver, c.gameOver);

        AchivementChecker checker(1);
        EXPECT_EQ(checker.taskCheck(), c.expectCompleted);
        EXPECT_EQ(checker.completed, c.expectCompleted);

        // A separate object is asked, so this checks what taskCheck left in the list and not the
        // checker's own members.
        const Achivement after(1);
        EXPECT_EQ(after.getIsTaskDone(), c.expectDone);
        EXPECT_EQ(after.getTaskStatus(), c.expectStatus);
        EXPECT_FALSE(Achivement(0).getIsTaskDone()) << "neighbours untouched";
        EXPECT_FALSE(Achivement(2).getIsTaskDone()) << "neighbours untouched";
    }
}

// Two rides in a row on one multi-run task: progress carries from the file, and the completion
// leaves the status where the previous ride left it.
TEST_F(AchivementCheckerTest, MultiRunProgressAccumulatesOverRides)
{
    install(ValueMap{{"Tasks", ValueVector{entry("roof_touch", "multirun", 10, 6), entry("kbd", "singlerun", 1),
                                           entry("kbc", "singlerun", 1)}}});
    SavedKeys::set(SavedKeys::GameOver, true);
    // 6 stored plus 3 from this ride makes 9, one short of the target.
    SavedKeys::set(SavedKeys::rooftouch, 3);
    EXPECT_FALSE(AchivementChecker(0).taskCheck());
    EXPECT_EQ(Achivement(0).getTaskStatus(), 9);

    // The statistic is replaced, not added to: this ride counts 1, and only the stored 9 brings
    // the total to 10.
    SavedKeys::set(SavedKeys::rooftouch, 1);
    EXPECT_TRUE(AchivementChecker(0).taskCheck());
    EXPECT_TRUE(Achivement(0).getIsTaskDone());
    EXPECT_EQ(Achivement(0).getTaskStatus(), 9);

    // Done is final: a ride that scored nothing still reports it done.
    SavedKeys::set(SavedKeys::rooftouch, 0);
    EXPECT_TRUE(AchivementChecker(0).taskCheck());
}

// simpleList makes three entries per level, so one level has indices 0 to 2 and 7 lies outside.
// The 50 front flips would meet any of those target-1 tasks, so the refusal comes from the index
// alone.
TEST_F(AchivementCheckerTest, TaskOutsideADamagedListIsNeverMet)
{
    install(simpleList(1));
    SavedKeys::set(SavedKeys::frontflip, 50);
    EXPECT_FALSE(AchivementChecker(7).taskCheck());
}

} // namespace
