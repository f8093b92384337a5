/*
 * Exercises single task records: how they read an entry of the registered list and how a setter
 * writes it back. Each test installs a list, which puts the same data in the file and in the
 * registry, and then works on records by index. A setter has to change both places, so the tests
 * look at the registry through new records and at the file through a separate read. A record is a
 * snapshot, which is why most checks make a new one after a write.
 */
#include "TaskFixture.h"

#include "Classes/Achivement.h"
#include "Classes/ListManager.h"
#include "engine/platform/FileUtils.h"

namespace
{

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

using AchivementTest = TaskFixture;

TEST_F(AchivementTest, ReadsEveryKeyAndMapsUnknownCodesToZero)
{
    // The middle entry has a code and a mode that match nothing, and both must fall back instead
    // of making the record unusable.
    ValueVector tasks{entry("roof_touch", "multirun", 10, 6), entry("nonsense", "sometimes", 3),
                      entry("kbr", "singlerun", 100, 0, true)};
    install(ValueMap{{"Tasks", tasks}});

    const Achivement roof(0);
    EXPECT_EQ(roof.getTaskType(), roof_touch);
    EXPECT_EQ(roof.getTaskMode(), multirun);
    EXPECT_EQ(roof.getTaskTarget(), 10);
    EXPECT_EQ(roof.getTaskStatus(), 6);
    EXPECT_EQ(roof.getTaskName(), "Task roof_touch 10");
    EXPECT_FALSE(roof.getIsTaskDone());

    const Achivement odd(1);
    EXPECT_EQ(odd.getTaskType(), front_flip) << "an unknown code is judged as a front flip";
    EXPECT_EQ(odd.getTaskMode(), singlerun) << "an unknown mode is judged as a single run";
    EXPECT_TRUE(Achivement(2).getIsTaskDone());
}

// The one entry changes; every other entry, their order and the extra root keys stay as they
// were, as an independent reader of the rewritten file sees them.
TEST_F(AchivementTest, WritingOneTaskLeavesTheRestOfTheFileAsItWas)
{
    ValueVector tasks;
    for (int i = 0; i < 6; ++i)
    {
        // Targets run from 1 to 6 and the codes alternate, so a swapped or shifted entry changes
        // the text compared below.
        tasks.push_back(entry(i % 2 ? "wheelie" : "back_flip", "singlerun", i + 1));
    }
    install(ValueMap{{"Version", 3}, {"Tasks", tasks}, {"Notes", "kept"}});

    Achivement(4).setTaskDone(true);

    const std::string json = readWithPlistlib();
    ValueVector expected = tasks;
    expected[4].asValueMap().set("IsDone", true);
    // Built by hand because the order counts: plistlib and json.dumps both keep the keys as the
    // file has them. A rewrite that sorted the keys would therefore fail here.
    std::string expectedJson = "{\"Version\": 3, \"Tasks\": [";
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const ValueMap& e = expected[i].asValueMap();
        expectedJson += std::string(i ? ", " : "") + "{\"Target\": " + e.at("Target").asString() +
                        ", \"Status\": 0, \"Discription\": \"" + e.at("Discription").asString() +
                        "\", \"IsDone\": " + (e.at("IsDone").asBool() ? "true" : "false") +
                        ", \"Mode\": \"singlerun\", \"Dependent\": \"" + e.at("Dependent").asString() + "\"}";
    }
    // Python's print adds the closing line break.
    expectedJson += "], \"Notes\": \"kept\"}\n";
    EXPECT_EQ(json, expectedJson);

    // The registry holds the same list, so a record made now sees the change.
    EXPECT_TRUE(Achivement(4).getIsTaskDone());
    EXPECT_FALSE(Achivement(3).getIsTaskDone());
}

TEST_F(AchivementTest, StatusSurvivesARestart)
{
    install(simpleList(2));
    Achivement(4).setTaskStatus(7);
    EXPECT_EQ(Achivement(4).getTaskStatus(), 7);

    // A restart: the registry is filled from the file again.
    const ValueMap reread = engine::FileUtils::getInstance()->getValueMapFromFile(taskFile());
    // Replaces the registered list with the file's content, so the next check cannot pass on the
    // value left in memory.
    ListManager::getInstance()->reset(reread, "task");
    EXPECT_EQ(Achivement(4).getTaskStatus(), 7);
}

TEST_F(AchivementTest, RecordMadeEarlierDoesNotSeeLaterWritesUntilRefilled)
{
    install(simpleList(1));
    Achivement early(1);
    // The write goes through a second, temporary record for the same index, which leaves the copy
    // held by the first one stale.
    Achivement(1).setTaskStatus(5);
    EXPECT_EQ(early.getTaskStatus(), 0);
    early.resetData();
    EXPECT_EQ(early.getTaskStatus(), 5);
}

TEST_F(AchivementTest, TaskOutsideTheListReadsAsDefaultsAndNeverWrites)
{
    const ValueMap list = simpleList(1);
    install(list);
    // The valid indexes are 0 to 2, so these are one below, one past the end and far beyond.
    for (int number : {-1, 3, 1000})
    {
        SCOPED_TRACE(number);
        Achivement outside(number);
        EXPECT_FALSE(outside.isInList());
        EXPECT_EQ(outside.getTaskTarget(), 0);
        outside.setTaskDone(true);
        outside.setTaskStatus(9);
        // Both copies are compared whole, so an entry added for the outside index would show as
        // well as a changed one.
        EXPECT_EQ(ListManager::getInstance()->GetPlistData("task"), list);
        EXPECT_EQ(engine::FileUtils::getInstance()->getValueMapFromFile(taskFile()), list);
    }
}

} // namespace
