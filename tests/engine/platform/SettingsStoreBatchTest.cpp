#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "tests/engine/platform/LogCapture.h"
#include "tests/engine/platform/TempFolder.h"

using engine::SettingsStore;
using engine::Value;

namespace
{

class SettingsStoreBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_file = m_folder.path() + "settings.sqlite";
        ASSERT_TRUE(store()->open(m_file));
    }
    void TearDown() override
    {
        store()->close();
    }
    static SettingsStore* store()
    {
        return SettingsStore::getInstance();
    }
    // Runs `sql` on the store's file through a connection of its own, as another program would.
    void onTheFile(const char* sql) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_file.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    TempFolder m_folder;
    std::string m_file;
};

} // namespace

// A batch stores every type as its typed set does, and the values survive reopening.
TEST_F(SettingsStoreBatchTest, EveryValueOfABatchIsStoredAsItsTypedSetStoresIt)
{
    store()->setInt("LEVEL", 4);
    ASSERT_TRUE(store()->setTogether({
        {"LEVEL", Value(5)},
        {"task1", Value(15)},
        {"done", Value(true)},
        {"volume", Value(0.25f)},
        {"name", Value(std::string("rider"))},
        {"task1", Value(16)},
    }));
    store()->close();
    ASSERT_TRUE(store()->open(m_file));
    EXPECT_EQ(store()->getInt("LEVEL"), 5);
    EXPECT_EQ(store()->getInt("task1"), 16) << "the later entry for a key wins";
    EXPECT_TRUE(store()->getBool("done"));
    EXPECT_EQ(store()->getInt("done"), 1);
    EXPECT_EQ(store()->getFloat("volume"), 0.25f);
    EXPECT_EQ(store()->getString("name"), "rider");
    EXPECT_TRUE(store()->setTogether({})) << "an empty batch stores nothing and fails nothing";
}

// A batch that cannot be stored whole leaves every key as it was: one value SQLite refuses (a
// trigger stands in for a full disk halfway through), a float that is no number, a store that
// another process holds locked.
TEST_F(SettingsStoreBatchTest, ABatchThatFailsAnywhereStoresNothing)
{
    store()->setInt("coins", 700);
    store()->setInt("avalhelemet", 2);
    onTheFile("CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'refused' "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    {
        LogCapture logged("SettingsStore:");
        EXPECT_FALSE(store()->setTogether({{"avalhelemet", Value(3)}, {"coins", Value(600)}, {"refused", Value(1)}}));
        EXPECT_TRUE(logged.contains("none was stored")) << logged.lines().size();
        EXPECT_FALSE(store()->setTogether(
            {{"avalhelemet", Value(3)}, {"volume", Value(std::numeric_limits<float>::quiet_NaN())}}));
        EXPECT_TRUE(logged.contains("not a finite number"));
    }
    EXPECT_EQ(store()->getInt("avalhelemet"), 2);
    EXPECT_EQ(store()->getInt("coins"), 700);
    EXPECT_FALSE(store()->contains("volume"));

    // Another process holds the write lock for longer than the store waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(m_file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture logged("SettingsStore:");
        EXPECT_FALSE(store()->setTogether({{"avalhelemet", Value(3)}, {"coins", Value(600)}}));
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(store()->getInt("coins"), 700);

    // Nothing of the failed batches is left open: the next one goes through.
    EXPECT_TRUE(store()->setTogether({{"avalhelemet", Value(3)}, {"coins", Value(600)}}));
    EXPECT_EQ(store()->getInt("avalhelemet"), 3);
    EXPECT_EQ(store()->getInt("coins"), 600);
}

// A child process writes batches of three keys that must always agree, as fast as it can, and is
// killed with SIGKILL at a random moment, again and again on the same file: the keys always
// agree afterwards, and the last batch reported as stored is there.
TEST_F(SettingsStoreBatchTest, AKillNeverLeavesHalfABatch)
{
    store()->close();
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 10 && !HasFailure(); ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const int killAfter = std::uniform_int_distribution<int>(1, 300)(random);
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(report[0]);
            SettingsStore* childStore = SettingsStore::getInstance();
            childStore->open(m_file);
            for (int i = childStore->getInt("LEVEL") + 1; i < 10000000; ++i)
            {
                if (!childStore->setTogether(
                        {{"task1", Value(3 * i)}, {"task3", Value(3 * i + 2)}, {"LEVEL", Value(i)}}) ||
                    ::write(report[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i))
                {
                    ::_exit(2);
                }
            }
            ::_exit(0);
        }
        ::close(report[1]);
        int reported = -1;
        int value = 0;
        for (int n = 1; ::read(report[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value); ++n)
        {
            reported = value;
            if (n == killAfter)
            {
                ::kill(child, SIGKILL);
            }
        }
        ::close(report[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended before it was killed";

        ASSERT_TRUE(store()->open(m_file));
        const int level = store()->getInt("LEVEL");
        EXPECT_TRUE(level == reported || level == reported + 1) << level << " after " << reported << " reported";
        EXPECT_EQ(store()->getInt("task1"), 3 * level);
        EXPECT_EQ(store()->getInt("task3"), 3 * level + 2);
        store()->close();
    }
}
