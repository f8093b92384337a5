#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GameRun.h"
#include "engine/base/Value.h"
#include "engine/platform/Plist.h"

namespace
{

namespace fs = std::filesystem;
using nlohmann::json;

// The level-up: it starts 0.8 s after the levels screen opens and refills the last slot about
// 2.2 s in; by 3 s the screen is idle.
constexpr int kBeforeLevelUpFrames = 20;
constexpr int kLevelUpOverFrames = 180;
// A transition into the store is half over this many frames after the press.
constexpr int kMidTransitionFrames = 12;

void collect(const json& node, bool shown, const std::function<bool(const json&)>& pick, std::vector<const json*>& out)
{
    const bool visible = shown && node.value("visible", true);
    if (visible && pick(node))
    {
        out.push_back(&node);
    }
    for (const json& child : node["children"])
    {
        collect(child, visible, pick, out);
    }
}

// The visible nodes under `node` that `pick` accepts, in draw order.
std::vector<const json*> visible(const json& node, const std::function<bool(const json&)>& pick)
{
    std::vector<const json*> found;
    collect(node, true, pick, found);
    return found;
}

std::vector<const json*> withTexture(const json& node, const std::string& prefix)
{
    return visible(node, [&](const json& n) { return n.value("texture", "").rfind(prefix, 0) == 0; });
}

std::vector<std::string> labelTexts(const json& node)
{
    std::vector<std::string> texts;
    for (const json* label : visible(node, [](const json& n) { return n["class"] == "Label"; }))
    {
        texts.push_back((*label)["text"].get<std::string>());
    }
    return texts;
}

std::string centreOf(const json& node)
{
    const json& r = node["rect"];
    return std::to_string(r[0].get<double>() + r[2].get<double>() / 2) + " " +
           std::to_string(r[1].get<double>() + r[3].get<double>() / 2);
}

// The share of a screenshot's pixels that are black (every channel under 8).
double blackShare(const fs::path& png)
{
    SDL_Surface* image = IMG_Load(png.string().c_str());
    if (image == nullptr)
    {
        ADD_FAILURE() << png << ": " << IMG_GetError();
        return 1.0;
    }
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(image);
    long black = 0;
    for (int y = 0; y < rgb->h; ++y)
    {
        const auto* row = static_cast<const unsigned char*>(rgb->pixels) + static_cast<long>(y) * rgb->pitch;
        for (int x = 0; x < rgb->w; ++x)
        {
            const unsigned char* p = row + 3 * x;
            black += (p[0] < 8 && p[1] < 8 && p[2] < 8) ? 1 : 0;
        }
    }
    const double share = static_cast<double>(black) / (static_cast<double>(rgb->w) * rgb->h);
    SDL_FreeSurface(rgb);
    return share;
}

class ScreensTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("rovastel-screens-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "data");
        // The first launch makes the player's copies of the data files.
        GameRun first(GameRun::shippedAssets(), data(), 1);
        ASSERT_TRUE(first.reached("MainMenu", 900)) << first.transcript();
        ASSERT_EQ(first.finish(), 0) << first.log();
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    fs::path data() const
    {
        return m_dir / "data";
    }

    // The player's task list, with the tasks `done` marked done, as rides that met them leave it.
    engine::ValueVector markDone(const std::vector<int>& done) const
    {
        const std::optional<engine::Value> root = engine::Plist::parse(GameRun::read(data() / "task.plist"));
        EXPECT_TRUE(root.has_value());
        engine::ValueMap list = root ? root->asValueMap() : engine::ValueMap{};
        engine::ValueVector tasks = list["Tasks"].asValueVector();
        for (int task : done)
        {
            tasks.at(static_cast<size_t>(task)).asValueMap()["IsDone"] = engine::Value(true);
        }
        list["Tasks"] = engine::Value(tasks);
        GameRun::write(data() / "task.plist", engine::Plist::toXml(engine::Value(list)));
        return tasks;
    }

    // A screenshot in the test's folder, and its path.
    fs::path shot(GameRun& run, const std::string& name)
    {
        const fs::path file = m_dir / (name + ".png");
        EXPECT_FALSE(run.step("screenshot " + file.string()).contains("error")) << run.transcript();
        return file;
    }

    json screen(GameRun& run, const std::string& layerClass)
    {
        const json scene = run.step("dump")["scene"];
        for (const json& child : scene["children"])
        {
            if (child["class"] == layerClass)
            {
                return child;
            }
        }
        ADD_FAILURE() << "no " << layerClass << " running: " << scene.dump().substr(0, 400);
        return json::object();
    }

    fs::path m_dir;
};

} // namespace

// A level won: while the panels slide out and back the continue button is drawn disabled and a
// press on it does nothing; when the medal's number rises the fanfare plays once, and then the
// button is live, the medal shows the new level and each new task its progress from nothing.
// On the way in and out, the store slides in over a whole screen (the bike selection, then the
// results), never beside a black half.
TEST_F(ScreensTest, LevelUpMomentAndTheStoreSlidingInOverAWholeScreen)
{
    const engine::ValueVector tasks = markDone({0, 1, 2});
    GameRun run(GameRun::shippedAssets(), data(), 2);
    ASSERT_TRUE(run.reached("MainMenu", 900)) << run.transcript();
    run.step("wait 30");
    run.step("tap-tag 4/7");
    ASSERT_TRUE(run.reached("Chosebike", 120)) << run.transcript();
    run.step("wait 60");
    run.step("tap-tag 2");
    run.step("wait " + std::to_string(kMidTransitionFrames));
    EXPECT_LT(blackShare(shot(run, "into-the-store")), 0.05) << "the bike selection left black beside the store";
    ASSERT_TRUE(run.reached("ExtraStuff", 120)) << run.transcript();

    // A short ride the autopilot ends; nobody presses continue but the test.
    run.step("autopilot on");
    run.step("goals mindistance=100 end=crash");
    run.step("tap-tag 20");
    ASSERT_TRUE(run.reached("Achievement", 36000)) << run.transcript();
    run.step("autopilot off");
    run.step("sounds");
    const long opened = run.frame();

    run.step("wait " + std::to_string(kBeforeLevelUpFrames));
    json levels = screen(run, "Achievement");
    std::vector<const json*> button = withTexture(levels, "continue");
    ASSERT_EQ(button.size(), 1u) << levels.dump();
    EXPECT_EQ((*button[0])["texture"], "continue_disabled.png");
    run.step("tap " + centreOf(*button[0]));
    run.step("wait 10");
    levels = screen(run, "Achievement");
    button = withTexture(levels, "continue");
    ASSERT_EQ(button.size(), 1u);
    EXPECT_EQ((*button[0])["texture"], "continue_disabled.png") << "the press during the level-up was taken";

    run.step("wait " + std::to_string(kLevelUpOverFrames));
    const json sounds = run.step("sounds")["sounds"];
    std::vector<long> fanfares;
    for (const json& sound : sounds)
    {
        if (sound["what"] == "play-effect" && sound["file"] == "levelup.mp3")
        {
            fanfares.push_back(sound["frame"].get<long>());
        }
    }
    ASSERT_EQ(fanfares.size(), 1u) << sounds.dump();
    // With the last slot's refill, when the number rises: after the presses above, not on opening.
    EXPECT_GT(fanfares[0], opened + kBeforeLevelUpFrames + 10);

    levels = screen(run, "Achievement");
    shot(run, "level-up-over");
    button = withTexture(levels, "continue");
    ASSERT_EQ(button.size(), 1u);
    EXPECT_EQ((*button[0])["texture"], "continue.png");
    const std::vector<const json*> medal = withTexture(levels, "medal.png");
    ASSERT_EQ(medal.size(), 1u);
    EXPECT_EQ(labelTexts(*medal[0]), std::vector<std::string>{"1"});
    EXPECT_EQ(run.getInt("LEVEL"), 1);
    const std::vector<const json*> panels = withTexture(levels, "panel.png");
    ASSERT_EQ(panels.size(), 3u);
    for (size_t k = 0; k < 3; ++k)
    {
        const engine::ValueMap& task = tasks.at(3 + k).asValueMap();
        const std::vector<std::string> expected{task.at("Discription").asString(),
                                                "0 / " + std::to_string(task.at("Target").asInt())};
        EXPECT_EQ(labelTexts(*panels[k]), expected) << "slot " << k + 1;
    }

    // On to the results and back to the store by replay.
    run.step("tap " + centreOf(*button[0]));
    ASSERT_TRUE(run.reached("GameOverScene", 60)) << run.transcript();
    run.step("wait 330");
    run.step("tap-tag 76");
    run.step("wait " + std::to_string(kMidTransitionFrames / 2));
    EXPECT_LT(blackShare(shot(run, "replay-into-the-store")), 0.05) << "the results left black behind the store";
    ASSERT_TRUE(run.reached("ExtraStuff", 60)) << run.transcript();
    EXPECT_EQ(run.finish(), 0) << run.log();
}

// The plain demo is the circuit a player meets, round again by replay, not one long ride; its
// ride's HUD shows the multiplier the store set for it.
TEST_F(ScreensTest, DemoPlaysTheCircuitAPlayerMeets)
{
    GameRun run(GameRun::shippedAssets(), data(), 3, {"--demo"});
    for (const char* screenClass : {"MainMenu", "Chosebike", "ExtraStuff", "MainScene"})
    {
        ASSERT_TRUE(run.reached(screenClass, 900)) << screenClass << "\n" << run.transcript();
    }
    // The desktop host has told the game its keys, for the first ride's tutorial.
    for (const char* key : {"keyboard.brake", "keyboard.throttle", "keyboard.lean"})
    {
        EXPECT_NE(run.step(std::string("get string ") + key).value("value", ""), "") << key;
    }
    const int multiplier = run.getInt("avaldoubler");
    EXPECT_GE(multiplier, 1) << "the store sets the ride's multiplier";
    const json scene = run.step("dump")["scene"];
    std::vector<const json*> hud;
    for (const json& child : scene["children"])
    {
        if (child["class"] == "HudLayer")
        {
            hud.push_back(&child);
        }
    }
    ASSERT_EQ(hud.size(), 1u) << scene.dump().substr(0, 400);
    // The doubler's count is the label on the badge's row, right of it.
    const std::vector<const json*> badge = withTexture(*hud[0], "x2.png");
    ASSERT_EQ(badge.size(), 1u);
    const double badgeY = (*badge[0])["rect"][1].get<double>() + (*badge[0])["rect"][3].get<double>() / 2;
    const double badgeRight = (*badge[0])["rect"][0].get<double>() + (*badge[0])["rect"][2].get<double>();
    std::vector<std::string> beside;
    for (const json* label : visible(*hud[0], [](const json& n) { return n["class"] == "Label"; }))
    {
        const json& r = (*label)["rect"];
        const double y = r[1].get<double>() + r[3].get<double>() / 2;
        if (std::abs(y - badgeY) < 8.0 && r[0].get<double>() > badgeRight && r[0].get<double>() < badgeRight + 80.0)
        {
            beside.push_back((*label)["text"].get<std::string>());
        }
    }
    EXPECT_EQ(beside, std::vector<std::string>{std::to_string(multiplier)});
    for (const char* screenClass : {"Achievement", "GameOverScene", "ExtraStuff"})
    {
        ASSERT_TRUE(run.reached(screenClass, 36000)) << screenClass << "\n" << run.transcript();
    }
    EXPECT_EQ(run.finish(), 0) << run.log();
}

// A screen's full-screen picture is cached only while a screen on display shows it: the menu
// holds its own background and none of the pictures the preload read for other screens; the
// completed-tasks list pushed over it brings its own, the menu's staying for the menu under it;
// popping the list lets its picture go, and opening it again decodes it again.
TEST_F(ScreensTest, AScreensOwnPicturesAreCachedOnlyWhileItIsUp)
{
    GameRun run(GameRun::shippedAssets(), data(), 1);
    ASSERT_TRUE(run.reached("MainMenu", 900)) << run.transcript();
    // Each cached name and how many users it has beyond the cache.
    const auto cached = [&run]
    {
        std::map<std::string, int> users;
        const json answer = run.step("textures");
        for (const json& texture : answer.value("textures", json::array()))
        {
            users[texture["name"].get<std::string>()] = texture["users"].get<int>();
        }
        return users;
    };
    run.step("wait 30");
    std::map<std::string, int> menu = cached();
    EXPECT_GT(menu["NewFolder/bg.jpg"], 0);
    for (const char* other : {"buried.jpg", "achievement_bg.jpg", "blurr.jpg", "blurbg.jpg", "bike_01.jpg"})
    {
        EXPECT_EQ(menu.count(other), 0u) << other;
    }

    run.step("tap-tag 10");
    ASSERT_TRUE(run.reached("CompletedAchievement", 300)) << run.transcript();
    run.step("wait 30");
    std::map<std::string, int> list = cached();
    EXPECT_GT(list["achievement_bg.jpg"], 0);
    EXPECT_GT(list["NewFolder/bg.jpg"], 0) << "the menu under the list keeps its picture";

    // The list's back button, at the bottom in the middle.
    run.step("tap 640 43");
    ASSERT_TRUE(run.reached("MainMenu", 300)) << run.transcript();
    run.step("wait 30");
    EXPECT_EQ(cached().count("achievement_bg.jpg"), 0u);

    run.step("tap-tag 10");
    ASSERT_TRUE(run.reached("CompletedAchievement", 300)) << run.transcript();
    EXPECT_GT(cached()["achievement_bg.jpg"], 0);
    EXPECT_EQ(run.finish(), 0) << run.log();
}
