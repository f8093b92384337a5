/*
 * Gives each test a private folder and points the shared file, settings and task-list singletons
 * at it. SetUp must run before install, because the task file's path is built from the folder made
 * there. The singletons outlive the test, so the next SetUp has to point them at its own folder.
 */
#include "TaskFixture.h"

#include "Classes/ListManager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

#include <array>
#include <cstdio>
#include <random>

void TaskFixture::SetUp()
{
    std::random_device seed;
    // The random number keeps test processes running side by side out of each other's folder.
    m_dir = std::filesystem::temp_directory_path() / ("rovastel-tasks-" + std::to_string(seed()));
    std::filesystem::create_directories(m_dir);
    engine::FileUtils::getInstance()->setWritablePath(m_dir.string());
    engine::SettingsStore::getInstance()->open((m_dir / "settings.sqlite").string());
    engine::setLogToStderr(false);
}

void TaskFixture::TearDown()
{
    // The store's database file lies in the folder, so it is closed before the folder is removed.
    engine::SettingsStore::getInstance()->close();
    engine::setLogToStderr(true);
    std::filesystem::remove_all(m_dir);
}

engine::Value TaskFixture::entry(const std::string& code, const std::string& mode, int target, int status,
                                 bool done)
{
    return engine::Value(engine::ValueMap{
        {"Target", target},
        {"Status", status},
        {"Discription", "Task " + code + " " + std::to_string(target)},
        {"IsDone", done},
        {"Mode", mode},
        {"Dependent", code},
    });
}

void TaskFixture::install(const engine::ValueMap& root)
{
    // On a failed write the assertion leaves this function, and the list is not registered.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(root, taskFile()));
    ListManager::getInstance()->reset(root, "task");
}

engine::ValueMap TaskFixture::simpleList(int levels)
{
    engine::ValueVector tasks;
    // A level is three tasks, so 2 levels give indexes 0 to 5.
    for (int i = 0; i < levels * 3; ++i)
    {
        tasks.push_back(entry("front_flip", "singlerun", 1));
    }
    return engine::ValueMap{{"Tasks", tasks}};
}

std::string TaskFixture::taskFile() const
{
    return (m_dir / "task.plist").string();
}

std::string TaskFixture::readWithPlistlib() const
{
    const std::string command = "python3 -c \"import json,plistlib,sys; "
                                "print(json.dumps(plistlib.load(open(sys.argv[1],'rb'))))\" '" +
                                taskFile() + "'";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 4096> buffer{};
        size_t n = 0;
        // fread may return less than a full buffer, so only the n bytes read are appended, until
        // it returns 0.
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        {
            out.append(buffer.data(), n);
        }
        pclose(pipe);
    }
    return out;
}
