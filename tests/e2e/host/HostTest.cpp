#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostProcess.h"
#include "engine/render/Image.h"

namespace
{

using nlohmann::json;

// A writable folder of its own for every run, so saved progress never leaks between tests.
class HostTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir =
            std::filesystem::temp_directory_path() / ("rovastel-host-" + std::to_string(::getpid()) + "-" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir / "data");
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    // The game, headless, every frame exactly 1/60 s, driven from standard input.
    std::vector<std::string> gameArgs(std::vector<std::string> extra = {}) const
    {
        std::vector<std::string> args{"--headless", "--fixed-dt", "--data", (m_dir / "data").string(), "--script", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    std::filesystem::path m_dir;
};

// Where the ride's chassis is, from a stats answer.
struct Chassis
{
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
};

Chassis chassis(const json& stats)
{
    const json& bodies = stats["bodies"];
    if (!bodies.is_object())
    {
        ADD_FAILURE() << "no ride on the screen: " << stats.dump();
        return {};
    }
    return {bodies["chassisX"].get<double>(), bodies["chassisY"].get<double>(), bodies["chassisAngle"].get<double>()};
}

// The throttle and the tilt reach the ride as a phone's would: the held throttle takes the bike
// on, and the tilt turns the chassis while the throttle is held and does nothing without it. Two
// rides from the same seed, one tilted back and one level: alike to the bit until the throttle.
TEST_F(HostTest, TheThrottleTakesTheBikeOnAndTheTiltTurnsItOnlyUnderThrottle)
{
    struct Ride
    {
        Chassis coasting;
        Chassis throttled;
    };
    auto ride = [&](const char* tilt)
    {
        // Each ride from a new player's data, with the same tutorial to tap away.
        std::filesystem::remove_all(m_dir / "data");
        std::filesystem::create_directories(m_dir / "data");
        HostProcess host(gameArgs({"--demo", "--seed", "3"}));
        Ride result;
        EXPECT_EQ(host.step("wait-scene MainScene 600")["class"], "MainScene") << host.errorOutput();
        // The player takes the controls; a tap puts the tutorial away.
        host.step("autopilot off");
        host.step("tap 640 360");
        host.step("wait 60");
        EXPECT_EQ(host.step(std::string("tilt ") + tilt)["cmd"], "tilt");
        host.step("wait 30");
        result.coasting = chassis(host.step("stats"));
        EXPECT_EQ(host.step("throttle on")["on"], true);
        host.step("wait 30");
        result.throttled = chassis(host.step("stats"));
        EXPECT_EQ(host.finish(), 0) << host.errorOutput();
        return result;
    };
    const Ride level = ride("0");
    const Ride back = ride("-0.25");

    EXPECT_EQ(back.coasting.x, level.coasting.x) << "without the throttle the tilt does nothing";
    EXPECT_EQ(back.coasting.y, level.coasting.y);
    EXPECT_EQ(back.coasting.angle, level.coasting.angle);
    EXPECT_GT(level.throttled.x, level.coasting.x + 0.3) << "the throttle takes the bike on";
    EXPECT_LT(std::abs(level.throttled.angle - level.coasting.angle), 0.1) << "level, the chassis stays level";
    EXPECT_GT(back.throttled.angle - level.throttled.angle, 1.0) << "tilted back under throttle, the nose goes up";
}

// The sound log reaches the script once: the launch's calls in the first read (with nothing
// dropped), nothing in the next.
TEST_F(HostTest, SoundsReportTheGamesCallsOnceEach)
{
    HostProcess host(gameArgs());
    ASSERT_EQ(host.step("wait-scene MainMenu 600")["class"], "MainMenu") << host.errorOutput();
    const json started = host.step("sounds");
    EXPECT_EQ(started["dropped"], 0);
    int music = 0;
    for (const json& sound : started["sounds"])
    {
        EXPECT_EQ(sound["frame"].get<uint64_t>(), 0u) << "the launch's calls come before the first frame";
        music += sound["what"] == "preload-music" && sound["file"] == "bgmusic.mp3" ? 1 : 0;
    }
    EXPECT_EQ(music, 1) << started.dump();
    const json again = host.step("sounds");
    EXPECT_EQ(again["dropped"], 0);
    EXPECT_TRUE(again["sounds"].empty()) << again.dump();
    EXPECT_EQ(host.finish(), 0) << host.errorOutput();
}

// A screenshot is the whole window as a player sees it: at a square window size the 16:9 design
// area is letterboxed with black bars above and below.
TEST_F(HostTest, ScreenshotsShowTheLetterboxedWindow)
{
    const std::string file = (m_dir / "square.png").string();
    HostProcess host(gameArgs({"--window", "600x600"}));
    ASSERT_EQ(host.step("wait-scene MainMenu 600")["class"], "MainMenu") << host.errorOutput();
    auto reply = host.ask("screenshot " + file);
    ASSERT_TRUE(reply);
    ASSERT_FALSE(reply->contains("error")) << reply->dump() << host.errorOutput();
    EXPECT_EQ(host.finish(), 0);

    engine::Image picture;
    ASSERT_TRUE(picture.loadFromFile(file));
    ASSERT_EQ(picture.width(), 600);
    ASSERT_EQ(picture.height(), 600);
    // 600 wide means a scale of 600/1280: the design area is 337.5 pixels high, centred.
    for (int y : {5, 100, 495, 595})
    {
        EXPECT_EQ(picture.pixelRGBA(300, y) & 0xFFFFFF00u, 0u) << "border row " << y;
    }
    EXPECT_NE(picture.pixelRGBA(300, 300) & 0xFFFFFF00u, 0u) << "the scene is drawn in the middle";
}

// Each refused step answers an error naming its command. With keep-going the script carries
// on (and the run still fails at the end); without it the first error ends the run.
TEST_F(HostTest, RefusedStepsAnswerAnErrorAndFailTheRun)
{
    struct Case
    {
        const char* line;
        const char* cmd;
        const char* error;
    };
    const Case cases[] = {
        {"frobnicate", "frobnicate", "unknown command"},
        {"wait -1", "wait", "usage: wait N"},
        {"wait soon", "wait", "usage: wait N"},
        {"down 0 10", "down", "usage: down ID X Y"},
        {"down 500 10 10", "down", "usage: down ID X Y"},
        {"up 3 10 10", "up", "finger 3 is not down"},
        {"tap 10 nan", "tap", "usage: tap X Y"},
        {"tilt 2", "tilt", "from -1 to 1"},
        {"key home", "key", "only has the back key"},
        {"throttle maybe", "throttle", "usage: throttle on|off"},
        {"tap-tag 999", "tap-tag", "no visible node at tag path 999"},
        {"tap-tag 7/", "tap-tag", "usage: tap-tag"},
        {"get long coins", "get", "unknown type long"},
        {"wait-scene NoSuchLayer 3", "wait-scene", "no NoSuchLayer in the running scene after 3 frames"},
        {"screenshot /nonexistent-folder/x.png", "screenshot", "cannot write"},
    };

    HostProcess host(gameArgs());
    EXPECT_EQ((*host.ask("keep-going"))["cmd"], "keep-going");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        const auto reply = host.ask(c.line);
        ASSERT_TRUE(reply) << host.errorOutput();
        EXPECT_EQ((*reply)["cmd"], c.cmd);
        ASSERT_TRUE(reply->contains("error")) << reply->dump();
        EXPECT_NE((*reply)["error"].get<std::string>().find(c.error), std::string::npos) << reply->dump();
    }
    EXPECT_FALSE(host.ask("wait 1")->contains("error")) << "the script goes on after errors";
    EXPECT_EQ(host.finish(), 1);

    HostProcess strict(gameArgs());
    strict.send("frobnicate");
    strict.send("wait 1");
    EXPECT_EQ(strict.finish(), 1);
    EXPECT_EQ(strict.remainingOutput(), "{\"cmd\":\"frobnicate\",\"error\":\"unknown command\"}\n")
        << "nothing runs after the failed step";
}

// Bad command lines are refused before anything starts, with a message naming the option.
TEST_F(HostTest, RefusesBadCommandLines)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--window", "12x"}, "--window 12x: expected WIDTHxHEIGHT"},
        {{"--window", "0x100"}, "--window 0x100: expected WIDTHxHEIGHT"},
        {{"--seed", "abc"}, "--seed abc: expected a whole number"},
        {{"--frames=-1"}, "--frames -1: expected a whole number"},
        {{"--bike", "3"}, "--bike 3: expected 0, 1 or 2"},
        {{"--script"}, "--script needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--warp"}, "unknown option --warp"},
        {{"--headless", "--fullscreen"}, "cannot go with --headless"},
        {{"--headless", "--bike", "1"}, "--bike chooses the demo's bike; it needs --demo"},
        {{"--showcase"}, "unknown option --showcase"},
        {{"--headless", "--tasks"}, "--tasks lets the demo play for the tasks; it needs --demo"},
        {{"--demo", "--tasks", "--bike", "1"}, "chooses its own bike (no --bike)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        HostProcess host(c.args);
        EXPECT_EQ(host.finish(), 2);
        EXPECT_NE(host.errorOutput().find(c.message), std::string::npos) << host.errorOutput();
        EXPECT_EQ(host.remainingOutput(), "");
    }

    HostProcess help({"--help"});
    EXPECT_EQ(help.finish(), 0);
    EXPECT_NE(help.remainingOutput().find("--script FILE"), std::string::npos);
}

// With --fixed-dt and --seed a script gives the same answers every time, byte for byte: the
// screens' actions and the pictures they load in the background must arrive in the same frame
// every time, and a ride must follow the same path.
TEST_F(HostTest, AScriptUnderFixedDeltaAndSeedRepeatsExactly)
{
    const std::string scriptPath = (m_dir / "script.txt").string();
    std::ofstream(scriptPath) << "# a short session\n"
                                 "wait-scene MainScene 600\n"
                                 "wait 1\n"
                                 "dump\n"
                                 "wait 90\n"
                                 "tilt 0.1\n"
                                 "wait 23\n"
                                 "dump\n"
                                 "key back\n"
                                 "wait 31\n"
                                 "dump\n"
                                 "sounds\n"
                                 "get int coins\n";
    auto run = [&]
    {
        std::filesystem::remove_all(m_dir / "data");
        std::filesystem::create_directories(m_dir / "data");
        HostProcess host({"--demo", "--headless", "--fixed-dt", "--seed", "7", "--data", (m_dir / "data").string(),
                          "--script", scriptPath});
        const int code = host.finish();
        EXPECT_EQ(code, 0) << host.errorOutput();
        return host.remainingOutput();
    };
    const std::string first = run();
    const std::string second = run();
    EXPECT_TRUE(first == second) << "the runs differ";
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 12) << first.substr(0, 400);
    EXPECT_NE(first.find("\"class\":\"HudLayer\""), std::string::npos) << "the ride was on";
}

// --frames ends a run by itself after that many frames, also with no script at all.
TEST_F(HostTest, FramesLimitEndsTheRun)
{
    HostProcess host({"--headless", "--fixed-dt", "--frames", "30", "--data", (m_dir / "data").string()});
    EXPECT_EQ(host.finish(30), 0) << host.errorOutput();

    HostProcess scripted(gameArgs({"--frames", "5"}));
    scripted.send("wait 100");
    EXPECT_EQ(scripted.finish(30), 0);
    EXPECT_EQ(scripted.remainingOutput(), "") << "the run ended inside the wait";
}

} // namespace
