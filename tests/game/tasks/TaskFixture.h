#pragma once

#include "engine/base/Value.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// A fresh writable folder with its own settings store and a task list registered under "task",
// as the start-up scene leaves them. Each test starts from a new folder.
class TaskFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A task entry with the six keys, in the order the shipped list has them.
    static engine::Value entry(const std::string& code, const std::string& mode, int target, int status = 0,
                               bool done = false);
    // Writes `root` as the player's "task.plist" and registers it under "task".
    void install(const engine::ValueMap& root);
    // A list of `levels` levels of single-run front-flip tasks with target 1.
    static engine::ValueMap simpleList(int levels);

    std::string taskFile() const;
    // The file as Python's plistlib reads it, printed as JSON (an independent reader).
    std::string readWithPlistlib() const;

    std::filesystem::path m_dir;
};
