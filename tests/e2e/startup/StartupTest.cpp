#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostProcess.h"

namespace
{

using nlohmann::json;

class StartupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir =
            std::filesystem::temp_directory_path() / ("rovastel-startup-" + std::to_string(::getpid()) + "-" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    std::vector<std::string> gameArgs() const
    {
        return {"--headless", "--fixed-dt", "--seed", "1", "--data", m_dir.string(), "--script", "-"};
    }
    static std::string read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static std::string asset(const std::string& name)
    {
        return read(std::filesystem::path(ROVASTEL_SOURCE_DIR) / "assets" / name);
    }
    // Sends a command and expects an answer without an error.
    static json step(HostProcess& host, const std::string& command)
    {
        return host.step(command);
    }

    std::filesystem::path m_dir;
};

// The sprite textures anywhere under a dumped node.
void textures(const json& node, std::vector<std::string>& out)
{
    if (node.contains("texture"))
    {
        out.push_back(node["texture"].get<std::string>());
    }
    for (const json& child : node["children"])
    {
        textures(child, out);
    }
}

// The first node under a dumped node that shows `texture`, or nullptr.
const json* withTexture(const json& node, const std::string& texture)
{
    if (node.value("texture", "") == texture)
    {
        return &node;
    }
    for (const json& child : node["children"])
    {
        if (const json* found = withTexture(child, texture))
        {
            return found;
        }
    }
    return nullptr;
}

} // namespace

// A first launch shows the splash, copies both data files, reaches the menu, shows the completed
// tasks and the settings and comes back from each, and the back key on the menu ends the game cleanly.
TEST_F(StartupTest, FirstLaunchFromTheSplashToTheMenuItsScreensAndOut)
{
    HostProcess host(gameArgs());
    ASSERT_TRUE(host.ok());

    step(host, "wait 1");
    const json first = step(host, "dump");
    ASSERT_FALSE(first["scene"]["children"].empty());
    EXPECT_EQ(first["scene"]["children"][0]["class"], "LoadingScene");
    std::vector<std::string> shown;
    textures(first["scene"], shown);
    EXPECT_EQ(shown, std::vector<std::string>{"buried.jpg"});

    step(host, "wait-scene MainMenu 600");
    EXPECT_EQ(step(host, "get bool isFirst")["value"], false);
    EXPECT_EQ(read(m_dir / "Difficult.plist"), asset("Difficult.plist"));
    EXPECT_EQ(read(m_dir / "task.plist"), asset("tasks.plist"));

    // The completed-tasks list goes over the menu and comes off it again.
    step(host, "wait 60");
    step(host, "tap-tag 10");
    step(host, "wait-scene CompletedAchievement 10");
    const json list = step(host, "dump");
    const json* back = withTexture(list["scene"], "back.png");
    ASSERT_NE(back, nullptr) << list.dump();
    const json& r = (*back)["rect"];
    step(host, "tap " + std::to_string(r[0].get<double>() + r[2].get<double>() / 2) + " " +
                   std::to_string(r[1].get<double>() + r[3].get<double>() / 2));
    step(host, "wait-scene MainMenu 10");

    step(host, "tap-tag 11");
    step(host, "wait-scene Settings 10");
    // The music slider (tag 1) dragged to its left end stores the smallest volume.
    step(host, "down 0 1001 447");
    step(host, "move 0 300 447");
    step(host, "up 0 300 447");
    step(host, "wait 1");
    EXPECT_FLOAT_EQ(step(host, "get float MUSIC")["value"].get<float>(), 0.001f);
    step(host, "tap-tag 86");
    step(host, "wait-scene MainMenu 10");

    step(host, "key back");
    EXPECT_EQ(host.finish(), 0) << host.errorOutput();
}

// A second launch finds "isFirst" false and leaves the player's task list as it is.
TEST_F(StartupTest, SecondLaunchLeavesTheWritableFilesAlone)
{
    {
        HostProcess host(gameArgs());
        ASSERT_TRUE(host.ok());
        step(host, "wait-scene MainMenu 600");
        EXPECT_EQ(host.finish(), 0) << host.errorOutput();
    }
    const std::string progress = asset("tasks.plist") + "<!-- the player's -->\n";
    {
        std::ofstream(m_dir / "task.plist", std::ios::binary) << progress;
    }

    HostProcess host(gameArgs());
    ASSERT_TRUE(host.ok());
    step(host, "wait-scene MainMenu 600");
    EXPECT_EQ(host.finish(), 0) << host.errorOutput();
    EXPECT_EQ(read(m_dir / "task.plist"), progress);
    EXPECT_EQ(read(m_dir / "Difficult.plist"), asset("Difficult.plist"));
}
