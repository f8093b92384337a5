#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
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

    // The showcase, headless, every frame exactly 1/60 s, driven from standard input.
    std::vector<std::string> showcaseArgs(std::vector<std::string> extra = {}) const
    {
        std::vector<std::string> args{"--showcase", "--headless", "--fixed-dt", "--data", (m_dir / "data").string(),
                                      "--script",   "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    std::filesystem::path m_dir;
};

// The direct child of the showcase scene's layer with this tag, from a dump answer.
const json* childWithTag(const json& dump, int tag)
{
    const json& layer = dump["scene"]["children"][0];
    for (const json& child : layer["children"])
    {
        if (child["tag"] == tag)
        {
            return &child;
        }
    }
    return nullptr;
}

std::string readout(const json& dump)
{
    const json* label = childWithTag(dump, 7);
    return label != nullptr ? (*label)["text"].get<std::string>() : "<no readout>";
}

// The centre of a dumped node's world rectangle.
std::pair<double, double> centre(const json& node)
{
    const json& r = node["rect"];
    return {r[0].get<double>() + r[2].get<double>() / 2.0, r[1].get<double>() + r[3].get<double>() / 2.0};
}

// Two fingers, the back key, tilt, throttle and brake reach the scene the way a phone's would;
// the dump shows what the scene made of them.
TEST_F(HostTest, DrivesTheShowcaseWithFingersBackKeyTiltAndHeldControls)
{
    HostProcess host(showcaseArgs());
    ASSERT_TRUE(host.ok());

    auto reply = host.ask("wait-scene ShowcaseScene 10");
    ASSERT_TRUE(reply) << host.errorOutput();
    ASSERT_FALSE(reply->contains("error")) << reply->dump();
    EXPECT_EQ((*reply)["class"], "ShowcaseScene");

    host.ask("down 0 200 300");
    host.ask("down 1 1000 500");
    host.ask("wait 1");
    auto dump = host.ask("dump");
    ASSERT_TRUE(dump);
    EXPECT_EQ((*dump)["cmd"], "dump");
    EXPECT_EQ(readout(*dump), "fingers: 0 (200, 300) 1 (1000, 500)   tilt: +0.00 g   back: 0");
    const json* marker = childWithTag(*dump, 101);
    ASSERT_NE(marker, nullptr) << "finger 1 has its marker";
    EXPECT_EQ(centre(*marker), std::make_pair(1000.0, 500.0));
    EXPECT_EQ((*marker)["texture"], "circle.png");

    host.ask("move 1 1100 400");
    host.ask("key back");
    host.ask("tilt -0.25");
    host.ask("wait 1");
    dump = host.ask("dump");
    EXPECT_EQ(readout(*dump), "fingers: 0 (200, 300) 1 (1100, 400)   tilt: -0.25 g   back: 1");
    EXPECT_EQ(centre(*childWithTag(*dump, 101)), std::make_pair(1100.0, 400.0));

    // Lifting both fingers removes their markers; tilt 0 is sent as such every frame.
    host.ask("up 0 200 300");
    host.ask("up 1 1100 400");
    host.ask("tilt 0");
    host.ask("wait 1");
    dump = host.ask("dump");
    EXPECT_EQ(readout(*dump), "fingers: none   tilt: +0.00 g   back: 1");
    EXPECT_EQ(childWithTag(*dump, 100), nullptr);
    EXPECT_EQ(childWithTag(*dump, 101), nullptr);

    // Throttle and brake are fingers held in the right and the left half.
    EXPECT_EQ((*host.ask("throttle on"))["on"], true);
    host.ask("brake on");
    host.ask("wait 1");
    EXPECT_EQ(readout(*host.ask("dump")), "fingers: 101 (960, 360) 102 (320, 360)   tilt: +0.00 g   back: 1");
    host.ask("throttle off");
    host.ask("brake off");
    host.ask("wait 1");
    EXPECT_EQ(readout(*host.ask("dump")), "fingers: none   tilt: +0.00 g   back: 1");

    // tap-tag taps the centre of the tagged node.
    reply = host.ask("tap-tag 7");
    ASSERT_FALSE(reply->contains("error")) << reply->dump();
    EXPECT_EQ((*reply)["class"], "Label");
    EXPECT_DOUBLE_EQ((*reply)["x"].get<double>(), 640.0);

    // Every finger down and the back key clicked; the music was started once, looping.
    reply = host.ask("sounds");
    int clicks = 0;
    int music = 0;
    for (const json& sound : (*reply)["sounds"])
    {
        clicks += sound["what"] == "play-effect" && sound["file"] == "click3.mp3" ? 1 : 0;
        music += sound["what"] == "play-music" && sound["file"] == "bgmusic.mp3" && sound["loop"] == true ? 1 : 0;
    }
    EXPECT_EQ(clicks, 6) << reply->dump();
    EXPECT_EQ(music, 1);
    EXPECT_TRUE((*host.ask("sounds"))["sounds"].empty()) << "sounds reads the log since the last call";

    EXPECT_EQ(host.finish(), 0) << host.errorOutput();
}

// A script that asks for `sounds` rarely gets the newest 1024 calls and the count of the older
// ones that gave way; the next read starts a new count.
TEST_F(HostTest, SoundsKeepsTheNewestCallsBetweenReadsAndCountsTheDropped)
{
    HostProcess host(showcaseArgs());
    ASSERT_TRUE(host.ok());
    ASSERT_EQ(host.step("wait-scene ShowcaseScene 10")["class"], "ShowcaseScene") << host.errorOutput();
    const json started = host.step("sounds");
    EXPECT_EQ(started["dropped"], 0);
    EXPECT_FALSE(started["sounds"].empty()) << "the launch's sounds are recorded";

    // Each finger down clicks once.
    constexpr int kTaps = 1100;
    constexpr size_t kKept = 1024;
    uint64_t lastTapFrame = 0;
    for (int i = 0; i < kTaps; ++i)
    {
        host.step("down 0 300 200");
        lastTapFrame = host.step("wait 1").value("frame", uint64_t{0});
        host.step("up 0 300 200");
        host.step("wait 1");
    }
    const json heard = host.step("sounds");
    const json& sounds = heard["sounds"];
    ASSERT_EQ(sounds.size(), kKept) << heard.dump().substr(0, 400);
    EXPECT_EQ(heard["dropped"], kTaps - static_cast<int>(kKept));
    uint64_t previous = 0;
    for (const json& sound : sounds)
    {
        ASSERT_EQ(sound["what"], "play-effect") << sound.dump();
        ASSERT_EQ(sound["file"], "click3.mp3") << sound.dump();
        ASSERT_GT(sound["frame"].get<uint64_t>(), previous) << "oldest first";
        previous = sound["frame"].get<uint64_t>();
    }
    EXPECT_LE(sounds.back()["frame"].get<uint64_t>(), lastTapFrame) << "the newest call is kept";
    EXPECT_GE(sounds.back()["frame"].get<uint64_t>() + 1, lastTapFrame);

    const json again = host.step("sounds");
    EXPECT_EQ(again["dropped"], 0);
    EXPECT_TRUE(again["sounds"].empty());
    EXPECT_EQ(host.finish(), 0) << host.errorOutput();
}

// `messages` reports each message box once; while a box is up it takes the touches and the
// back key closes it, after which the scene hears fingers again.
TEST_F(HostTest, MessagesReportEachMessageBoxOnce)
{
    HostProcess host(showcaseArgs());
    host.ask("wait-scene ShowcaseScene 10");
    EXPECT_TRUE((*host.ask("messages"))["messages"].empty());

    auto reply = host.ask("tap-tag 2");
    ASSERT_FALSE(reply->contains("error")) << reply->dump();
    host.ask("wait 1");
    reply = host.ask("messages");
    ASSERT_EQ((*reply)["messages"].size(), 1u) << reply->dump();
    EXPECT_EQ((*reply)["messages"][0]["title"], "Rovastel engine showcase");
    EXPECT_TRUE((*host.ask("messages"))["messages"].empty());

    host.ask("down 0 100 100");
    host.ask("wait 1");
    EXPECT_EQ(readout(*host.ask("dump")), "fingers: none   tilt: +0.00 g   back: 0") << "the box holds the touch";
    host.ask("up 0 100 100");
    host.ask("key back");
    host.ask("wait 1");
    host.ask("down 0 100 100");
    host.ask("wait 1");
    EXPECT_EQ(readout(*host.ask("dump")), "fingers: 0 (100, 100)   tilt: +0.00 g   back: 0");
    EXPECT_EQ(host.finish(), 0) << host.errorOutput();
}

// A screenshot is the whole window as a player sees it: at a square window size the 16:9 design
// area is letterboxed with black bars above and below.
TEST_F(HostTest, ScreenshotsShowTheLetterboxedWindow)
{
    const std::string file = (m_dir / "square.png").string();
    HostProcess host(showcaseArgs({"--window", "600x600"}));
    host.ask("wait 2");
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
        {"autopilot on", "autopilot", "no ride in this build"},
        {"autopilot tasks", "autopilot", "no ride in this build"},
        {"wait-scene NoSuchLayer 3", "wait-scene", "no NoSuchLayer in the running scene after 3 frames"},
        {"screenshot /nonexistent-folder/x.png", "screenshot", "cannot write"},
    };

    HostProcess host(showcaseArgs());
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

    HostProcess strict(showcaseArgs());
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
        {{"--showcase", "--demo"}, "--showcase has no ride"},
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

// With --fixed-dt and --seed a script gives the same answers every time, byte for byte; the
// showcase's actions and emitter move with the frame time, so a varying delta would show, and its
// bike cards appear when their background loads complete, which must be the same frame every time.
TEST_F(HostTest, AScriptUnderFixedDeltaAndSeedRepeatsExactly)
{
    const std::string scriptPath = (m_dir / "script.txt").string();
    std::ofstream(scriptPath) << "# a short session\n"
                                 "wait-scene ShowcaseScene\n"
                                 "wait 1\n"
                                 "dump\n"
                                 "down 0 300 200\n"
                                 "wait 17\n"
                                 "move 0 420 260\n"
                                 "tilt 0.1\n"
                                 "wait 23\n"
                                 "dump\n"
                                 "up 0 420 260\n"
                                 "key back\n"
                                 "wait 31\n"
                                 "dump\n"
                                 "sounds\n"
                                 "get int coins\n";
    auto run = [&]
    {
        HostProcess host({"--showcase", "--headless", "--fixed-dt", "--seed", "7", "--data", (m_dir / "data").string(),
                          "--script", scriptPath});
        const int code = host.finish();
        EXPECT_EQ(code, 0) << host.errorOutput();
        return host.remainingOutput();
    };
    const std::string first = run();
    const std::string second = run();
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 15) << first;
    // Each card loaded in the background arrives in the frame after it was asked for: the first
    // (asked for before the first frame) in frame 1, the second (asked for then) in frame 2.
    std::istringstream lines(first);
    std::string line;
    for (int i = 0; i < 3; ++i)
    {
        std::getline(lines, line);
    }
    const json firstDump = json::parse(line);
    EXPECT_NE(childWithTag(firstDump, 20), nullptr) << firstDump.dump();
    EXPECT_NE(childWithTag(firstDump, 21), nullptr) << firstDump.dump();
    EXPECT_NE(first.find("\"text\":\"fingers: none   tilt: +0.10 g   back: 1\""), std::string::npos) << first;
}

// --frames ends a run by itself after that many frames, also with no script at all.
TEST_F(HostTest, FramesLimitEndsTheRun)
{
    HostProcess host({"--showcase", "--headless", "--fixed-dt", "--frames", "30", "--data", (m_dir / "data").string()});
    EXPECT_EQ(host.finish(30), 0) << host.errorOutput();

    HostProcess scripted(showcaseArgs({"--frames", "5"}));
    scripted.send("wait 100");
    EXPECT_EQ(scripted.finish(30), 0);
    EXPECT_EQ(scripted.remainingOutput(), "") << "the run ended inside the wait";
}

} // namespace
