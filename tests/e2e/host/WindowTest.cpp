#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "HostProcess.h"
#include "XServer.h"
#include "engine/render/Image.h"

namespace
{

// A data folder of its own, removed afterwards.
struct DataFolder
{
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("rovastel-window-" + std::to_string(::getpid()) + "-" +
                                                  testing::UnitTest::GetInstance()->current_test_info()->name());
    DataFolder()
    {
        std::filesystem::create_directories(path);
    }
    ~DataFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// The host in a window on `x`, not on the offscreen driver the test environment names.
std::vector<std::string> onServer(const XServer& x)
{
    return {"env", "-u", "SDL_VIDEODRIVER", "DISPLAY=" + x.name()};
}

// The chassis' distance from the start of the running ride, from a stats answer.
double chassisX(const nlohmann::json& stats)
{
    return stats["bodies"]["chassisX"].get<double>();
}

// The windowed path: a real, visible window on an X server is made, shows the scene letterboxed
// at its own size, and takes input like the headless one.
TEST(HostWindow, RunsInAWindowOnAnXServer)
{
    ASSERT_TRUE(XServer::installed()) << "Xvfb is part of the build's dependencies";
    XServer x;
    ASSERT_TRUE(x.ok());
    DataFolder data;
    const std::string file = (data.path / "window.png").string();
    HostProcess host({"--demo", "--window", "800x600", "--fixed-dt", "--data", data.path.string(), "--script", "-"},
                     onServer(x));
    auto reply = host.ask("wait-scene MainScene 600");
    ASSERT_TRUE(reply) << host.errorOutput();
    ASSERT_FALSE(reply->contains("error")) << reply->dump();
    // The player takes over: the tutorial goes with a tap, then the throttle takes the bike on.
    host.ask("autopilot off");
    host.ask("tap 640 360");
    host.ask("wait 60");
    const double before = chassisX(*host.ask("stats"));
    host.ask("throttle on");
    host.ask("wait 30");
    EXPECT_GT(chassisX(*host.ask("stats")), before + 0.3);
    reply = host.ask("screenshot " + file);
    ASSERT_FALSE(reply->contains("error")) << reply->dump();
    EXPECT_EQ(host.quit(20), 0) << host.errorOutput();
    EXPECT_NE(host.errorOutput().find("host: x11 video"), std::string::npos) << host.errorOutput();

    engine::Image picture;
    ASSERT_TRUE(picture.loadFromFile(file));
    EXPECT_EQ(picture.width(), 800);
    EXPECT_EQ(picture.height(), 600);
    EXPECT_EQ(picture.pixelRGBA(400, 10) & 0xFFFFFF00u, 0u) << "letterbox above the design area";
    EXPECT_NE(picture.pixelRGBA(400, 300) & 0xFFFFFF00u, 0u);
}

// Moving the focus away from the window sends the game to the background: the ride's frame loop
// (and the script with it) stands still until the focus comes back, and then goes on from the
// frame where it stopped, with the bike where it was.
TEST(HostBackground, LosingTheFocusStopsTheRidesFramesUntilItComesBack)
{
    ASSERT_TRUE(XServer::installed()) << "Xvfb is part of the build's dependencies";
    XServer x;
    ASSERT_TRUE(x.ok());
    DataFolder data;
    HostProcess host({"--demo", "--fixed-dt", "--data", data.path.string(), "--script", "-"}, onServer(x));
    ASSERT_TRUE(host.ask("wait-scene MainScene 600")) << host.errorOutput();
    const Window window = x.findWindow("Rovastel");
    ASSERT_NE(window, 0u);
    x.focus(window);
    auto reply = host.ask("wait 3");
    ASSERT_TRUE(reply);
    int frame = (*reply)["frame"].get<int>();

    // The window hears of the focus loss a moment later; until then frames still run. From then
    // on a wait gets no answer.
    x.focus(PointerRoot);
    bool inBackground = false;
    for (int attempt = 0; attempt < 20 && !inBackground; ++attempt)
    {
        host.send("wait 1");
        reply = host.answer(1);
        inBackground = !reply;
        frame = reply ? (*reply)["frame"].get<int>() : frame;
    }
    ASSERT_TRUE(inBackground) << "the frame loop never stopped";
    EXPECT_FALSE(host.answer(2)) << "no frame runs in the background";

    x.focus(window);
    reply = host.answer(10);
    ASSERT_TRUE(reply) << host.errorOutput();
    EXPECT_EQ((*reply)["frame"].get<int>(), frame + 1) << "the loop goes on from where it stopped";
    const auto stats = host.ask("stats");
    ASSERT_TRUE(stats);
    EXPECT_EQ((*stats)["frame"].get<int>(), frame + 1);
    EXPECT_TRUE((*stats)["bodies"]["active"].get<bool>()) << "the ride is still on";
    // A window stays open after its script; quitting it is a clean end.
    EXPECT_EQ(host.quit(20), 0) << host.errorOutput();
}

} // namespace
