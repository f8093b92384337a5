#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/WriteObserver.h"
#include "tests/engine/platform/TempFolder.h"

using engine::FileUtils;
using engine::SettingsStore;
using engine::WriteObserver;

namespace
{

// A host that keeps saved progress in memory copies it when told; a change it is not told of
// is lost on a reload, and one it is told of falsely costs a copy for nothing.
class WriteObserverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldWritable = FileUtils::getInstance()->getWritablePath();
        FileUtils::getInstance()->setWritablePath(m_folder.path());
        WriteObserver::set([this](const std::string& path) { m_heard.push_back(path); });
    }
    void TearDown() override
    {
        WriteObserver::set({});
        SettingsStore::getInstance()->close();
        FileUtils::getInstance()->setWritablePath(m_oldWritable);
    }

    TempFolder m_folder;
    std::vector<std::string> m_heard;

private:
    std::string m_oldWritable;
};

TEST_F(WriteObserverTest, EveryCompletedSaveIsHeardWithItsFile)
{
    const std::string storeFile = m_folder.path() + "settings.db";
    ASSERT_TRUE(SettingsStore::getInstance()->open(storeFile));
    // Opening and reading change nothing that must be kept.
    EXPECT_EQ(SettingsStore::getInstance()->getInt("coins"), 0);
    EXPECT_TRUE(m_heard.empty());

    SettingsStore::getInstance()->setInt("coins", 40);
    ASSERT_TRUE(SettingsStore::getInstance()->setTogether({{"coins", engine::Value(50)}, {"bike", engine::Value(2)}}));
    ASSERT_TRUE(FileUtils::getInstance()->writeValueMapToFile({{"done", engine::Value(true)}},
                                                              m_folder.path() + "task.plist"));
    EXPECT_EQ(m_heard, (std::vector<std::string>{storeFile, storeFile, m_folder.path() + "task.plist"}));
}

TEST_F(WriteObserverTest, RefusedSavesAreNotHeard)
{
    ASSERT_TRUE(SettingsStore::getInstance()->open(m_folder.path() + "settings.db"));
    // A batch with a value that cannot be stored stores none of it.
    EXPECT_FALSE(SettingsStore::getInstance()->setTogether({{"speed", engine::Value(std::numeric_limits<double>::infinity())}}));
    // A folder stands where the file would go: the write is refused.
    ASSERT_TRUE(std::filesystem::create_directory(m_folder.path() + "task.plist"));
    EXPECT_FALSE(FileUtils::getInstance()->writeValueMapToFile({}, m_folder.path() + "task.plist"));
    EXPECT_TRUE(m_heard.empty());
}

} // namespace
