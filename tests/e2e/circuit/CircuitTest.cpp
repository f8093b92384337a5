#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "HostProcess.h"

namespace
{

using nlohmann::json;
namespace fs = std::filesystem;

// The longest a scripted ride may take to end: fifteen seconds of game time.
constexpr int kRideFrames = 900;
// Level 0's "Get caught by the monster", the one task the scripted rides complete.
constexpr int kCaughtTask = 2;
// Frames between two looks at the sound log while a ride goes on.
constexpr int kPollFrames = 30;
// The levels screen's level-up is over about 2.2 s after it opens.
constexpr int kLevelsFrames = 180;
// The results' reveal: the rolling counter has stopped on its last digit about 4.5 s after the
// screen opens for a four-digit distance (longer for more digits).
constexpr int kResultsFrames = 330;

// Every ride statistic the task checker can read, and the possessions it may use.
constexpr const char* kStatKeys[] = {"distancecovered", "kbd",    "kbc",       "backflip",
                                     "frontflip",       "wheely", "stoppie",   "usehelmet",
                                     "rooftouch",       "wwd",    "useslowmo", "avaldoubler"};

using Stats = std::map<std::string, int>;

// The number a task is judged on, from the saved statistics of the ride that just ended.
int rideValue(const std::string& code, const Stats& stats)
{
    static const std::map<std::string, std::string> kDirect = {
        {"front_flip", "frontflip"}, {"back_flip", "backflip"}, {"roof_touch", "rooftouch"},
        {"wheelie", "wheely"},       {"stopie", "stoppie"},     {"kbd", "kbd"},
        {"kbc", "kbc"},              {"helmet", "usehelmet"},   {"slow_motion", "useslowmo"},
        {"wwd", "wwd"},              {"coinmulti", "avaldoubler"}};
    const int shown = stats.at("distancecovered") / 10;
    if (const auto it = kDirect.find(code); it != kDirect.end())
    {
        return stats.at(it->second);
    }
    if (code == "nmbd")
    {
        return stats.at("kbd") == 0 ? shown : 0;
    }
    return shown; // "running" and "kbr"
}

// What a slot shows of its task's progress: nothing once it is done; for an open task what it has
// reached toward its target ("2 / 3"): the ride's value, or the total so far of a task that adds
// up over rides (flips never do); for one met by staying under its target ("kbr"), the last ride's
// distance. A task just handed out by a level-up (`ride` null) has met no ride: it starts from
// what the list carries for it, and a "kbr" task shows nothing.
std::string progressText(const json& task, const Stats* ride)
{
    if (task["IsDone"].get<bool>())
    {
        return "";
    }
    const std::string code = task["Dependent"].get<std::string>();
    if (code == "kbr")
    {
        return ride ? "last ride " + std::to_string(rideValue(code, *ride)) : "";
    }
    const bool addsUp = task["Mode"] == "multirun" && code != "front_flip" && code != "back_flip";
    const int reached = addsUp ? task["Status"].get<int>() : (ride ? rideValue(code, *ride) : 0);
    return std::to_string(reached) + " / " + std::to_string(task["Target"].get<int>());
}

// Where the player stands: the level, the task numbers of its three slots and the task list.
struct Progress
{
    int level = 0;
    std::array<int, 3> slots{0, 1, 2};
    json tasks;
};

// The progress with the tasks at `done` (indices into the list) marked done, and nothing else
// changed: what a ride that completes just those tasks leaves behind.
Progress withDone(Progress p, const std::vector<int>& done)
{
    for (const int task : done)
    {
        p.tasks["Tasks"][task]["IsDone"] = true;
    }
    return p;
}

// Every node under a dumped node (itself included) that `pick` accepts, in draw order.
void collect(const json& node, const std::function<bool(const json&)>& pick, std::vector<const json*>& out)
{
    if (pick(node))
    {
        out.push_back(&node);
    }
    for (const json& child : node["children"])
    {
        collect(child, pick, out);
    }
}

std::vector<const json*> withTexture(const json& node, const std::string& texture)
{
    std::vector<const json*> found;
    collect(
        node, [&](const json& n) { return n.value("texture", "") == texture; }, found);
    return found;
}

std::vector<std::string> labelTexts(const json& node)
{
    std::vector<const json*> labels;
    collect(
        node, [](const json& n) { return n["class"] == "Label"; }, labels);
    std::vector<std::string> texts;
    for (const json* label : labels)
    {
        texts.push_back((*label)["text"].get<std::string>());
    }
    return texts;
}

const json* childOfClass(const json& node, const std::string& className)
{
    for (const json& child : node["children"])
    {
        if (child["class"] == className)
        {
            return &child;
        }
    }
    return nullptr;
}

std::string centreOf(const json& node)
{
    const json& r = node["rect"];
    return std::to_string(r[0].get<double>() + r[2].get<double>() / 2) + " " +
           std::to_string(r[1].get<double>() + r[3].get<double>() / 2);
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A property list read by Python's plistlib, a reader independent of ours, as JSON.
json readPlist(const fs::path& path)
{
    const std::string command = "python3 -c \"import json,plistlib,sys; "
                                "print(json.dumps(plistlib.load(open(sys.argv[1],'rb'))))\" '" +
                                path.string() + "'";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        std::array<char, 4096> buffer{};
        for (size_t n = 0; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        {
            out.append(buffer.data(), n);
        }
        ::pclose(pipe);
    }
    return json::parse(out, nullptr, false);
}

// The whole circuit of play on the real executable: one process from a fresh data folder, driven
// through the automation driver, headless with a fixed delta and a seed. With
// ROVASTEL_CIRCUIT_SHOTS set, a picture of every screen goes into that folder.
class CircuitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("rovastel-circuit-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        if (const char* shots = std::getenv("ROVASTEL_CIRCUIT_SHOTS"); shots != nullptr && *shots != '\0')
        {
            m_shots = fs::absolute(shots);
            fs::create_directories(m_shots);
        }
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    std::vector<std::string> gameArgs() const
    {
        std::vector<std::string> args{"--headless", "--fixed-dt", "--seed", "7", "--data", m_dir.string()};
        if (const char* assets = std::getenv("ROVASTEL_ASSETS"))
        {
            args.insert(args.end(), {"--assets", assets});
        }
        args.insert(args.end(), {"--script", "-"});
        return args;
    }

    // Sends a command and expects an answer without an error.
    json step(const std::string& command)
    {
        return m_host->step(command);
    }
    json dump()
    {
        return step("dump").value("scene", json::object());
    }
    int getInt(const std::string& key)
    {
        return step("get int " + key).value("value", -1);
    }
    void shot(const std::string& name)
    {
        if (!m_shots.empty())
        {
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "%02d-", ++m_shotCount);
            // A screenshot never replaces a file; the folder may hold an earlier run's.
            const fs::path file = m_shots / (prefix + name + ".png");
            fs::remove(file);
            step("screenshot " + file.string());
        }
    }

    // Runs frames until a fatal contact's sound plays, at most `frames`.
    bool rideUntilFatal(int frames)
    {
        for (int run = 0; run < frames; run += kPollFrames)
        {
            if (step("wait " + std::to_string(kPollFrames)).empty())
            {
                return false;
            }
            const json heard = step("sounds");
            for (const json& sound : heard["sounds"])
            {
                if (sound["what"] == "play-effect" &&
                    (sound["file"] == "crash2.mp3" || sound["file"] == "neckbreak.mp3"))
                {
                    return true;
                }
            }
        }
        return false;
    }

    // How a scripted ride is played: always the same inputs at the same frames, so with the fixed
    // delta and the seed the same ride every time.
    enum class Play
    {
        // A touch of the throttle, then the brake held: the monster comes up and catches the rider.
        CaughtStandingStill,
        // A second of throttle, then the phone tilted all the way back with the throttle still held:
        // the bike loops over on the spot until the monster catches it.
        LoopedOver,
    };

    // From the store's begin button to the levels screen: the loading screen, then a ride played
    // as `play` says. Answers the statistics saved.
    Stats ride(const std::string& name, Play play)
    {
        step("tap-tag 20");
        step("wait 1");
        step("wait-scene GamePlayLoad 0");
        shot(name + "-loading");
        step("wait-scene MainScene 60");
        step("sounds");
        // A first ride's tutorial picture waits for a tap.
        const json scene = dump();
        for (const json* tutorial : withTexture(scene, "tutorial.png"))
        {
            if ((*tutorial)["visible"].get<bool>())
            {
                step("tap " + centreOf(*tutorial));
                step("wait 1");
            }
        }
        bool fatal = false;
        if (play == Play::CaughtStandingStill)
        {
            step("throttle on");
            step("wait 20");
            step("throttle off");
            step("brake on");
            shot(name + "-riding");
            fatal = rideUntilFatal(kRideFrames);
            step("brake off");
        }
        else
        {
            step("throttle on");
            step("wait 50");
            step("tilt -1");
            shot(name + "-riding");
            fatal = rideUntilFatal(kRideFrames);
            step("throttle off");
            step("tilt 0");
        }
        EXPECT_TRUE(fatal) << name << ": the ride did not end";
        step("wait-scene Achievement 600");
        Stats stats;
        for (const char* key : kStatKeys)
        {
            stats[key] = getInt(key);
        }
        return stats;
    }

    // The levels screen after a ride: the three slots with their progress, the ticks and the
    // medal as `expected` says (a level-up already played), then continue to the results.
    void levelsScreen(const std::string& name, const Progress& before, const Progress& expected, const Stats& ride)
    {
        step("wait " + std::to_string(kLevelsFrames));
        shot(name + "-levels");
        const json scene = dump();
        const json* screen = childOfClass(scene, "Achievement");
        ASSERT_NE(screen, nullptr) << scene.dump();
        const std::vector<const json*> panels = withTexture(*screen, "panel.png");
        ASSERT_EQ(panels.size(), 3u) << screen->dump();
        const bool levelUp = expected.level != before.level;
        for (size_t k = 0; k < 3; ++k)
        {
            const json& task = expected.tasks["Tasks"][expected.slots[k]];
            const std::vector<std::string> shown{task["Discription"].get<std::string>(),
                                                 progressText(task, levelUp ? nullptr : &ride)};
            EXPECT_EQ(labelTexts(*panels[k]), shown) << "slot " << k + 1;
            const std::vector<const json*> ticks = withTexture(*panels[k], "ok_icon.png");
            ASSERT_EQ(ticks.size(), 1u);
            EXPECT_EQ((*ticks[0])["visible"].get<bool>(), !levelUp && task["IsDone"].get<bool>()) << "slot " << k + 1;
        }
        const std::vector<const json*> medal = withTexture(*screen, "medal.png");
        ASSERT_EQ(medal.size(), 1u);
        EXPECT_EQ(labelTexts(*medal[0]), std::vector<std::string>{std::to_string(expected.level)});

        EXPECT_EQ(getInt("LEVEL"), expected.level);
        if (levelUp)
        {
            EXPECT_EQ(getInt("task1"), expected.slots[0]);
            EXPECT_EQ(getInt("task2"), expected.slots[1]);
            EXPECT_EQ(getInt("task3"), expected.slots[2]);
        }
        const std::vector<const json*> continueItem = withTexture(*screen, "continue.png");
        ASSERT_EQ(continueItem.size(), 1u);
        step("tap " + centreOf(*continueItem[0]));
        step("wait-scene GameOverScene 60");
    }

    // The results after a ride: a tap before the counter has stopped does nothing; then the
    // distance digits, the counter on the coins earned, the pay-out and the best distance.
    void resultsScreen(const std::string& name, const Stats& stats, int coinsBefore, int bestBefore)
    {
        const int shown = stats.at("distancecovered") / 10;
        const int earned = stats.at("distancecovered") / 100 * stats.at("avaldoubler");

        step("wait 30");
        step("tap-tag 76");
        step("wait 15");
        step("wait-scene GameOverScene 0");
        shot(name + "-results-reveal");

        step("wait " + std::to_string(kResultsFrames));
        shot(name + "-results");
        const json scene = dump();
        const json* screen = childOfClass(scene, "GameOverScene");
        ASSERT_NE(screen, nullptr) << scene.dump();
        const json* layout = childOfClass(*screen, "Node");
        ASSERT_NE(layout, nullptr);

        std::vector<const json*> digits;
        collect(
            *layout, [](const json& n) { return n["class"] == "Label" && n["tag"].get<int>() >= 0; }, digits);
        std::string row;
        for (const json* digit : digits)
        {
            row += (*digit)["text"].get<std::string>();
        }
        EXPECT_EQ(row, shown == 0 ? "0" : "0" + std::to_string(shown));

        std::vector<const json*> counter;
        collect(
            *layout, [](const json& n) { return n.value("texture", "").rfind("frames/", 0) == 0; }, counter);
        ASSERT_EQ(counter.size(), 5u);
        char expectedDigits[8];
        std::snprintf(expectedDigits, sizeof expectedDigits, "%05d", earned % 100000);
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_EQ((*counter[i])["texture"], "frames/" + std::to_string(2 * (expectedDigits[i] - '0')) + ".png")
                << "counter digit " << i << " of " << expectedDigits;
        }

        EXPECT_EQ(getInt("coins"), coinsBefore + earned);
        EXPECT_EQ(getInt("bestDistance"), std::max(bestBefore, shown));
        // Beside the reveal, the standing after the ride: the best (marked when this ride set it)
        // and the coins now held.
        const std::vector<std::string> texts = labelTexts(*layout);
        const std::string bestText =
            (shown > bestBefore ? "NEW BEST " : "BEST ") + std::to_string(std::max(bestBefore, shown)) + " m";
        EXPECT_NE(std::find(texts.begin(), texts.end(), bestText), texts.end()) << bestText << " in " << layout->dump();
        EXPECT_NE(std::find(texts.begin(), texts.end(), std::to_string(coinsBefore + earned)), texts.end())
            << "the balance after the ride";
        // With no Java host the desktop's own leaderboard took the submitted best: first in its list.
        const std::string best = std::to_string(std::max(bestBefore, shown));
        const std::string kept = step("get string desktop.bestRides.leaderboardid").value("value", "?");
        EXPECT_EQ(kept.substr(0, kept.find(' ')), best == "0" ? "" : best) << "kept: " << kept;
    }

    Progress progressNow()
    {
        Progress p;
        p.tasks = readPlist(m_dir / "task.plist");
        return p;
    }

    fs::path m_dir;
    fs::path m_shots;
    int m_shotCount = 0;
    std::unique_ptr<HostProcess> m_host;
};

} // namespace

// Start-up → menu → bike selection → store (a helmet bought) → loading → ride → levels → results
// → replay → store (back to the bikes and in again) → a second ride → levels → results → home →
// the completed tasks pushed and popped → settings and back → out; then the saved keys, the task
// list (read by plistlib) and the ride's picture.
TEST_F(CircuitTest, FromAFreshInstallTwiceRoundTheCircuit)
{
    m_host = std::make_unique<HostProcess>(gameArgs());
    ASSERT_TRUE(m_host->ok());

    step("wait 1");
    shot("splash");
    step("wait-scene MainMenu 600");
    step("wait 60");
    shot("menu");
    Progress progress = progressNow();
    ASSERT_TRUE(progress.tasks.contains("Tasks")) << "task.plist after the start-up";
    ASSERT_GE(progress.tasks["Tasks"].size(), 3u);
    ASSERT_EQ(progress.tasks["Tasks"][kCaughtTask]["Dependent"], "kbd") << "the scripted rides are planned on it";

    step("tap-tag 4/7");
    step("wait-scene Chosebike 60");
    step("wait 30");
    shot("bikes");

    // The locked bikes say what they need; asking for the second one records the like half a
    // second later. Then back to the first bike, which begin chooses.
    const auto hints = [&]
    {
        const json scene = dump();
        const json* screen = childOfClass(scene, "Chosebike");
        return screen != nullptr ? labelTexts(*screen) : std::vector<std::string>{};
    };
    const auto has = [](const std::vector<std::string>& texts, const std::string& text)
    { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
    step("tap-tag 4");
    step("wait 40");
    shot("bikes-second");
    const std::vector<std::string> secondBike = hints();
    EXPECT_TRUE(has(secondBike, "Like us on Facebook") && has(secondBike, "Reach Level 4")) << json(secondBike).dump();
    step("tap 640 360");
    step("wait 1");
    EXPECT_EQ(step("get bool isliked")["value"], false);
    step("wait 35");
    EXPECT_EQ(step("get bool isliked")["value"], true);
    step("tap-tag 4");
    step("wait 40");
    shot("bikes-third");
    EXPECT_TRUE(has(hints(), "Reach Level 7 to Unlock Bike"));
    step("tap-tag 3");
    step("wait 40");
    step("tap-tag 3");
    step("wait 40");
    step("tap-tag 2");
    step("wait-scene ExtraStuff 60");
    shot("store");

    // A new player's 100 coins buy one helmet, and nothing more.
    step("tap-tag 22");
    step("wait 1");
    EXPECT_EQ(getInt("coins"), 0);
    EXPECT_EQ(getInt("avalhelemet"), 1);
    step("tap-tag 23");
    step("wait 1");
    shot("store-not-enough");
    const json told = step("messages")["messages"];
    ASSERT_EQ(told.size(), 1u) << told.dump();
    EXPECT_EQ(told[0]["title"], "Quenmark");
    EXPECT_EQ(told[0]["text"], "Not enough coins");
    EXPECT_EQ(getInt("avalslowmotions"), 0);
    // The box swallows every touch until its OK is pressed.
    step("tap 640 260");
    step("wait 1");

    // The first ride: caught by the monster where it starts, before the bike has gone anywhere.
    // Of level 0's tasks (ride 250 m, a wheelie, get caught by the monster) only the catch is done.
    const Stats first = ride("ride1", Play::CaughtStandingStill);
    EXPECT_EQ(first.at("kbd"), 1);
    EXPECT_EQ(first.at("kbc"), 0);
    EXPECT_LT(first.at("distancecovered"), 2500) << "short of the 250 m task";
    for (const char* none : {"backflip", "frontflip", "wheely", "stoppie", "usehelmet", "rooftouch", "useslowmo"})
    {
        EXPECT_EQ(first.at(none), 0) << none;
    }
    EXPECT_EQ(first.at("avaldoubler"), 1);
    EXPECT_EQ(getInt("avalhelemet"), 1);
    const Progress afterFirst = withDone(progress, {kCaughtTask});
    levelsScreen("ride1", progress, afterFirst, first);
    resultsScreen("ride1", first, 0, 0);
    const std::string firstPicture = readFile(m_dir / "screenshot.jpg");
    EXPECT_FALSE(firstPicture.empty()) << "no picture of the first ride";
    progress = afterFirst;
    const int coinsAfterFirst = getInt("coins");

    // Replay: the store again, with the multiplier back at 1; back to the bikes and in again.
    step("tap-tag 76");
    step("wait-scene ExtraStuff 60");
    shot("store-replay");
    EXPECT_EQ(getInt("avaldoubler"), 1);
    {
        const json scene = dump();
        const std::vector<std::string> texts = labelTexts(scene);
        EXPECT_NE(std::find(texts.begin(), texts.end(), std::to_string(coinsAfterFirst)), texts.end())
            << "the balance on the store";
    }
    step("tap-tag 19");
    step("wait-scene Chosebike 60");
    step("key back");
    step("wait-scene MainMenu 60");
    step("tap-tag 4/7");
    step("wait-scene Chosebike 60");
    step("tap-tag 2");
    step("wait-scene ExtraStuff 60");

    // The second ride: 50 frames of throttle, then the phone tilted all the way back; the bike loops
    // over on the spot, the helmet bought in the store saves the rider's head as it comes down, and
    // the monster catches him. Nothing more of level 0 is done.
    const Stats second = ride("ride2", Play::LoopedOver);
    EXPECT_EQ(second.at("kbd"), 1);
    EXPECT_GE(second.at("backflip"), 1);
    EXPECT_EQ(second.at("wheely"), 0);
    EXPECT_EQ(second.at("usehelmet"), 1);
    EXPECT_GT(second.at("distancecovered"), 0);
    EXPECT_LT(second.at("distancecovered"), 2500) << "short of the 250 m task";
    const Progress afterSecond = withDone(progress, {});
    levelsScreen("ride2", progress, afterSecond, second);
    resultsScreen("ride2", second, coinsAfterFirst, first.at("distancecovered") / 10);
    progress = afterSecond;
    step("tap-tag 77");
    step("wait-scene MainMenu 60");
    step("wait 60");
    shot("menu-home");
    EXPECT_EQ(getInt("avalhelemet"), 0) << "the head strike did not spend the helmet";

    // The completed tasks: every done task of the levels reached so far, in task order. The list
    // is pushed over the menu and popped off it, so the menu is not built again (a build would ask
    // the host once more to hide its banner).
    const auto menuBuilds = [&]
    {
        const std::string log = m_host->errorOutput();
        size_t builds = 0;
        for (size_t at = log.find("hideAd"); at != std::string::npos; at = log.find("hideAd", at + 1))
        {
            ++builds;
        }
        return builds;
    };
    const size_t buildsBefore = menuBuilds();
    EXPECT_GT(buildsBefore, 0u) << "the menu's request to hide the banner is not in the log";
    step("tap-tag 10");
    step("wait-scene CompletedAchievement 10");
    shot("completed");
    {
        const std::vector<std::string> done{progress.tasks["Tasks"][kCaughtTask]["Discription"].get<std::string>()};
        const json scene = dump();
        const json* list = childOfClass(scene, "CompletedAchievement");
        ASSERT_NE(list, nullptr) << scene.dump();
        EXPECT_EQ(labelTexts(*list), done);
        const std::vector<const json*> back = withTexture(*list, "back.png");
        ASSERT_EQ(back.size(), 1u);
        step("tap " + centreOf(*back[0]));
        step("wait-scene MainMenu 10");
        EXPECT_EQ(menuBuilds(), buildsBefore);
    }

    // Settings: the vibration switch and the sound volume, kept across a visit.
    step("tap-tag 11");
    step("wait-scene Settings 10");
    step("wait 1");
    shot("settings");
    {
        const json scene = dump();
        const std::vector<const json*> on = withTexture(scene, "on_btn.png");
        ASSERT_EQ(on.size(), 1u);
        step("tap " + centreOf(*on[0]));
    }
    step("sounds");
    step("down 0 1001 327");
    step("move 0 741 327");
    step("up 0 741 327");
    step("wait 1");
    EXPECT_EQ(step("get bool VIBRATE")["value"], false);
    const float sound = step("get float SOUND")["value"].get<float>();
    EXPECT_GT(sound, 0.3f);
    EXPECT_LT(sound, 0.7f);
    {
        bool applied = false;
        const json heard = step("sounds");
        for (const json& entry : heard["sounds"])
        {
            applied = applied ||
                      (entry["what"] == "effects-volume" && std::abs(entry["volume"].get<float>() - sound) < 1e-3f);
        }
        EXPECT_TRUE(applied) << "the effects volume follows the slider";
    }
    step("tap-tag 86");
    step("wait-scene MainMenu 10");
    step("tap-tag 11");
    step("wait-scene Settings 10");
    {
        // The switch and the sound slider show what was stored.
        const json scene = dump();
        std::vector<const json*> shown;
        collect(
            scene, [](const json& n) { return n["visible"].get<bool>() && n.contains("texture"); }, shown);
        const auto count = [&](const std::string& texture) {
            return std::count_if(shown.begin(), shown.end(), [&](const json* n) { return (*n)["texture"] == texture; });
        };
        EXPECT_EQ(count("off_btn.png"), 1);
        EXPECT_EQ(count("on_btn.png"), 0);
        std::vector<const json*> sliders;
        collect(
            scene, [](const json& n) { return n["class"] == "Slider" && n["tag"] == 2; }, sliders);
        ASSERT_EQ(sliders.size(), 1u);
        const std::vector<const json*> thumb = withTexture(*sliders[0], "NewFolder1/play_btn.png");
        ASSERT_EQ(thumb.size(), 1u);
        const json& track = (*sliders[0])["rect"];
        const json& knob = (*thumb[0])["rect"];
        const double fraction = (sound - 0.001) / 0.999;
        EXPECT_NEAR(knob[0].get<double>() + knob[2].get<double>() / 2,
                    track[0].get<double>() + fraction * track[2].get<double>(), 2.0);
    }
    step("tap-tag 86");
    step("wait-scene MainMenu 10");

    step("key back");
    EXPECT_EQ(m_host->finish(), 0) << m_host->errorOutput();

    // What the two rides left behind: the shipped task list with the catch done, in the same order,
    // and the list's other root keys kept.
    const json saved = readPlist(m_dir / "task.plist");
    ASSERT_TRUE(saved.is_object()) << "task.plist is not a readable property list";
    EXPECT_EQ(saved, progress.tasks);
    const json shipped = readPlist(fs::path(ROVASTEL_SOURCE_DIR) / "assets" / "tasks.plist");
    for (const auto& [key, value] : shipped.items())
    {
        if (key != "Tasks")
        {
            EXPECT_EQ(saved.value(key, json()), value) << "root key " << key;
        }
    }

    // The picture of the end of the second ride: a 1280 × 720 JPEG that is not one flat colour,
    // and not the first ride's.
    const std::string picture = readFile(m_dir / "screenshot.jpg");
    EXPECT_NE(picture, firstPicture);
    SDL_Surface* image = IMG_Load((m_dir / "screenshot.jpg").string().c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    EXPECT_EQ(image->w, 1280);
    EXPECT_EQ(image->h, 720);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGB24, 0);
    ASSERT_NE(rgb, nullptr);
    const auto* pixels = static_cast<const unsigned char*>(rgb->pixels);
    unsigned char low = 255;
    unsigned char high = 0;
    for (int y = 0; y < rgb->h; y += 8)
    {
        for (int x = 0; x < rgb->w * 3; x += 24)
        {
            low = std::min(low, pixels[y * rgb->pitch + x]);
            high = std::max(high, pixels[y * rgb->pitch + x]);
        }
    }
    EXPECT_GT(high - low, 64) << "the picture is one flat colour";
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(image);
}
