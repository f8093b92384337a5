#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "HostProcess.h"

namespace
{

namespace fs = std::filesystem;

// Frames for the way from the menu through the bike selection and the store to a ride, and for
// the task bot's first ride (a catch just after the start) to reach its levels screen.
constexpr int kToRideFrames = 3000;
constexpr int kRideFrames = 20000;

class TaskPilotTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_data = fs::temp_directory_path() / ("rovastel-taskpilot-" + std::to_string(::getpid()));
        fs::remove_all(m_data);
        fs::create_directories(m_data);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_data, ignored);
    }

    fs::path m_data;
};

// `autopilot tasks` in a script hands the game to the task bot on whatever screen is up: from the
// main menu it taps its way to a ride as a player does, rides it, and after the levels screen and
// the results presses replay, back to the store for the next ride. The fresh player's coins are
// untouched in the store, since the first level's tasks need nothing bought.
TEST_F(TaskPilotTest, TakesOverFromTheMenuAndGoesRoundTheCircuit)
{
    HostProcess host({"--headless", "--fixed-dt", "--seed", "3", "--data", m_data.string(), "--script", "-"});
    ASSERT_TRUE(host.ok());
    host.step("wait-scene MainMenu 3000");
    const nlohmann::json reply = host.step("autopilot tasks");
    EXPECT_EQ(reply.value("tasks", false), true) << reply.dump();
    host.step("wait-scene ExtraStuff " + std::to_string(kToRideFrames));
    const int coins = host.step("get int coins").value("value", -1);
    host.step("wait-scene MainScene " + std::to_string(kToRideFrames));
    EXPECT_EQ(host.step("get int coins").value("value", -1), coins);
    host.step("wait-scene Achievement " + std::to_string(kRideFrames));
    host.step("wait-scene GameOverScene " + std::to_string(kToRideFrames));
    host.step("wait-scene ExtraStuff " + std::to_string(kToRideFrames));
    EXPECT_EQ(host.finish(), 0) << host.errorOutput();
}

} // namespace
