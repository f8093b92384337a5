#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "GameRun.h"

namespace
{

namespace fs = std::filesystem;

// Sets one integer in the store at `file` as the game keeps it.
void setInt(const fs::path& file, const std::string& key, int value)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", -1, &statement,
                                 nullptr),
              SQLITE_OK);
    sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(statement, 2, value);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

} // namespace

// A launch that cannot open a sound store (here a folder stands where its log belongs) tells the
// player in a message box, plays on in memory, and leaves every file as it was: the next launch,
// the cause gone, has the progress back, and says nothing.
TEST(UnusableStoreTest, LaunchTellsThePlayerAndTheNextLaunchHasTheProgress)
{
    const fs::path data = fs::temp_directory_path() / ("rovastel-unusable-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    const fs::path assets = GameRun::shippedAssets();
    {
        GameRun first(assets, data, 1);
        ASSERT_TRUE(first.reached("MainMenu", 900));
        EXPECT_EQ(first.finish(), 0);
    }
    setInt(data / "settings.sqlite", "coins", 777);
    const std::string before = GameRun::read(data / "settings.sqlite");
    fs::create_directory(data / "settings.sqlite-wal");
    {
        GameRun blocked(assets, data, 1);
        ASSERT_TRUE(blocked.reached("MainMenu", 900));
        const nlohmann::json told = blocked.step("messages");
        ASSERT_EQ(told["messages"].size(), 1u) << blocked.transcript();
        EXPECT_EQ(told["messages"][0]["title"], "Progress not saved");
        EXPECT_EQ(blocked.getInt("coins"), 0) << "the launch keeps its values in memory, where none was set";
        EXPECT_EQ(blocked.finish(), 0);
        EXPECT_NE(blocked.log().find((data / "settings.sqlite").string() + " (unable to open database file); it is left as it is"),
                  std::string::npos)
            << blocked.log();
    }
    EXPECT_EQ(GameRun::read(data / "settings.sqlite"), before);
    for (const auto& entry : fs::directory_iterator(data))
    {
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    }
    fs::remove(data / "settings.sqlite-wal");
    {
        GameRun next(assets, data, 1);
        ASSERT_TRUE(next.reached("MainMenu", 900));
        EXPECT_EQ(next.getInt("coins"), 777);
        EXPECT_TRUE(next.step("messages")["messages"].empty());
        EXPECT_EQ(next.finish(), 0);
    }
    fs::remove_all(data);
}
