// libFuzzer target for the task list: the bytes are the writable "task.plist", registered the way
// the loading screen does, judged by the validator and then read and written through task records
// for every task number around the list. A record's write must never drop entries from the list:
// that would lose the player's done marks, so it is checked here, not only "does not crash".
#include "Classes/Achivement.h"
#include "Classes/ListManager.h"
#include "Classes/TaskListValidator.h"
#include "FuzzFolder.h"
#include "engine/platform/FileUtils.h"

#include <cstdint>
#include <cstdlib>

namespace
{

size_t taskCount()
{
    const engine::ValueMap root = ListManager::getInstance()->GetPlistData("task");
    const engine::Value* tasks = root.find("Tasks");
    return tasks != nullptr && tasks->type() == engine::Value::Type::Vector ? tasks->asValueVector().size() : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetsRoot(FuzzFolder::path().string());
    files->setWritablePath(FuzzFolder::path().string());
    const std::string file = FuzzFolder::write("task.plist", data, size);

    // The loading screen registers the file once per run; each input stands for a fresh run.
    ListManager::getInstance()->reset(files->getValueMapFromFile(file), "task");
    static_cast<void>(TaskListValidator::problems(ListManager::getInstance()->GetPlistData("task")));
    const size_t before = taskCount();

    const int last = static_cast<int>(before) + 1;
    for (int number = -1; number <= last; ++number)
    {
        Achivement task(number);
        static_cast<void>(task.getTaskName());
        const int target = task.getTaskTarget();
        const int status = task.getTaskStatus();
        static_cast<void>(task.getTaskMode() + task.getTaskType() + target);
        if (task.isInList())
        {
            task.setTaskStatus(status == INT32_MAX ? status : status + 1);
            task.setTaskDone(!task.getIsTaskDone());
        }
    }

    // What was written reads back with every entry still there.
    ListManager::getInstance()->reset(files->getValueMapFromFile(file), "task");
    if (taskCount() != before && before != 0)
    {
        std::abort();
    }
    return 0;
}
