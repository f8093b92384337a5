#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "HostProcess.h"

namespace
{

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kRigFiles[] = {"improvebike.json", "improvebike_2.json", "improvebike_3.json", "monster_7.json"};

// Frames the autopilot gets before the test ends the ride itself: two minutes of riding.
constexpr int kAutopilotFrames = 7200;
// Frames a deliberate loop-the-loop gets to put the rider's head on the road.
constexpr int kCrashFrames = 900;

// The end of a long transcript, for a failure message.
std::string tail(const std::string& text)
{
    constexpr size_t kShown = 3000;
    return text.size() > kShown ? "..." + text.substr(text.size() - kShown) : text;
}

// What one demo ride showed and saved.
struct RideResult
{
    bool fatal = false;
    bool byAutopilot = false;
    uint64_t fatalFrame = 0;
    int hudDistance = -1; // the HUD's distance (points / 10) in the frame of the fatal contact
    json fatalDump;
    int helmetsBefore = 0;
    json saved; // the ride's statistics, read with `get` on the levels screen
    std::string transcript;
};

// A demo ride (--demo --bike N) driven through the automation driver, headless with a fixed
// delta and a seed. The shipped rigs are used when they are in the assets; otherwise the ride's
// own test rig stands in for all three bikes, so the autopilot and the demo are exercised either way.
class AutopilotTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("rovastel-autopilot-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "assets");
        const char* shipped = std::getenv("ROVASTEL_ASSETS");
        const fs::path source = shipped != nullptr ? fs::path(shipped) : fs::path(ROVASTEL_SOURCE_DIR "/assets");
        for (const auto& entry : fs::directory_iterator(source))
        {
            fs::create_symlink(entry.path(), m_dir / "assets" / entry.path().filename());
        }
        for (const char* rig : kRigFiles)
        {
            ASSERT_TRUE(fs::exists(source / rig)) << "the shipped rig " << rig << " is missing from " << source;
        }
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    // As HostProcess::step, with the answer added to the ride's transcript (an empty object where
    // none came, which has failed the test already).
    static json step(HostProcess& host, const std::string& command, std::string& transcript)
    {
        const json reply = host.step(command);
        transcript += reply.dump() + "\n";
        return reply;
    }

    // Runs frames one at a time until a fatal contact's sound plays, at most `frames`.
    static bool rideUntilFatal(HostProcess& host, int frames, RideResult& result)
    {
        for (int i = 0; i < frames; ++i)
        {
            const json waited = step(host, "wait 1", result.transcript);
            const json sounds = step(host, "sounds", result.transcript);
            for (const json& sound : sounds["sounds"])
            {
                if (sound["what"] == "play-effect" &&
                    (sound["file"] == "crash2.mp3" || sound["file"] == "neckbreak.mp3"))
                {
                    result.fatalFrame = waited.value("frame", uint64_t{0});
                    return true;
                }
            }
            if (waited.empty())
            {
                return false;
            }
        }
        return false;
    }

    // A demo ride on `bike`; `goals`, when given, go to the bot with the driver's goals command
    // as the ride starts.
    RideResult ride(int bike, int seed, const std::string& goals = "")
    {
        RideResult result;
        const fs::path data = m_dir / ("data-" + std::to_string(bike) + "-" + std::to_string(m_runs++));
        fs::create_directories(data);
        HostProcess host({"--demo", "--bike", std::to_string(bike), "--headless", "--fixed-dt", "--seed",
                          std::to_string(seed), "--assets", (m_dir / "assets").string(), "--data", data.string(),
                          "--script", "-"});
        std::string& log = result.transcript;
        if (step(host, "wait-scene MainScene 600", log).empty())
        {
            return result;
        }
        if (!goals.empty())
        {
            EXPECT_FALSE(step(host, "goals " + goals, log).contains("error")) << tail(log);
        }
        result.helmetsBefore = step(host, "get int avalhelemet", log).value("value", -1);
        step(host, "sounds", log);

        result.byAutopilot = rideUntilFatal(host, kAutopilotFrames, result);
        result.fatal = result.byAutopilot;
        if (!result.fatal)
        {
            // A ride the bot would keep going for ever: the controls go back to the "player", who
            // holds the throttle with the phone tilted all the way back and loops the bike over.
            step(host, "autopilot off", log);
            step(host, "throttle on", log);
            step(host, "tilt -1", log);
            result.fatal = rideUntilFatal(host, kCrashFrames, result);
            step(host, "throttle off", log);
            step(host, "tilt 0", log);
        }
        if (!result.fatal)
        {
            return result;
        }
        result.fatalDump = step(host, "dump", log)["scene"];
        result.hudDistance = hudDistance(result.fatalDump);

        // The game goes on by itself to the levels screen, where the saved statistics are read.
        step(host, "wait-scene Achievement 900", log);
        for (const char* key : {"distancecovered", "kbc", "kbd", "usehelmet", "avalhelemet", "backflip", "frontflip",
                                "wheely", "stoppie", "rooftouch"})
        {
            result.saved[key] = step(host, std::string("get int ") + key, log).value("value", -1);
        }
        // The bot (back in charge if the test took over) presses continue for the results.
        step(host, "autopilot on", log);
        step(host, "wait-scene GameOverScene 600", log);
        EXPECT_EQ(host.finish(), 0) << host.errorOutput();
        return result;
    }

    // The HUD's distance label: the one label in the top right of the HUD layer.
    static int hudDistance(const json& scene)
    {
        for (const json& layer : scene["children"])
        {
            if (layer["class"] != "HudLayer")
            {
                continue;
            }
            for (const json& child : layer["children"])
            {
                const json& r = child["rect"];
                if (child["class"] == "Label" && r[0].get<double>() + r[2].get<double>() / 2 > 0.6 * 1280 &&
                    r[1].get<double>() > 360)
                {
                    return std::stoi(child["text"].get<std::string>());
                }
            }
        }
        return -1;
    }

    fs::path m_dir;
    int m_runs = 0;
};

// With each bike the autopilot rides from the start of the demo until a fatal contact, the
// statistics saved for the levels and results screens are those of that ride, and the game goes
// on through the levels screen to the results.
TEST_F(AutopilotTest, RidesEachBikeUntilAFatalContactAndTheSavedStatisticsMatch)
{
    for (int bike = 0; bike < 3; ++bike)
    {
        SCOPED_TRACE("bike " + std::to_string(bike));
        const RideResult result = ride(bike, 1);
        ASSERT_TRUE(result.fatal) << tail(result.transcript);
        const json& saved = result.saved;
        std::cout << "autopilot, bike " << bike << ": "
                  << saved["distancecovered"].get<int>() / 10 << " m in " << result.fatalFrame << " frames, "
                  << (result.byAutopilot ? "ended by a fatal contact" : "still riding when the test ended it") << "\n";

        // The bot got going: more than a screen's width of course behind it, and a bot that kept
        // the ride alive for the whole bound averaged at least 10 m/s (a third of top speed).
        EXPECT_GT(saved["distancecovered"].get<int>(), 1280) << tail(result.transcript);
        if (!result.byAutopilot)
        {
            EXPECT_GT(saved["distancecovered"].get<int>(), kAutopilotFrames / 60 * 10 * 32);
        }
        // The distance saved is the one the HUD showed when the ride ended, give or take the
        // one frame of travel the camera still made in that frame.
        const int savedTenths = saved["distancecovered"].get<int>() / 10;
        EXPECT_GE(result.hudDistance, savedTenths);
        EXPECT_LE(result.hudDistance, savedTenths + 3);
        // At most one cause (the back on the roof and the back wheel on the spikes are marked as
        // neither), and every helmet spent is counted.
        // The loop the test rides ends it by the head on the road, the back on the roof or the
        // monster close behind the slowed bike: whichever comes first.
        EXPECT_LE(saved["kbc"].get<int>() + saved["kbd"].get<int>(), 1) << saved.dump();
        EXPECT_EQ(result.helmetsBefore - saved["avalhelemet"].get<int>(), saved["usehelmet"].get<int>());
        for (const char* key : {"backflip", "frontflip", "wheely", "rooftouch"})
        {
            EXPECT_GE(saved[key].get<int>(), 0) << key;
        }
    }
}

// Given goals, the bot works for them and then ends the ride the way asked: a stoppie on the
// front wheel, then over the bars until the rider hits the road; well within the two minutes.
TEST_F(AutopilotTest, MeetsTheGoalsAskedAndEndsTheRideAsAsked)
{
    const RideResult result = ride(0, 1, "stoppies=1 end=crash");
    ASSERT_TRUE(result.byAutopilot) << "the bot ended the ride itself: " << tail(result.transcript);
    EXPECT_GE(result.saved["stoppie"].get<int>(), 1) << result.saved.dump();
    EXPECT_EQ(result.saved["kbc"], 1) << result.saved.dump();
    EXPECT_LT(result.fatalFrame, 60u * 60u) << "within a minute of the start";
}

// A fixed delta and a seed give the same demo ride twice: the same answers all the way, so the
// same distance, the same frame of the fatal contact and the same bodies in the final dump.
TEST_F(AutopilotTest, TheSameSeedRidesTheSameRide)
{
    const RideResult first = ride(2, 9);
    const RideResult second = ride(2, 9);
    ASSERT_TRUE(first.fatal) << tail(first.transcript);
    EXPECT_EQ(first.saved, second.saved);
    EXPECT_EQ(first.fatalFrame, second.fatalFrame);
    EXPECT_EQ(first.fatalDump, second.fatalDump);
    EXPECT_EQ(first.transcript, second.transcript);
}

} // namespace
