/*
 * Checks a task list and describes its defects as text, changing nothing. shapeProblem() asks only
 * whether there are tasks at all, while problems() goes on to the count and then to every entry,
 * collecting lines instead of stopping at the first. A table of required keys drives the presence
 * and type checks; the checks on values follow it for each entry.
 */
#include "Classes/TaskListValidator.h"

#include "Classes/Achivement.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace
{

using engine::Value;

// One row of the key check: typeName is the wording of type for the message, so the two must be
// changed together.
struct RequiredKey
{
    const char* name;
    Value::Type type;
    const char* typeName;
};

// The names must match the list's keys letter for letter, "Discription" included.
constexpr RequiredKey kRequiredKeys[] = {
    {"Target", Value::Type::Integer, "integer"},     {"Status", Value::Type::Integer, "integer"},
    {"Discription", Value::Type::String, "string"},  {"IsDone", Value::Type::Boolean, "boolean"},
    {"Mode", Value::Type::String, "string"},         {"Dependent", Value::Type::String, "string"},
};

bool isKnownTypeCode(const std::string& code)
{
    // Unknown codes read as 0, so only the front-flip code itself may map to 0.
    return Achivement::getTdtoString(code) != front_flip || code == "front_flip";
}

} // namespace

std::string TaskListValidator::shapeProblem(const engine::ValueMap& root)
{
    const Value* tasksValue = root.find("Tasks");
    if (!tasksValue || tasksValue->type() != Value::Type::Vector)
    {
        return "the root has no \"Tasks\" array";
    }
    if (tasksValue->asValueVector().empty())
    {
        return "its \"Tasks\" array is empty";
    }
    return {};
}

std::vector<std::string> TaskListValidator::problems(const engine::ValueMap& root)
{
    std::vector<std::string> found;
    const Value* tasksValue = root.find("Tasks");
    if (!tasksValue || tasksValue->type() != Value::Type::Vector)
    {
        // The same test has just failed, so shapeProblem() returns its first message here, never
        // an empty string. An empty array does not come this way; the count check below reports
        // it.
        found.push_back(shapeProblem(root));
        return found;
    }
    const engine::ValueVector& tasks = tasksValue->asValueVector();
    // The modulo alone would let 0 through, since 0 % 3 is 0; the first test catches it. With 4
    // entries, 4 % 3 is 1 and the count is reported, yet the entries are still checked one by one.
    if (tasks.size() < 3 || tasks.size() % 3 != 0)
    {
        found.push_back("\"Tasks\" holds " + std::to_string(tasks.size()) +
                        " entries; a level is three tasks, so it must be a non-zero multiple of 3");
    }

    // Task numbers in the messages start at 0, so "task 3" is the first task of the second level.
    for (size_t i = 0; i < tasks.size(); ++i)
    {
        const std::string where = "task " + std::to_string(i);
        if (tasks[i].type() != Value::Type::Map)
        {
            found.push_back(where + " is not a dictionary");
            continue;
        }
        const engine::ValueMap& entry = tasks[i].asValueMap();
        for (const RequiredKey& key : kRequiredKeys)
        {
            const Value* v = entry.find(key.name);
            if (!v)
            {
                found.push_back(where + " has no \"" + key.name + "\"");
            }
            else if (v->type() != key.type)
            {
                found.push_back(where + ": \"" + key.name + "\" is not " + key.typeName);
            }
        }
        const std::string mode = entry.at("Mode").asString();
        // The contains() test keeps a missing key from being reported again as an unknown mode;
        // the loop above has already named it.
        if (entry.contains("Mode") && mode != "singlerun" && mode != "multirun")
        {
            found.push_back(where + ": unknown \"Mode\" \"" + mode + "\"");
        }
        const std::string code = entry.at("Dependent").asString();
        if (entry.contains("Dependent") && !isKnownTypeCode(code))
        {
            found.push_back(where + ": unknown \"Dependent\" \"" + code + "\"");
        }
        // Counts the checker compares as ints: a target below 1 is met before the ride starts, and
        // a progress below 0 or past the int range cannot come from play.
        for (const auto& [name, least] : {std::pair<const char*, int64_t>{"Target", 1}, {"Status", 0}})
        {
            const Value* v = entry.find(name);
            // A wrong type was reported above, so only integers are judged. Comparing in 64 bits
            // matters: 2147483648 is seen as too large instead of wrapping to a negative int. A
            // "Target" of 0 is reported, a "Status" of 0 is not.
            if (v && v->type() == Value::Type::Integer &&
                (v->asInt64() < least || v->asInt64() > std::numeric_limits<int>::max()))
            {
                found.push_back(where + ": \"" + name + "\" " + std::to_string(v->asInt64()) + " is outside " +
                                std::to_string(least) + " to " + std::to_string(std::numeric_limits<int>::max()));
            }
        }
        if (entry.contains("Discription") && entry.at("Discription").asString().empty())
        {
            found.push_back(where + ": empty \"Discription\"");
        }
    }
    return found;
}
