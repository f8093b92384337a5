#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "GameRun.h"

namespace
{

namespace fs = std::filesystem;

// Kills in one test run; ROVASTEL_CRASH_RUNS sets another number. Under the address sanitizer every
// game process starts several times slower, so fewer runs (still every kind of kill, many times)
// keep the test inside its time on a small machine.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultRuns = 21;
#else
constexpr int kDefaultRuns = 50;
#endif
// A circuit lasts about 1500 frames; a kill at a frame falls anywhere in the first two.
constexpr int kFrameRange = 3000;
constexpr int kHelmetPrice = 100;

// The circuit steps after which the game writes what it keeps: the purchase, the end of the
// ride (the statistics, then the levels screen's task marks), the results, the way home.
const char* const kSavingSteps[] = {"tap-tag 22", "wait-scene Achievement 3000", "wait-scene GameOverScene 900",
                                    "tap-tag 77"};

// What the player was last shown: the answers of `get` before the kill.
struct Shown
{
    int coins = 0;
    int helmets = 0;
    bool riding = false; // a ride was under way, where a crash may spend a helmet
};

bool startsFrames(const std::string& command)
{
    return command.rfind("wait", 0) == 0;
}

// `command` with its frame count (the last number) cut down to `left`.
std::string limited(const std::string& command, long left)
{
    const size_t space = command.rfind(' ');
    const long frames = std::stol(command.substr(space + 1));
    return command.substr(0, space + 1) + std::to_string(std::max(1L, std::min(frames, left)));
}

int runCount()
{
    const char* set = std::getenv("ROVASTEL_CRASH_RUNS");
    return set != nullptr && std::atoi(set) > 0 ? std::atoi(set) : kDefaultRuns;
}

class CrashMidSaveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_data = fs::temp_directory_path() / ("rovastel-crash-" + std::to_string(::getpid()));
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

} // namespace

// The circuit, again and again on one data folder, each time killed with SIGKILL: at a seeded
// frame anywhere in two circuits, a few frames after a step that saves, or during the purchase. After every kill the
// game starts again and must open its store and task list and still have what it showed.
TEST_F(CrashMidSaveTest, KilledAnywhereTheGameKeepsWhatItShowed)
{
    std::mt19937 random(2026);
    const std::vector<std::string>& circuit = GameRun::circuit();
    const int runs = runCount();
    int restartsChecked = 0;
    // For the record: the frames that ran up to each kill (a kill at a frame), or the saving step.
    std::map<std::string, int> killsAfter;
    int purchasesShown = 0;
    for (int i = 0; i < runs && !HasFatalFailure(); ++i)
    {
        SCOPED_TRACE("run " + std::to_string(i));
        // A third of the runs is killed at a frame, a third after (or during) a saving step, a
        // third during the helmet purchase itself.
        const bool atFrame = i % 3 == 0;
        const bool inPurchase = i % 3 == 2;
        const long killFrame = std::uniform_int_distribution<long>(1, kFrameRange)(random);
        const size_t saving = std::uniform_int_distribution<size_t>(0, 3)(random);
        const std::string savingStep = inPurchase ? "tap-tag 22" : kSavingSteps[saving];
        const int savingCircuit = std::uniform_int_distribution<int>(0, 1)(random);
        const int framesAfter = inPurchase ? 0 : std::uniform_int_distribution<int>(0, 20)(random);

        const std::vector<int> doneBefore = GameRun::doneTasks(m_data / "task.plist");
        GameRun run(GameRun::shippedAssets(), m_data, i);
        ASSERT_TRUE(run.ok());
        Shown shown{run.getInt("coins"), run.getInt("avalhelemet"), false};
        std::string killedDuring;
        std::string lastStep = "start-up";
        for (size_t at = 0; killedDuring.empty() && at < circuit.size() * 3; ++at)
        {
            const std::string& command = circuit[at % circuit.size()];
            const int round = static_cast<int>(at / circuit.size());
            if (atFrame && startsFrames(command) && run.frame() + 1 >= killFrame)
            {
                killedDuring = "wait 5";
                break;
            }
            const bool savingNow = !atFrame && command == savingStep && round == savingCircuit;
            if (savingNow && command.rfind("tap-tag", 0) == 0 && framesAfter % 2 == 0)
            {
                // The tap is carried out as soon as it arrives, writes and all: killed while it runs.
                killedDuring = command;
                lastStep = command + " (killed during)";
                break;
            }
            const std::string sent =
                atFrame && startsFrames(command) ? limited(command, killFrame - run.frame()) : command;
            run.play(sent);
            if (startsFrames(command) || !atFrame)
            {
                lastStep = command;
            }
            if (savingNow)
            {
                if (framesAfter > 0)
                {
                    run.step("wait " + std::to_string(framesAfter));
                }
                killedDuring = "wait 5";
            }
            if (command == "tap-tag 20")
            {
                shown.riding = true;
            }
            else if (command.rfind("wait-scene Achievement", 0) == 0)
            {
                shown.riding = false;
            }
            const int helmetsBefore = shown.helmets;
            shown.coins = run.getInt("coins");
            shown.helmets = run.getInt("avalhelemet");
            purchasesShown += command == "tap-tag 22" && shown.helmets > helmetsBefore ? 1 : 0;
        }
        if (killedDuring.empty())
        {
            killedDuring = "wait 5";
        }
        const std::vector<int> doneAtKill = GameRun::doneTasks(m_data / "task.plist");
        run.killDuring(killedDuring);

        // The restart.
        GameRun check(GameRun::shippedAssets(), m_data, 1000 + i);
        ASSERT_TRUE(check.ok());
        EXPECT_TRUE(check.reached("MainMenu", 900)) << check.transcript();
        const int coins = check.getInt("coins");
        const int helmets = check.getInt("avalhelemet");
        EXPECT_EQ(check.finish(), 0) << check.transcript() << check.log();
        const std::string log = check.log();
        EXPECT_EQ(log.find("SettingsStore:"), std::string::npos) << "the settings store did not open\n" << log;
        EXPECT_EQ(log.find("task.plist"), std::string::npos) << "the task list did not open\n" << log;
        EXPECT_EQ(log.find("task list"), std::string::npos) << log;

        EXPECT_GE(helmets, shown.helmets - (shown.riding ? 1 : 0)) << "a helmet shown as bought is gone\n"
                                                                   << run.transcript();
        const int boughtSince = std::max(0, helmets - shown.helmets);
        EXPECT_GE(coins, shown.coins - kHelmetPrice * boughtSince) << "coins went down without a purchase\n"
                                                                   << run.transcript();
        const std::vector<int> done = GameRun::doneTasks(m_data / "task.plist");
        for (const std::vector<int>* earlier : {&doneBefore, &doneAtKill})
        {
            for (int task : *earlier)
            {
                EXPECT_NE(std::find(done.begin(), done.end(), task), done.end()) << "task " << task << " lost its mark";
            }
        }
        ++restartsChecked;
        ++killsAfter[lastStep];
    }
    EXPECT_EQ(restartsChecked, runs);
    // The kills had purchases to lose.
    EXPECT_GT(purchasesShown, 0);
    std::cout << purchasesShown << " purchase(s) shown before a kill\n";
    for (const auto& [step, kills] : killsAfter)
    {
        std::cout << kills << " kill(s) after \"" << step << "\"\n";
    }
    // The kills fell while progress was being made: the runs together finished tasks.
    EXPECT_FALSE(GameRun::doneTasks(m_data / "task.plist").empty());
}

// A data folder given relative to the current one holds the progress like any other: the task
// marks and the purchase are written there, not into a folder of the same name inside it.
TEST(SavedProgressTest, RelativeDataFolderKeepsProgress)
{
    const fs::path relative = "rovastel-relative-data-" + std::to_string(::getpid());
    fs::remove_all(relative);
    {
        GameRun run(GameRun::shippedAssets(), relative, 1);
        ASSERT_TRUE(run.ok());
        for (const std::string& command : GameRun::circuit())
        {
            run.play(command);
        }
        EXPECT_EQ(run.finish(), 0) << run.transcript();
        EXPECT_EQ(run.log().find("cannot write"), std::string::npos) << run.log();
    }
    EXPECT_FALSE(GameRun::doneTasks(relative / "task.plist").empty());
    EXPECT_TRUE(fs::exists(relative / "Difficult.plist"));
    EXPECT_FALSE(fs::exists(relative / relative));
    GameRun again(GameRun::shippedAssets(), relative, 2);
    ASSERT_TRUE(again.reached("MainMenu", 900));
    EXPECT_GT(again.getInt("coins"), 0) << "the coins of the ride were not kept";
    EXPECT_EQ(again.finish(), 0);
    std::error_code ignored;
    fs::remove_all(relative, ignored);
}
