#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "GameRun.h"

namespace
{

namespace fs = std::filesystem;

// The level-up animation takes about two seconds after the levels screen opens; the slots are
// refilled about 1.8, 2.0 and 2.2 s in. These stops fall between the first and the second
// refill, and between the second and the third.
constexpr int kKillFrames = 114;
constexpr int kQuitFrames = 126;

class LevelUpStopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_data = fs::temp_directory_path() / ("rovastel-levelup-" + std::to_string(::getpid()));
        fs::remove_all(m_data);
        fs::create_directories(m_data);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_data, ignored);
    }

    // Marks the three tasks of `level` done in the player's task list, as three rides that met
    // them would have left it: the next ride's levels screen raises the level.
    void finishTasksOf(int level) const
    {
        const fs::path list = m_data / "task.plist";
        std::string text = GameRun::read(list);
        const std::string key = "<key>IsDone</key>";
        size_t at = 0;
        for (int task = 0; task < 3 * level + 3; ++task)
        {
            at = text.find(key, at);
            ASSERT_NE(at, std::string::npos) << "task " << task;
            at = text.find_first_not_of(" \t\r\n", at + key.size());
            if (task >= 3 * level)
            {
                ASSERT_EQ(text.compare(at, 8, "<false/>"), 0) << "task " << task << " is not open in\n" << text;
                text.replace(at, 8, "<true/>");
            }
        }
        GameRun::write(list, text);
    }

    // Plays the circuit from the menu until the levels screen of the ride's end is up.
    static void rideToTheLevelsScreen(GameRun& run)
    {
        for (const std::string& command : GameRun::circuit())
        {
            const nlohmann::json answer = run.play(command);
            if (command.rfind("wait-scene Achievement", 0) == 0)
            {
                ASSERT_FALSE(answer.contains("error")) << run.transcript();
                return;
            }
        }
        FAIL() << "the circuit never reached the levels screen";
    }

    // The level and the three task slots a new launch finds saved.
    static std::array<int, 4> savedLevel(GameRun& run)
    {
        return {run.getInt("LEVEL"), run.getInt("task1"), run.getInt("task2"), run.getInt("task3")};
    }

    fs::path m_data;
};

} // namespace

// A player who quits, or a phone that kills the game, while the level-up plays: the next launch
// finds the new level with all three of its tasks (it was won before the animation started),
// never a level with some of the next level's tasks. Then the completed-tasks list opened from
// the menu and left by two taps on back in one frame pops once, back to the menu.
TEST_F(LevelUpStopTest, AStopDuringTheLevelUpFindsTheNewLevelWhole)
{
    {
        // The first launch makes the player's copies of the data files.
        GameRun first(GameRun::shippedAssets(), m_data, 1);
        ASSERT_TRUE(first.reached("MainMenu", 900)) << first.transcript();
        ASSERT_EQ(first.finish(), 0) << first.log();
    }
    struct Stop
    {
        const char* name;
        bool kill;
        int frames;
    };
    const Stop stops[] = {{"killed", true, kKillFrames}, {"quit", false, kQuitFrames}};
    for (int level = 0; level < 2; ++level)
    {
        const Stop& stop = stops[level];
        SCOPED_TRACE(stop.name);
        finishTasksOf(level);
        GameRun run(GameRun::shippedAssets(), m_data, 10 + level);
        ASSERT_TRUE(run.ok());
        rideToTheLevelsScreen(run);
        if (HasFatalFailure())
        {
            return;
        }
        run.step("wait " + std::to_string(stop.frames - 1));
        if (stop.kill)
        {
            run.killDuring("wait 1");
        }
        else
        {
            run.step("wait 1");
            EXPECT_EQ(run.finish(), 0) << run.log();
        }

        GameRun check(GameRun::shippedAssets(), m_data, 20 + level);
        ASSERT_TRUE(check.reached("MainMenu", 900)) << check.transcript();
        const int next = level + 1;
        EXPECT_EQ(savedLevel(check), (std::array<int, 4>{next, 3 * next, 3 * next + 1, 3 * next + 2}))
            << run.transcript();
        for (const char* condition : {"condition1", "condition2", "condition3"})
        {
            const nlohmann::json answer = check.step(std::string("get bool ") + condition);
            EXPECT_EQ(answer.value("value", true), false) << condition;
        }
        if (level == 1)
        {
            check.step("wait 90");
            check.step("tap-tag 10");
            EXPECT_TRUE(check.reached("CompletedAchievement", 60)) << check.transcript();
            check.step("tap 640 40");
            check.step("tap 640 40");
            check.step("wait 30");
            EXPECT_TRUE(check.reached("MainMenu", 60)) << "two pops quit the game\n" << check.transcript();
        }
        EXPECT_EQ(check.finish(), 0) << check.transcript() << check.log();
    }
}

// Two taps on continue delivered in one frame, as a phone delivers them when a frame stalls: one
// results screen opens, the ride is paid once, and the game runs on to the menu.
TEST_F(LevelUpStopTest, TwoTapsOnContinueInOneFramePayTheRideOnce)
{
    GameRun run(GameRun::shippedAssets(), m_data, 3);
    ASSERT_TRUE(run.ok());
    rideToTheLevelsScreen(run);
    if (HasFatalFailure())
    {
        return;
    }
    // Long enough for a level-up to end and let continue take touches.
    run.step("wait 180");
    const int coins = run.getInt("coins");
    const int earned = run.getInt("distancecovered") / 100 * run.getInt("avaldoubler");
    run.step("tap 640 56");
    run.step("tap 640 56");
    EXPECT_TRUE(run.reached("GameOverScene", 60)) << run.transcript();
    run.step("wait 300");
    EXPECT_EQ(run.getInt("coins"), coins + earned) << run.transcript();
    run.step("tap-tag 77");
    EXPECT_TRUE(run.reached("MainMenu", 120)) << run.transcript();
    EXPECT_EQ(run.getInt("coins"), coins + earned);
    EXPECT_EQ(run.finish(), 0) << run.log();
}
