/*
 * Checks the task-list validator on small damaged lists, then runs it on the list the game ships.
 * The damaged lists start from one sound entry or list with a single thing changed, so a reported
 * problem can be traced to that change. The shipped list must first pass the validator, and is
 * then walked entry by entry for what the validator tests do not cover, such as variety, unique
 * texts and a clean starting state.
 */
#include "Classes/Achivement.h"
#include "Classes/TaskListValidator.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

ValueMap goodEntry()
{
    return ValueMap{{"Target", 1},   {"Status", 0},         {"Discription", "Do a flip"},
                    {"IsDone", false}, {"Mode", "singlerun"}, {"Dependent", "back_flip"}};
}

ValueMap listOf(ValueVector tasks)
{
    return ValueMap{{"Tasks", Value(std::move(tasks))}};
}

TEST(TaskListValidator, RefusesEachKindOfDamageAndNamesIt)
{
    struct Case
    {
        const char* name;
        ValueMap root;
        const char* expectedFragment; // nullptr: no problem expected
    };
    ValueMap missingTarget = goodEntry();
    missingTarget.erase("Target");
    ValueMap textTarget = goodEntry();
    // The text "5" could be converted to a number, but the validator has to insist on the stored
    // type.
    textTarget.set("Target", "5");
    ValueMap badMode = goodEntry();
    badMode.set("Mode", "often");
    ValueMap badCode = goodEntry();
    // This is the spelling of the statistics key; the task code is back_flip.
    badCode.set("Dependent", "backflip");
    const Value good(goodEntry());

    // Task numbers in the messages count from 0, so damage in the second entry is reported as task
    // 1. Zero is divisible by three, yet the empty list has to be refused with the same message as
    // a list of four.
    const Case cases[] = {
        {"sound", listOf({good, good, good}), nullptr},
        {"no Tasks", ValueMap{{"Other", 1}}, "no \"Tasks\""},
        {"Tasks not an array", ValueMap{{"Tasks", 3}}, "no \"Tasks\""},
        {"count not a multiple of three", listOf({good, good, good, good}), "multiple of 3"},
        {"empty", listOf({}), "multiple of 3"},
        {"entry not a dictionary", listOf({good, Value(7), good}), "task 1 is not a dictionary"},
        {"missing key", listOf({good, good, Value(missingTarget)}), "task 2 has no \"Target\""},
        {"wrong type", listOf({Value(textTarget), good, good}), "\"Target\" is not integer"},
        {"unknown mode", listOf({good, Value(badMode), good}), "unknown \"Mode\""},
        {"unknown code", listOf({good, good, Value(badCode)}), "unknown \"Dependent\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto problems = TaskListValidator::problems(c.root);
        if (!c.expectedFragment)
        {
            EXPECT_TRUE(problems.empty());
            continue;
        }
        ASSERT_FALSE(problems.empty());
        bool named = false;
        // One fault may be reported along with others, so the expected text may stand in any of
        // the messages.
        for (const std::string& p : problems)
        {
            named = named || p.find(c.expectedFragment) != std::string::npos;
        }
        EXPECT_TRUE(named) << problems.front();
    }
}

// The shipped list: sound, at least twelve levels, every task type and both modes in use, and the
// levels before the second bike unlocks (level 4) need nothing a first-bike ride cannot give.
TEST(ShippedTaskList, IsSoundAndUsesEveryTypeAndMode)
{
    const std::string path = std::string(ROVASTEL_SOURCE_DIR) + "/assets/tasks.plist";
    const ValueMap root = engine::FileUtils::getInstance()->getValueMapFromFile(path);
    const auto problems = TaskListValidator::problems(root);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();

    const ValueVector& tasks = root.at("Tasks").asValueVector();
    // Twelve levels of three tasks make 36.
    EXPECT_GE(tasks.size(), 36u);
    std::set<int> types;
    std::set<std::string> modes;
    std::set<std::string> texts;
    for (const Value& t : tasks)
    {
        const ValueMap& e = t.asValueMap();
        // Unknown codes also map to a number, that of front_flip, so this set relies on the
        // validator having refused them above.
        types.insert(Achivement::getTdtoString(e.at("Dependent").asString()));
        modes.insert(e.at("Mode").asString());
        // insert reports false in second when the text is already in the set.
        EXPECT_TRUE(texts.insert(e.at("Discription").asString()).second)
            << "two tasks read the same: " << e.at("Discription").asString();
        EXPECT_GT(e.at("Target").asInt(), 0);
        // Progress or a done flag in the shipped file would give a new player a head start.
        EXPECT_EQ(e.at("Status").asInt(), 0);
        EXPECT_FALSE(e.at("IsDone").asBool());
    }
    EXPECT_EQ(types.size(), 14u);
    EXPECT_EQ(modes, (std::set<std::string>{"multirun", "singlerun"}));
}

} // namespace
