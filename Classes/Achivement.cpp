/*
 * Holds a copy of one task list entry and carries changes to it back into the list. Getters read
 * the copy, turning the mode and type codes into numbers on the way. Setters go through `record`,
 * which puts the changed copy into a freshly read list, writes the file, replaces the registry's
 * list and refills the copy with `resetData`.
 */
#include "Classes/Achivement.h"

#include "Classes/ListManager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <array>
#include <utility>

namespace
{

const char* const kTaskListName = "task";
const char* const kTaskListFile = "task.plist";
const char* const kTasksKey = "Tasks";

struct CodeNumber
{
    const char* code;
    int number;
};

// Rows are found by their text, so their order is free. The array size must equal the number of
// rows: a spare one would hold a null code, which must not reach the string comparison in
// `getTdtoString`.
constexpr std::array<CodeNumber, 14> kTypeCodes = {{
    {"front_flip", front_flip},
    {"back_flip", back_flip},
    {"roof_touch", roof_touch},
    {"wheelie", wheelie},
    {"stopie", stopie},
    {"kbd", kbd},
    {"kbc", kbc},
    {"helmet", helmet},
    {"nmbd", nmbd},
    {"slow_motion", slow_motion},
    {"wwd", wwd},
    {"coinmulti", coinmulti},
    {"running", running},
    {"kbr", kbr},
}};

} // namespace

Achivement::Achivement(int number) : taskNumber(number)
{
    resetData();
}

int Achivement::getTaskTarget() const
{
    return m_entry.at("Target").asInt();
}

int Achivement::getTaskStatus() const
{
    return m_entry.at("Status").asInt();
}

std::string Achivement::getTaskName() const
{
    return m_entry.at("Discription").asString();
}

bool Achivement::getIsTaskDone() const
{
    return m_entry.at("IsDone").asBool();
}

int Achivement::getTaskMode() const
{
    return getTmtoString(m_entry.at("Mode").asString());
}

int Achivement::getTaskType() const
{
    return getTdtoString(m_entry.at("Dependent").asString());
}

int Achivement::getTdtoString(const std::string& code)
{
    for (const CodeNumber& entry : kTypeCodes)
    {
        if (code == entry.code)
        {
            return entry.number;
        }
    }
    return front_flip;
}

int Achivement::getTmtoString(const std::string& mode)
{
    return mode == "multirun" ? multirun : singlerun;
}

void Achivement::setTaskDone(bool done)
{
    record("IsDone", engine::Value(done));
    engine::log("writed");
}

void Achivement::setTaskStatus(int status)
{
    record("Status", engine::Value(status));
}

void Achivement::resetData()
{
    const engine::ValueMap root = ListManager::getInstance()->GetPlistData(kTaskListName);
    const engine::ValueVector& tasks = root.at(kTasksKey).asValueVector();
    // In a list of 30, numbers 0 to 29 pass. A negative number fails the first test, before the
    // cast could turn it into a huge index.
    m_inList = taskNumber >= 0 && static_cast<size_t>(taskNumber) < tasks.size();
    if (!m_inList)
    {
        engine::log("task list: task %d is outside the list of %zu tasks", taskNumber, tasks.size());
        // An entry held from an earlier fill is dropped too, so its values cannot be read as
        // current.
        m_entry.clear();
        return;
    }
    m_entry = tasks[static_cast<size_t>(taskNumber)].asValueMap();
}

bool Achivement::isInList() const
{
    return m_inList;
}

void Achivement::record(const char* key, engine::Value value)
{
    // Read the list afresh: another record may have written since this one was filled.
    engine::ValueMap root = ListManager::getInstance()->GetPlistData(kTaskListName);
    engine::ValueVector tasks = root.at(kTasksKey).asValueVector();
    if (taskNumber < 0 || static_cast<size_t>(taskNumber) >= tasks.size())
    {
        engine::log("task list: task %d is outside the list of %zu tasks; nothing written", taskNumber,
                    tasks.size());
        return;
    }

    // The other tasks come from the list just read, but this task's other keys come from the
    // record's own copy.
    m_entry.set(key, std::move(value));
    tasks[static_cast<size_t>(taskNumber)] = engine::Value(m_entry);
    root.set(kTasksKey, engine::Value(std::move(tasks)));

    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + kTaskListFile;
    if (!files->writeValueMapToFile(root, path))
    {
        // The registry still takes the change, so progress holds for this run of the game.
        engine::log("task list: could not write %s; the change is kept in memory only", path.c_str());
    }
    // The registry must take the new list before the refill, because `resetData` reads from there
    // and would bring back the old entry.
    ListManager::getInstance()->reset(root, kTaskListName);
    resetData();
}
