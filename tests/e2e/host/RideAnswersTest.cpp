#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Classes/SavedKeys.h"
#include "HostProcess.h"
#include "engine/platform/SettingsStore.h"

// A ride of the real game driven through the automation driver, as a player who holds the
// throttle and then keeps the phone tilted all the way back: the bike gets going, loops over in
// the air (flips), lands on its head with helmets to spare, and crashes. What the sound log and the
// scene dumps show of it must be what the ride counted.
namespace
{

using nlohmann::json;
namespace fs = std::filesystem;

// Frames of throttle before the tilt, and at most how long the looping ride may last.
constexpr int kRunUp = 200;
constexpr int kMostFrames = 900;
// Frames after the crash when every word of the ride is gone and the ride is still on the screen
// (the photo is taken 1.3 s, 78 frames, after the crash).
constexpr int kWordsGone = 74;

// Every node of a dump, depth first.
void walk(const json& node, const std::function<void(const json&)>& visit)
{
    visit(node);
    for (const json& child : node.value("children", json::array()))
    {
        walk(child, visit);
    }
}

int countNamed(const json& scene, const std::string& name, const std::string& text = "")
{
    int count = 0;
    walk(scene,
         [&](const json& node)
         {
             if (node.value("name", "") == name && node.value("visible", false) &&
                 (text.empty() || node.value("text", "") == text))
             {
                 ++count;
             }
         });
    return count;
}

class RideAnswers : public testing::Test
{
protected:
    void SetUp() override
    {
        m_data = fs::temp_directory_path() / ("rovastel-answers-" + std::to_string(::getpid()));
        fs::remove_all(m_data);
        fs::create_directories(m_data);
        // Three helmets bought, the tutorial seen: the ride starts at once and survives a head strike.
        engine::SettingsStore* store = engine::SettingsStore::getInstance();
        ASSERT_TRUE(store->open((m_data / "settings.sqlite").string()));
        SavedKeys::set(SavedKeys::avalhelemet, 3);
        SavedKeys::set(SavedKeys::tutorial, true);
        store->close();
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_data, ignored);
    }
    fs::path m_data;
};

TEST_F(RideAnswers, TheSoundLogAndTheDumpsAnswerEachEventOnceInItsFrame)
{
    HostProcess host({"--demo", "--headless", "--fixed-dt", "--seed", "1", "--data", m_data.string(), "--script", "-"});
    ASSERT_TRUE(host.ok());
    ASSERT_FALSE(host.step("wait-scene MainScene 600").empty());
    host.step("autopilot off");
    host.step("sounds");

    // The engine revs up as the bike gets going: the run loop's pitch rises, step by step.
    host.step("throttle on");
    host.step("wait " + std::to_string(kRunUp));
    std::vector<float> pitches;
    const json revs = host.step("sounds");
    for (const json& sound : revs["sounds"])
    {
        if (sound["what"] == "effect-pitch")
        {
            pitches.push_back(sound["pitch"].get<float>());
        }
    }
    ASSERT_GE(pitches.size(), 5u);
    EXPECT_LT(pitches.front(), 0.9f);
    EXPECT_GE(pitches.back(), 1.0f) << "after " << kRunUp << " frames the wheel turns at well over half speed";

    // Tilted back: each new sound, the frame it was heard in, and what the next dump showed.
    host.step("tilt -1");
    std::map<std::string, std::vector<uint64_t>> heard;
    int flipsCalledOut = 0;
    int flashes = 0;
    bool crashed = false;
    for (int i = 0; i < kMostFrames && !crashed; ++i)
    {
        host.step("wait 1");
        bool flip = false;
        bool helmet = false;
        // Kept while it is read: a range over a member of a temporary would outlive it.
        const json sounds = host.step("sounds");
        for (const json& sound : sounds["sounds"])
        {
            if (sound["what"] != "play-effect")
            {
                continue;
            }
            const std::string file = sound["file"];
            heard[file].push_back(sound["frame"].get<uint64_t>());
            flip = flip || file == "trick_flip.mp3";
            helmet = helmet || file == "helmet_save.mp3";
            crashed = crashed || file == "crash2.mp3" || file == "neckbreak.mp3";
        }
        if (flip || helmet)
        {
            const json scene = host.step("dump")["scene"];
            flipsCalledOut += flip && countNamed(scene, "callout", "BACK FLIP!") > 0 ? 1 : 0;
            flashes += helmet ? countNamed(scene, "helmetflash") : 0;
        }
    }
    ASSERT_TRUE(crashed) << "the looping bike crashes";
    const auto saves = static_cast<int>(heard["helmet_save.mp3"].size());
    ASSERT_GE(saves, 1) << "a head strike saved";
    EXPECT_EQ(flashes, saves);
    ASSERT_FALSE(heard["trick_flip.mp3"].empty());
    EXPECT_EQ(flipsCalledOut, static_cast<int>(heard["trick_flip.mp3"].size())) << "every flip heard was seen";
    EXPECT_FALSE(heard["trick_combo.mp3"].empty()) << "several flips in one jump";
    // Each sound once a frame: no event answered twice.
    for (const auto& [file, frames] : heard)
    {
        EXPECT_TRUE(std::adjacent_find(frames.begin(), frames.end()) == frames.end()) << file;
    }

    // The words go: shortly after the crash, none is left, and neither is the flash.
    host.step("wait " + std::to_string(kWordsGone));
    const json later = host.step("dump")["scene"];
    EXPECT_EQ(countNamed(later, "callout"), 0);
    EXPECT_EQ(countNamed(later, "helmetflash"), 0);

    // What was heard is what the ride counted and saved.
    host.step("wait-scene Achievement 900");
    EXPECT_EQ(host.step("get int backflip").value("value", -1), static_cast<int>(heard["trick_flip.mp3"].size()));
    EXPECT_EQ(host.step("get int usehelmet").value("value", -1), saves);
    EXPECT_EQ(host.finish(), 0) << host.errorOutput();
}

} // namespace
